"""Page to sound: Ctrl+G, 900 typed, and from Enter to the first sample of page 900 at the
sink, in a book of 1,000 printed pages (100 headings, each a SMIL file of 10 clips of 2 s,
a page at each clip). Page 900 alone sounds its own tone, in a file of its own heading. Each
run starts the program afresh (no stored place) and goes to page 900 twice: first with the
pages' clips still to be read, then, after going back to page 1, again.

Run (Debian's python3, a D-Bus session of its own):
    dbus-run-session -- /usr/bin/python3 bench/e2e/page_to_sound.py --program build/parlavoz
Options: --runs N (default 10); --quick: one run.
"""

import os
import subprocess
import sys
import tempfile
import time

from measure import accessible as ax, desktop_session as ds, quick, summary, tones
from tone_onsets import Recording
from xtest_keys import Keyboard

HEADINGS = 100
CLIPS = 10
PAGE = 900
OTHER, TARGET = 500, 1200


def write_book(folder):
    files = {"paginas.wav": [(OTHER, 2.0)] * CLIPS,
             "pagina900.wav": [(OTHER, 2.0)] * (CLIPS - 1) + [(TARGET, 2.0)]}
    target_heading = (PAGE - 1) // CLIPS + 1
    sections = []
    pages = []
    for h in range(1, HEADINGS + 1):
        src = "pagina900.wav" if h == target_heading else "paginas.wav"
        sections.append((1, f"Capítulo {h}", [(src, k) for k in range(CLIPS)]))
        pages += [(str((h - 1) * CLIPS + k), h, k) for k in range(1, CLIPS + 1)]
    tones.write_tone_book(folder, files, sections, pages)


def go_to_page(desktop, app, keyboard, page):
    """Ctrl+G, the page typed, Enter; returns when Enter was taken."""
    desktop.keys("ctrl+g")
    dialog = ax.find(app, "dialog", "Ir a la página", timeout=10)
    entry = ax.find(dialog, "text")
    subprocess.run(["xdotool", "type", "--delay", "20", page], env=desktop.env, check=True)
    ds.wait_for(lambda: ax.text(entry) == page, 5, f"«{page}» typed")
    pressed = keyboard.press("Return")
    ds.wait_for(lambda: not ax.alert_windows(app), 5, "the dialog to close")
    desktop.focus_window()
    return pressed


def bench(desktop, rest):
    runs = 1 if quick(rest) else int(rest[rest.index("--runs") + 1]) if "--runs" in rest else 10
    book = os.path.join(desktop.dir, "paginas")
    write_book(book)
    desktop.start_display()
    desktop.start_sound()
    first, again = [], []
    for run in range(1, runs + 1):
        desktop.env["XDG_CONFIG_HOME"] = tempfile.mkdtemp(prefix="config-", dir=desktop.dir)
        recording = desktop.start_recording(f"run{run}.raw")
        desktop.start_program(book)
        app = ax.application(desktop.app.pid)
        window = ax.main_window(app)
        page_field = ax.field(window, "Página")
        ax.wait_text(page_field, f"1 de {HEADINGS * CLIPS}", 20, "page 1")
        desktop.focus_window()
        keyboard = Keyboard(desktop.env["DISPLAY"])
        moments = [go_to_page(desktop, app, keyboard, str(PAGE))]
        ax.wait_text(page_field, f"{PAGE} de {HEADINGS * CLIPS}", 5, f"page {PAGE}")
        time.sleep(0.5)
        go_to_page(desktop, app, keyboard, "1")
        ax.wait_text(page_field, f"1 de {HEADINGS * CLIPS}", 5, "page 1 again")
        time.sleep(0.5)
        moments.append(go_to_page(desktop, app, keyboard, str(PAGE)))
        # As long as the tone is looked for after the key: a busy machine can take that long.
        time.sleep(2.0)
        keyboard.close()
        stopped = desktop.stop_recording()
        desktop.stop_program()
        heard = Recording(recording, stopped)
        os.remove(recording)
        found = [heard.onset(moment, TARGET, within=2.0) for moment in moments]
        if None in found:
            ds.fail(f"run {run}: page {PAGE}'s tone not heard after Enter")
        first.append(found[0] - moments[0])
        again.append(found[1] - moments[1])
        print(f"run {run}: page {PAGE} heard {first[-1] * 1000:.1f} ms after Enter, "
              f"{again[-1] * 1000:.1f} ms the second time", flush=True)
    print(f"Enter to page {PAGE}'s sound, first time: " + summary(first))
    print(f"Enter to page {PAGE}'s sound, second time: " + summary(again))


if __name__ == "__main__":
    sys.exit(ds.run(bench))
