"""How much the real Orca says over a fixed tour of the window, and how many facts it says twice.

The tour, on a tone book of 8 headings and 10 pages that plays for 3 minutes: the start-up, P
three times, H twice, Ctrl+D, F9, Ctrl+G 5 Enter, Ctrl+T 0:01:00 Enter, and Tab round the
window back to the tree. After each step the run waits until Orca has been quiet for 0.8 s.
Printed: what Orca spoke at each step, the characters spoken (all, and without Orca's echo of
the keys), and the facts spoken twice: within one step, a phrase (the text between full stops,
without role and selection words) that equals another or starts it («0» before «0 dB»).

Run (Debian's python3, a D-Bus session of its own):
    dbus-run-session -- /usr/bin/python3 bench/e2e/orca_noise.py --program build/parlavoz
Options: --runs N (tours, each with a new program and store, default 3), --quick (one tour).
A step that Orca does not answer at all fails the run.
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import time

from measure import accessible as ax, allow, desktop_session as ds, quick, tones

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import orca_session  # noqa: E402

BOOK = "Tonos de prueba"
TREE_HEADINGS = [f"Capítulo {n}" for n in range(1, 9)]
# Words that name a control's role or its selection, not a fact of the book.
ROLE_WORDS = re.compile(r"\b(notificación|notification|seleccionado|selected|deslizador|slider|"
                        r"texto no seleccionado|text unselected)\b", re.IGNORECASE)
QUIET = 0.8


def write_book(folder):
    files = {f"tonos{n}.wav": [(300 + 40 * n + 10 * k, 7.5) for k in range(3)] for n in range(1, 9)}
    sections = [(1 if n % 3 == 1 else 2, TREE_HEADINGS[n - 1], [(f"tonos{n}.wav", k) for k in range(3)])
                for n in range(1, 9)]
    pages = [(str(p), (p - 1) * 8 // 10 + 1, 1 + (p - 1) % 2) for p in range(1, 11)]
    tones.write_tone_book(folder, files, sections, pages)


def begin(orca):
    """A place in what Orca has spoken and shown in braille so far."""
    return orca.mark(), len(braille(orca))


def settle(orca, marks, longest=6.0):
    """Waits until Orca has said something after the marks and then been quiet for a while;
    returns (what it spoke, what it showed in braille) since."""
    mark, shown = marks
    deadline = time.monotonic() + longest
    count, since = orca.mark(), time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.1)
        now = orca.mark()
        if now != count:
            count, since = now, time.monotonic()
        elif now > mark and time.monotonic() - since >= QUIET:
            break
    return orca.spoken_since(mark), braille(orca)[shown:]


def is_key_echo(text):
    # Orca echoes a key by its name and a space: "p ", "tab ", "left shift ".
    return text.endswith(" ") and len(text.split()) <= 2


def braille(orca):
    """The lines Orca has shown in braille so far (its debug log has them whether or not a
    display is attached)."""
    with open(orca.log_path, encoding="utf-8", errors="replace") as f:
        return [line.split("BRAILLE LINE:", 1)[1].strip() for line in f if "BRAILLE LINE:" in line]


def facts(spoken):
    out = []
    for text in spoken:
        if is_key_echo(text):
            continue
        for phrase in re.split(r"[.:;]\s+|\s*\n\s*", text):
            key = " ".join(re.sub(r"[^\w\s%]", " ", ROLE_WORDS.sub(" ", phrase)).lower().split())
            if key:
                out.append(key)
    return out


def repeats(spoken):
    """The facts of one step said more than once (or said again inside a longer phrase)."""
    said = facts(spoken)
    twice = []
    for i, fact in enumerate(said):
        for j, other in enumerate(said):
            if j != i and (other == fact and j < i or other != fact and (other + " ").startswith(fact + " ")):
                twice.append(fact)
                break
    return twice


def answer(desktop, app, orca, shortcut, title, typed):
    mark = begin(orca)
    desktop.keys(shortcut)
    dialog = ax.find(app, "dialog", title, timeout=10)
    entry = ax.find(dialog, "text")
    subprocess.run(["xdotool", "type", "--delay", "30", typed], env=desktop.env, check=True)
    ds.wait_for(lambda: ax.text(entry) == typed, 5, f"«{typed}» typed in «{title}»")
    desktop.keys("Return")
    ds.wait_for(lambda: not ax.alert_windows(app), 5, f"«{title}» to close on Enter")
    desktop.focus_window()
    return settle(orca, mark)


def tour(desktop, orca, book):
    """Runs the tour once; returns [(step, [texts spoken], [braille lines])]."""
    steps = []
    start = begin(orca)
    window = ax.open_program(desktop, book)
    app = ax.application(desktop.app.pid)
    desktop.focus_window()
    orca.wait_spoken(start[0], lambda t: BOOK in t, 15, "Orca to announce the book")
    steps.append(("start", *settle(orca, start)))
    for keys, what in [("p", "P"), ("p", "P"), ("p", "P"), ("h", "H"), ("h", "H"), ("ctrl+d", "Ctrl+D"),
                       ("F9", "F9")]:
        mark = begin(orca)
        desktop.keys(keys)
        steps.append((what, *settle(orca, mark)))
    steps.append(("Ctrl+G 5", *answer(desktop, app, orca, "ctrl+g", "Ir a la página", "5")))
    steps.append(("Ctrl+T 0:01:00", *answer(desktop, app, orca, "ctrl+t", "Ir al tiempo", "0:01:00")))
    for n in range(1, 31):
        mark = begin(orca)
        desktop.keys("Tab")
        spoken, brailled = settle(orca, mark)
        steps.append((f"Tab {n}", spoken, brailled))
        if any(h in t for t in spoken for h in TREE_HEADINGS):
            break
    else:
        ds.fail(f"Tab never came back to the tree: {steps[-3:]}")
    for what, spoken, _ in steps:
        if not spoken:
            ds.fail(f"Orca said nothing after {what}")
    del window
    return steps


def bench(desktop, rest):
    runs = 1 if quick(rest) else int(rest[rest.index("--runs") + 1]) if "--runs" in rest else 3
    allow(60 + 120 * runs)
    book = os.path.join(desktop.dir, "libro")
    write_book(book)
    desktop.start_display()
    desktop.start_sound()
    orca = orca_session.Orca(desktop)
    totals = []
    try:
        for run in range(1, runs + 1):
            shutil.rmtree(os.path.join(desktop.config, "parlavoz"), ignore_errors=True)
            steps = tour(desktop, orca, book)
            desktop.stop_program()
            chars = sum(len(t) for _, spoken, _ in steps for t in spoken)
            echo = sum(len(t) for _, spoken, _ in steps for t in spoken if is_key_echo(t))
            twice = [(what, fact) for what, spoken, _ in steps for fact in repeats(spoken)]
            print(f"run {run}:")
            for what, spoken, brailled in steps:
                print(f"  {what}: {spoken}")
                print(f"    braille: {brailled}")
            print(f"  characters spoken: {chars} ({chars - echo} without the key echo)")
            print(f"  facts spoken twice: {len(twice)} {twice}")
            totals.append((chars, chars - echo, len(twice)))
            time.sleep(1)
    finally:
        orca.stop()
    print(f"characters spoken over the tour: median {statistics.median(t[0] for t in totals)}, "
          f"without the key echo {statistics.median(t[1] for t in totals)}; "
          f"facts spoken twice: median {statistics.median(t[2] for t in totals)}, worst {max(t[2] for t in totals)}")


if __name__ == "__main__":
    sys.exit(ds.run(bench))
