"""Under a real window manager and the real Orca, every dialog of the program hands the
window back when it closes, accepted or cancelled: the main frame is active again, Orca says
the heading a tree arrow moves to, and the next dialog is announced. The Open dialog is
taken by the route a listener types: a folder's path, Enter, «ncc.html», Enter, accepted
while its completion list shows (Qt's dialog leaves the window inactive that way)."""

import os
import sys

import pyatspi

import accessible as ax
import desktop_session as ds
import orca_session
import tones
from desktop_session import fail, log

FILES = {"tonos.wav": [(440, 40.0), (550, 40.0), (660, 40.0)]}
PAGES = [("1", 1, 1), ("2", 2, 1), ("3", 3, 1)]
FIRST_BOOK = ["Primero", "Segundo", "Tercero"]
SECOND_BOOK = ["Uno", "Dos", "Tres"]


def sections(headings):
    return [(1, title, [("tonos.wav", i)]) for i, title in enumerate(headings)]


def selected_heading(tree):
    for _, node in ax.walk(tree):
        if ax.role(node) in ("table cell", "tree item") and node.getState().contains(pyatspi.STATE_SELECTED):
            return ax.name(node)
    return None


class Tour:
    def __init__(self, desktop, orca, app, frame):
        self.desktop = desktop
        self.orca = orca
        self.app = app
        self.frame = frame
        self.headings = FIRST_BOOK
        self.heard = []  # (step, what Orca said), for the log

    def act(self, actions):
        self.desktop.act(actions, 0.3)

    def open_dialog(self, what, keys, announced):
        mark = self.orca.mark()
        self.act(keys)
        self.orca.wait_spoken(mark, lambda t: announced in t, 10, f"Orca to announce «{announced}» ({what})")
        ds.wait_for(lambda: ax.alert_windows(self.app), 5, f"the dialog of {what}")
        ax.settle(0.5)
        self.heard.append((f"{what}: opening", self.orca.spoken_since(mark)))

    def close_dialog(self, what, keys, then=None):
        mark = self.orca.mark()
        self.act(keys)
        ds.wait_for(lambda: not ax.alert_windows(self.app), 10, f"the dialog of {what} to close")
        if then:
            self.orca.wait_spoken(mark, lambda t: then in t, 10, f"Orca to say «{then}» after {what}")
        ax.settle(0.8)
        self.heard.append((f"{what}: closing", self.orca.spoken_since(mark)))
        self.check_window_back(what)

    def check_window_back(self, what):
        """The frame is active again and a tree arrow is spoken."""
        try:
            ds.wait_for(lambda: self.frame.getState().contains(pyatspi.STATE_ACTIVE), 5, "the frame")
        except ds.TestFailure:
            fail(f"after {what} the main window is not active again")
        tree = ax.find(self.frame, ax.TREES, "Estructura libro")
        current = selected_heading(tree)
        if current not in self.headings:
            fail(f"after {what} the tree's current heading is «{current}», not one of {self.headings}")
        i = self.headings.index(current)
        key, wanted = ("Down", self.headings[i + 1]) if i + 1 < len(self.headings) else ("Up", self.headings[i - 1])
        mark = self.orca.mark()
        self.desktop.keys(key)
        self.orca.wait_spoken(mark, lambda t: wanted in t, 5, f"Orca to say «{wanted}» on {key} after {what}")
        ax.settle(0.3)
        self.heard.append((f"{key} after {what}", self.orca.spoken_since(mark)))
        log(f"after {what}: {key} said {self.orca.spoken_since(mark)}")

    def log(self):
        for step, spoken in self.heard:
            log(f"  {step}: {spoken}")


