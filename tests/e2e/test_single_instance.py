"""One program per settings store, with the real program twice on one private desktop (Xvfb,
openbox, a session bus, PulseAudio). Started again on the same store with another book, the
later program ends at once with status 0, and the one running, minimised, comes back to the
front, active, and plays the book handed to it; the store then holds that one program's place.
A later program that cannot reach the bus is turned away by the store's lock (status 1, said
on stderr). A program on another store runs beside the first."""

import json
import os
import shutil
import subprocess
import sys
import time

import accessible as ax
import desktop_session as ds
import tones
from desktop_session import fail, log

CLIPS = 4
FIRST_TITLE = "Tonos de prueba (de Parlavoz)"
HANDED_TITLE = "Libro entregado (de Parlavoz)"


def write_book(folder, frequency, title=None):
    tones.write_tone_book(folder, {"tonos.wav": [(frequency + 110 * i, 6.0) for i in range(CLIPS)]},
                          [(1, "Capítulo", [("tonos.wav", i) for i in range(CLIPS)])])
    if title:
        ncc = os.path.join(folder, "ncc.html")
        with open(ncc) as f:
            text = f.read()
        with open(ncc, "w") as f:
            f.write(text.replace('content="Tonos de prueba"', f'content="{title}"'))


def xdotool(desktop, *args):
    r = subprocess.run(["xdotool", *args], env=desktop.env, capture_output=True, text=True)
    return r.stdout.strip() if r.returncode == 0 else None


def shown_windows(desktop, pid):
    return (xdotool(desktop, "search", "--onlyvisible", "--pid", str(pid), "--name", "^Parlavoz$") or "").split()


def window_of(desktop, pid):
    ids = ds.wait_for(lambda: shown_windows(desktop, pid), 20, f"the window of the program {pid}", interval=0.05)
    return ids[0]


def window_hidden(desktop, window, pid):
    """Minimised: the window manager has taken it off the screen."""
    return window not in shown_windows(desktop, pid)


def is_active(desktop, window):
    return xdotool(desktop, "getactivewindow") == window


def stored_last_book(reporter, env):
    """The last book's folder and stored position, as the store holds them."""
    r = subprocess.run([reporter, "--settings"], env=env, capture_output=True, text=True)
    if r.returncode != 0:
        fail(f"parlavoz-report --settings failed: {r.stderr.strip()}")
    keys = {k["path"]: {v["name"]: v["data"] for v in k["values"] if v["name"]} for k in json.loads(r.stdout)["keys"]}
    root = "HKEY_CURRENT_USER\\Software\\Parlavoz"
    book = keys.get(root + "\\" + str(keys.get(root, {}).get("UltimoLibro")), {})
    return book.get("PathLibro"), book.get("UltimoParrafo")


def run_later(desktop, args, env=None, cwd=None):
    """Starts a later program and waits for its end: (status, seconds taken, output)."""
    started = time.monotonic()
    try:
        r = subprocess.run([desktop.program, *args], env=env or desktop.env, cwd=cwd, capture_output=True,
                           text=True, timeout=30)
    except subprocess.TimeoutExpired:
        fail(f"a later program started with {args} did not end within 30 s")
    return r.returncode, time.monotonic() - started, (r.stdout + r.stderr).strip()


