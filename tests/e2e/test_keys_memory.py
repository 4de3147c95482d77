"""Keys and memory: P, Shift+P, Ctrl+M (its message read over AT-SPI and dismissed), M and
the volume and speed keys act on the playing book; after the window is closed, a start
without a folder reopens the last book at the stored clip with the stored volume and speed."""

import json
import os
import subprocess
import sys

import pyatspi

import accessible as ax
import desktop_session as ds
import tones
from desktop_session import fail, log

CLIPS = 4
BOOKMARK_MESSAGE = ("El marcador se ha definido correctamente en el párrafo 1 de un total de "
                    f"{CLIPS} párrafos.")


def stored_position(reporter, env):
    """The stored reading position as the settings store holds it, or None when unknown."""
    if not reporter:
        return None
    r = subprocess.run([reporter, "--settings"], env=env, capture_output=True, text=True)
    if r.returncode != 0:
        return None
    found = []

    def visit(node):
        if isinstance(node, dict):
            if str(node.get("name", "")).lower() == "ultimoparrafo" and "data" in node:
                found.append(str(node["data"]))
            for v in node.values():
                visit(v)
        elif isinstance(node, list):
            for v in node:
                visit(v)
    try:
        visit(json.loads(r.stdout))
    except ValueError:
        return None
    return found[0] if found else None


def open_window(desktop, *args):
    desktop.start_program(*args)
    app = ax.application(desktop.app.pid)
    window = ax.main_window(app)
    return app, window, ax.field(window, "Párrafo"), ax.field(window, "Marcador")


def close_window(desktop, window):
    """Archivo → Salir from the keyboard (Alt+A, S): with no window manager there is no Alt+F4."""
    leave = ax.find(window, "menu item", "Salir")
    desktop.focus_window()
    desktop.keys("alt+a")
    ds.wait_for(lambda: leave.getState().contains(pyatspi.STATE_SHOWING), 5, "Alt+A to open the menu «Archivo»")
    desktop.keys("s")
    code = desktop.wait_program_exit()
    if code != 0:
        fail(f"the program ended with exit code {code} after Archivo → Salir")


def sliders(window):
    return (ax.value(ax.find(window, "slider", "Volumen"))[0],
            ax.value(ax.find(window, "slider", "Velocidad"))[0])


def test(desktop, rest):
    reporter = rest[rest.index("--report") + 1] if "--report" in rest else None
    book = os.path.join(desktop.dir, "tonos")
    tones.write_tone_book(book, {"tonos.wav": [(440 + 110 * i, 8.0) for i in range(CLIPS)]},
                          [(1, "Tonos largos", [("tonos.wav", i) for i in range(CLIPS)])])
    desktop.start_display()
    desktop.start_sound()

    app, window, clip, bookmark = open_window(desktop, book)
    ax.wait_text(clip, f"1 de {CLIPS}", 20, "the book to play its first clip")
    desktop.focus_window()
    desktop.keys("p")
    ax.wait_text(clip, f"2 de {CLIPS}", 5, "P (next clip)")
    desktop.keys("shift+p")
    ax.wait_text(clip, f"1 de {CLIPS}", 5, "Shift+P (previous clip)")

    desktop.keys("ctrl+m")
    box = ds.wait_for(lambda: ax.alert_windows(app), 5, "the bookmark message box")[0]
    texts = [ax.text(n) for _, n in ax.walk(box) if ax.role(n) == "label" and ax.text(n)]
    buttons = [ax.name(n) for _, n in ax.walk(box) if ax.role(n) == "push button"]
    log(f"message box «{ax.name(box)}»: {texts}, buttons {buttons}")
    if BOOKMARK_MESSAGE not in texts:
        fail(f"the bookmark message box says {texts}, wanted «{BOOKMARK_MESSAGE}»")
    if buttons != ["Aceptar"]:
        fail(f"the bookmark message box offers the buttons {buttons}, wanted «Aceptar»")
    desktop.keys("Return")
    ds.wait_for(lambda: not ax.alert_windows(app), 5, "the message box to close on Enter")
    ax.wait_text(bookmark, "1 de 1", 5, "the bookmark field after Ctrl+M")

    desktop.focus_window()
    desktop.keys("m")
    ax.wait_text(clip, f"1 de {CLIPS}", 5, "M (next bookmark)")
    ax.wait_text(bookmark, "1 de 1", 5, "the bookmark field after M")

    desktop.keys("F9", "F9", "F12")
    ds.wait_for(lambda: sliders(window) == (-4, 105), 5, "volume −4 dB and speed 105 after F9 F9 F12")
    close_window(desktop, window)

    # A clip step stores the position it leaves: after P, Shift+P the store holds clip 2. The place
    # stored on leaving (the clip heard, to the millisecond) is where the book resumes: clip 1.
    position = stored_position(reporter, desktop.env)
    log(f"stored reading position: {position}")
    if position != f"2;{CLIPS};1":
        fail(f"the stored reading position is {position!r}, wanted '2;{CLIPS};1'")
    stored_clip = 1

    app, window, clip, bookmark = open_window(desktop)
    ax.wait_text(clip, f"{stored_clip} de {CLIPS}", 20, "the last book to reopen at the place left")
    volume, speed = sliders(window)
    log(f"reopened: clip «{ax.text(clip)}», bookmark «{ax.text(bookmark)}», volume {volume:.0f}, speed {speed:.0f}")
    if (volume, speed) != (-4, 105):
        fail(f"the reopened book has volume {volume:.0f} and speed {speed:.0f}, stored were −4 dB and 105")
    ax.wait_text(bookmark, "0 de 1", 5, "the bookmark field of the reopened book")
    close_window(desktop, window)


if __name__ == "__main__":
    sys.exit(ds.run(test))