def test(desktop, rest):
    first = os.path.join(desktop.dir, "libro")
    second = os.path.join(desktop.dir, "otro")
    tones.write_tone_book(first, FILES, sections(FIRST_BOOK), PAGES)
    tones.write_tone_book(second, FILES, sections(SECOND_BOOK), PAGES)
    desktop.start_display()
    desktop.start_window_manager()
    desktop.start_sound()
    orca = orca_session.Orca(desktop)
    tour = None
    try:
        start = orca.mark()
        frame = ax.open_program(desktop, first)
        orca.wait_book_announced(start, "Tonos de prueba, de Parlavoz", "Primero", 20)
        app = ax.application(desktop.app.pid)
        tour = Tour(desktop, orca, app, frame)
        tour.check_window_back("start-up")

        # The Open dialog, cancelled, then by the typed route.
        tour.open_dialog("Ctrl+A", ["ctrl+a"], "Abrir libro")
        tour.close_dialog("the Open dialog cancelled", ["Escape"])
        tour.open_dialog("Ctrl+A", ["ctrl+a"], "Abrir libro")
        open_mark = orca.mark()
        tour.act(["End", "shift+Home", ("type", second + "/"), "Return", ("type", "ncc.html")])
        tour.headings = SECOND_BOOK
        # The heading said by the program with the book, or by Orca as the tree shows it.
        tour.close_dialog("the Open dialog's typed route", ["Return"], then="Uno")
        open_route = orca.spoken_since(open_mark)

        tour.open_dialog("Ctrl+G", ["ctrl+g"], "Ir a la página")
        tour.close_dialog("Ir a la página accepted", [("type", "2"), "Return"], then="2")
        tour.open_dialog("Ctrl+G", ["ctrl+g"], "Ir a la página")
        tour.close_dialog("Ir a la página cancelled", ["Escape"])
        tour.open_dialog("Ctrl+T", ["ctrl+t"], "Ir al tiempo")
        tour.close_dialog("Ir al tiempo accepted", [("type", "0:00:05"), "Return"])
        tour.open_dialog("Ctrl+T", ["ctrl+t"], "Ir al tiempo")
        tour.close_dialog("Ir al tiempo cancelled", ["Escape"])
        tour.open_dialog("Ctrl+Mayúscula+T", ["ctrl+shift+t"], "Temporizador")
        tour.close_dialog("Temporizador cancelled", ["Escape"])
        tour.open_dialog("Ctrl+Mayúscula+T", ["ctrl+shift+t"], "Temporizador")
        tour.close_dialog("Temporizador accepted", ["Return"])
        tour.open_dialog("Ctrl+M", ["ctrl+m"], "El marcador se ha definido")
        tour.close_dialog("the bookmark's box", ["Return"])
        # The arrow has moved off the bookmark: Ctrl+Mayúscula+M finds none there and says so in a
        # box (whose text of three lines Orca 43 leaves unsaid).
        tour.open_dialog("Ctrl+Mayúscula+M off a bookmark", ["ctrl+shift+m"], "No hay marcador definido")
        tour.close_dialog("the message box", ["Return"])
        tour.open_dialog("Ctrl+Alt+Mayúscula+M", ["ctrl+alt+shift+m"], "eliminar todos los marcadores")
        tour.close_dialog("the question answered No", ["Escape"])
        tour.open_dialog("Acerca de", ["alt+u", "a"], "Acerca de Parlavoz")
        tour.close_dialog("the About box", ["Return"])

        # A recent book is a menu item, not a dialog; the book it opens must be heard the same.
        mark = orca.mark()
        # The book open now comes first; the one read before it second.
        tour.act(["alt+a", "r", "Down"])
        orca.wait_spoken(mark, lambda t: first in t, 5, "Orca to say the recent book")
        tour.headings = FIRST_BOOK
        tour.act(["Return"])
        # At the heading where it was left: the book said by the program, the heading by Orca as
        # the tree, which has the focus, shows it.
        def announced():
            spoken = orca.spoken_since(mark)
            return (any("de Parlavoz." in t for t in spoken) and
                    any(t.startswith(h) for t in spoken for h in FIRST_BOOK))
        ds.wait_for(announced, 10, f"Orca to announce the recent book (it said {orca.spoken_since(mark)})")
        ax.settle(0.8)
        tour.heard.append(("the recent book", orca.spoken_since(mark)))
        tour.check_window_back("the recent book")

        tour.open_dialog("Ctrl+G at the end", ["ctrl+g"], "Ir a la página")
        tour.close_dialog("the last Ir a la página", ["Escape"])
        log(f"the Open dialog's typed route, from the folder's path: {open_route}")
    finally:
        if tour is not None:
            tour.log()
        orca.stop()


if __name__ == "__main__":
    sys.exit(ds.run(test))