def test(desktop, rest):
    reporter = rest[rest.index("--report") + 1]
    first_book = os.path.join(desktop.dir, "primero")
    handed_book = os.path.join(desktop.dir, "entregado")
    write_book(first_book, 440)
    write_book(handed_book, 330, "Libro entregado")
    if not shutil.which("openbox"):
        fail("openbox is not installed (scripts/bootstrap.sh installs it)")
    desktop.start_display()
    # A window manager, for minimising, raising and the active window as a desktop has them.
    desktop._start("openbox", ["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    desktop.start_sound()

    window = ax.open_program(desktop, first_book)
    title, clip = ax.field(window, "Título"), ax.field(window, "Párrafo")
    ax.wait_text(clip, f"1 de {CLIPS}", 20, "the first program to play its book")
    ax.wait_text(title, FIRST_TITLE, 5, "the first book's title")
    first_window = window_of(desktop, desktop.app.pid)
    subprocess.run(["xdotool", "windowminimize", "--sync", first_window], env=desktop.env, check=True)
    ds.wait_for(lambda: window_hidden(desktop, first_window, desktop.app.pid), 5, "the first window to be minimised")

    # The book named as the caller sees it: relative to the caller's own working folder.
    code, seconds, output = run_later(desktop, ["entregado"], cwd=desktop.dir)
    log(f"the later program on the same store ended with {code} after {seconds:.2f} s")
    if code != 0:
        fail(f"the later program on the same store ended with status {code}: {output}")
    ax.wait_text(title, HANDED_TITLE, 20, "the running program to open the book handed to it")
    ax.wait_text(clip, f"1 de {CLIPS}", 20, "the handed book to play")
    ds.wait_for(lambda: not window_hidden(desktop, first_window, desktop.app.pid), 5,
                "the window to come out of its minimised state")
    ds.wait_for(lambda: is_active(desktop, first_window), 5, "the running program's window to be the active one")

    # No book: the running one only comes to the front, its reading as it was.
    subprocess.run(["xdotool", "windowminimize", "--sync", first_window], env=desktop.env, check=True)
    code, seconds, output = run_later(desktop, [])
    if code != 0:
        fail(f"a later program without a book ended with status {code}: {output}")
    ds.wait_for(lambda: is_active(desktop, first_window), 5, "the window to come up for a later program without a book")
    if ax.text(title) != HANDED_TITLE:
        fail(f"a later program without a book changed the book to «{ax.text(title)}»")

    # No bus: the store's lock turns it away, saying why.
    no_bus = dict(desktop.env, DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(desktop.dir, "no-bus"))
    code, seconds, output = run_later(desktop, [first_book], env=no_bus)
    log(f"the later program without a bus ended with {code}: {output}")
    if code != 1 or "otro Parlavoz ya está abierto" not in output:
        fail(f"a later program without a bus ended with status {code} and said «{output}»")
    if ax.text(title) != HANDED_TITLE:
        fail(f"a later program without a bus changed the book to «{ax.text(title)}»")

    # Another store: a program of its own, side by side with the first.
    other_env = dict(desktop.env, XDG_CONFIG_HOME=os.path.join(desktop.dir, "otra-config"))
    other = subprocess.Popen([desktop.program, first_book], env=other_env, preexec_fn=ds._die_with_parent,
                             stdout=desktop.program_log, stderr=subprocess.STDOUT)
    desktop.processes.append(("parlavoz on another store", other))
    ds.wait_for(lambda: other.poll() is not None or shown_windows(desktop, other.pid), 60,
                "the program on another store to show its window")
    if other.poll() is not None:
        fail(f"the program on another store ended with status {other.returncode} instead of running")
    other_window = ax.main_window(ax.application(other.pid))
    ax.wait_text(ax.field(other_window, "Título"), FIRST_TITLE, 20, "the program on another store to open its book")
    if desktop.app.poll() is not None or other.poll() is not None:
        fail("the programs on two stores did not both keep running")
    other.terminate()
    if other.wait(15) != 0:
        fail("the program on another store did not end cleanly")

    # The first program's place is the store's: the handed book at the clip it reached.
    desktop.focus_window()
    desktop.keys("p")
    ax.wait_text(clip, f"2 de {CLIPS}", 5, "P in the handed book")
    desktop.stop_program()
    folder, position = stored_last_book(reporter, desktop.env)
    log(f"stored: {folder} at {position}")
    if folder != handed_book or not (position or "").startswith("2;"):
        fail(f"the store holds the book {folder} at {position}, wanted {handed_book} at its clip 2")


if __name__ == "__main__":
    sys.exit(ds.run(test))
