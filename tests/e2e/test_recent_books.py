"""Archivo → Libros recientes over AT-SPI: two books opened one after the other; the first is
reopened from the menu with the keyboard (Alt+A, R, 2) and plays at the clip it was left at.
Each item is read with its folder as its description."""

import os
import sys

import pyatspi

import accessible as ax
import desktop_session as ds
import tones
from desktop_session import fail, log

CLIPS = 4


def write_book(folder, heading, base_frequency):
    tones.write_tone_book(folder, {"tonos.wav": [(base_frequency + 110 * i, 8.0) for i in range(CLIPS)]},
                          [(1, heading, [("tonos.wav", i) for i in range(CLIPS)])])


def open_window(desktop, *args):
    desktop.start_program(*args)
    app = ax.application(desktop.app.pid)
    window = ax.main_window(app)
    return window, ax.field(window, "Párrafo")


def open_file_menu(desktop, window):
    leave = ax.find(window, "menu item", "Salir")
    desktop.focus_window()
    desktop.keys("alt+a")
    ds.wait_for(lambda: leave.getState().contains(pyatspi.STATE_SHOWING), 5, "Alt+A to open the menu «Archivo»")


def close_window(desktop, window):
    open_file_menu(desktop, window)
    desktop.keys("s")
    code = desktop.wait_program_exit()
    if code != 0:
        fail(f"the program ended with exit code {code} after Archivo → Salir")


def test(desktop, _rest):
    first = os.path.join(desktop.dir, "primero")
    second = os.path.join(desktop.dir, "segundo")
    write_book(first, "Primer libro", 440)
    write_book(second, "Segundo libro", 330)
    desktop.start_display()
    desktop.start_sound()

    window, clip = open_window(desktop, first)
    ax.wait_text(clip, f"1 de {CLIPS}", 20, "the first book to play its first clip")
    desktop.focus_window()
    desktop.keys("p", "p")
    ax.wait_text(clip, f"3 de {CLIPS}", 5, "P twice in the first book")
    close_window(desktop, window)

    window, clip = open_window(desktop, second)
    ax.wait_text(clip, f"1 de {CLIPS}", 20, "the second book to play its first clip")
    open_file_menu(desktop, window)
    desktop.keys("r")
    wanted = "2 Tonos de prueba"
    item = ax.find(window, "menu item", wanted)
    ds.wait_for(lambda: item.getState().contains(pyatspi.STATE_SHOWING), 5, "R to open «Libros recientes»")
    items = [(ax.name(n), ax.description(n), n.getState().contains(pyatspi.STATE_ENABLED))
             for _, n in ax.walk(item.parent) if ax.role(n) == "menu item"]
    log(f"recent books: {items}")
    if ax.description(item) != first:
        fail(f"the item «{wanted}» is described as «{ax.description(item)}», wanted its folder «{first}»")
    names = [n for n, _, _ in items]
    if names != ["1 Tonos de prueba", "2 Tonos de prueba", "Borrar la lista"]:
        fail(f"the recent books menu holds {names}")
    desktop.keys("2")
    ax.wait_text(clip, f"3 de {CLIPS}", 20, "the first book chosen from the menu to play where it was left")
    log(f"reopened at clip «{ax.text(clip)}»")
    close_window(desktop, window)


if __name__ == "__main__":
    sys.exit(ds.run(test))
