"""Under a window manager and the real Orca, on a book of 62 headings with pages, two
sub-headings under one heading and a heading whose sound file is missing: what the listener
hears after each move and change, read from Orca's debug log. The new place is said once
after a move (the heading when it changed, then the page or time), never the heading left;
in the tree Orca's own item speech says the heading and the program does not; pausing,
resuming, deleting bookmarks, opening and closing a heading, a heading passed over for its
missing sound, commands with no book open and a recent book whose folder is gone are each
said; the message for a missing sound file names the file. No fact is said twice.

Two starts: one with no book (an empty settings store and no media), which then opens a
small book so that it is a recent book; then, with that book's folder moved away, one with
the large book."""

import os
import re
import sys

import pyatspi

import accessible as ax
import desktop_session as ds
import orca_session
import tones
from desktop_session import fail, log

BOOK = "Tonos de prueba, de Parlavoz"
MISSING_FILE = "falta.wav"
# Every heading lasts 20 s, but the one before the missing one, which lasts 3 s, so the reading
# runs on into the missing one while the test listens.
FILES = {"tonos.wav": [(440, 10.0), (550, 10.0), (660, 3.0)], MISSING_FILE: [(770, 5.0)]}
NAMED = ["Primero", "Segundo", "Tercero", "Cuarto", "Quinto", "Sexto", "Sexto uno", "Sexto dos", "Séptimo",
         "Octavo", "Noveno"]
HEADINGS = NAMED + [f"Capítulo {n}" for n in range(len(NAMED) + 1, 63)]
PARENT, SHORT, SILENT, AFTER_SILENT = "Sexto", "Séptimo", "Octavo", "Noveno"


def sections():
    out = []
    for title in HEADINGS:
        level = 2 if title.startswith("Sexto ") else 1
        clips = ([("tonos.wav", 2)] if title == SHORT else [(MISSING_FILE, 0)] if title == SILENT
                 else [("tonos.wav", 0), ("tonos.wav", 1)])
        out.append((level, title, clips))
    return out


def write_books(big, small):
    tones.write_tone_book(big, FILES, sections(), [(str(n), n, 1) for n in range(1, len(HEADINGS) + 1)])
    os.remove(os.path.join(big, MISSING_FILE))
    tones.write_tone_book(small, {"tonos.wav": [(440, 30.0)]}, [(1, "Uno", [("tonos.wav", 0)])])


def page(title):
    return HEADINGS.index(title) + 1


def facts(spoken):
    """The facts spoken: each utterance's sentences, without their stops. Key echoes (spoken
    with a trailing space) are no facts; a tree item that Orca says as its name and then
    «nivel N.» is one fact, «name, nivel N»."""
    out = []
    for text in spoken:
        if text.endswith(" "):
            continue
        for part in text.split(". "):
            part = part.strip().rstrip(".").strip()
            if re.fullmatch(r"nivel \d+", part) and out:
                out[-1] += ", " + part
            elif part:
                out.append(part)
    return out


def said_twice(spoken):
    found = facts(spoken)
    return sorted({f for f in found if found.count(f) > 1})


def utterances_with(spoken, text):
    return [t for t in spoken if text in t]


def selected_item(tree):
    for _, node in ax.walk(tree):
        if ax.role(node) in ("table cell", "tree item") and node.getState().contains(pyatspi.STATE_SELECTED):
            return node
    return None


def box_text(box):
    return " ".join(ax.text(node) for _, node in ax.walk(box) if ax.role(node) in ("label", "static"))


class Listener:
    """Presses keys, records what Orca says for each step, and collects the checks that failed,
    so that one wrong answer still lets the rest of the tour be heard."""

    def __init__(self, desktop, orca):
        self.desktop = desktop
        self.orca = orca
        self.app = None
        self.heard = []  # (step, what Orca said)
        self.failures = []

    def act(self, actions):
        self.desktop.act(actions, 0.2)

    def check(self, ok, message):
        if not ok:
            log(f"CHECK FAILED: {message}")
            self.failures.append(message)
        return ok

    def step(self, what, actions, wanted, settle=1.0, timeout=6):
        """Acts, waits for each wanted text, listens a little longer; returns what Orca said."""
        mark = self.orca.mark()
        self.act(actions)
        for text in wanted:
            try:
                self.orca.wait_spoken(mark, lambda t: text in t, timeout, f"Orca to say «{text}» after {what}")
            except ds.TestFailure as missing:
                self.check(False, str(missing))
        ax.settle(settle)
        spoken = self.orca.spoken_since(mark)
        self.heard.append((what, spoken))
        log(f"{what}: {spoken}")
        self.check(not said_twice(spoken), f"{what}: said twice {said_twice(spoken)} in {spoken}")
        return spoken

    def once(self, what, spoken, text):
        self.check(len(utterances_with(spoken, text)) == 1, f"{what}: wanted «{text}» said once, Orca said {spoken}")

    def never(self, what, spoken, text):
        self.check(not utterances_with(spoken, text), f"{what}: «{text}» was said: {spoken}")

    def in_order(self, what, spoken, first, then):
        texts = " | ".join(spoken)
        self.check(first in texts and then in texts and texts.index(first) < texts.index(then),
                   f"{what}: wanted «{first}» before «{then}», Orca said {spoken}")

    def dialog(self, what, keys, title, typed):
        """Opens one of the Navegar menu's questions, types into it; the Enter is the caller's step."""
        mark = self.orca.mark()
        self.act(keys)
        try:
            self.orca.wait_spoken(mark, lambda t: title in t, 10, f"Orca to announce «{title}» ({what})")
        except ds.TestFailure as missing:
            self.check(False, str(missing))
        ds.wait_for(lambda: ax.alert_windows(self.app), 5, f"the dialog of {what}")
        ax.settle(0.3)
        self.act([("type", typed)])
        ax.settle(0.3)
        self.heard.append((f"{what}: opening and typing «{typed}»", self.orca.spoken_since(mark)))

    def box(self, what, keys):
        """Waits for a message box after the keys; returns (its text, what Orca said)."""
        mark = self.orca.mark()
        self.act(keys)
        boxes = ds.wait_for(lambda: ax.alert_windows(self.app), 10, f"the box of {what}")
        ax.settle(1.0)
        text = box_text(boxes[0])
        spoken = self.orca.spoken_since(mark)
        self.heard.append((f"{what}: the box «{text}»", spoken))
        log(f"{what}: the box «{text}»: {spoken}")
        return text, spoken

    def close_box(self, what, keys=("Return",)):
        mark = self.orca.mark()
        self.act(list(keys))
        ds.wait_for(lambda: not ax.alert_windows(self.app), 10, f"the box of {what} to close")
        ax.settle(0.8)
        spoken = self.orca.spoken_since(mark)
        self.heard.append((f"{what}: closing", spoken))
        log(f"{what}: closing: {spoken}")
        return spoken


def without_book(listener, desktop, small):
    """An empty settings store, no book argument, no media: the box, then commands that need a
    book; then the small book opened through the Open dialog's typed route, to be a recent book."""
    mark = listener.orca.mark()
    desktop.start_program()
    listener.app = ax.application(desktop.app.pid)
    boxes = ds.wait_for(lambda: ax.alert_windows(listener.app), 20, "the box saying no book is open")
    ax.settle(1.5)
    text = box_text(boxes[0])
    listener.heard.append((f"start-up without a book: the box «{text}»", listener.orca.spoken_since(mark)))
    log(f"start-up without a book: the box «{text}»: {listener.orca.spoken_since(mark)}")
    listener.check("No hay ningún libro abierto" in text, f"the start-up box says «{text}»")
    listener.close_box("the box saying no book is open")
    ax.main_window(listener.app)
    for key, what in (("ctrl+p", "Ctrl+P"), ("p", "P"), ("ctrl+d", "Ctrl+D")):
        spoken = listener.step(f"{what} with no book open", [key], ["No hay ningún libro abierto"])
        listener.once(f"{what} with no book open", spoken, "No hay ningún libro abierto")

    listener.dialog("Ctrl+A", ["ctrl+a"], "Abrir libro", small + "/")
    mark = listener.orca.mark()
    listener.act(["Return", ("type", "ncc.html"), "Return"])
    listener.orca.wait_book_announced(mark, BOOK, "Uno", 15)
    ax.settle(0.5)
    spoken = listener.orca.spoken_since(mark)
    listener.heard.append(("the small book opened", spoken))
    listener.check(not said_twice(spoken), f"the small book opened: said twice {said_twice(spoken)} in {spoken}")
    desktop.keys("alt+a")
    ax.settle(0.5)
    desktop.keys("s")
    desktop.wait_program_exit()


def with_book(listener, desktop, big, small):
    orca = listener.orca
    mark = orca.mark()
    window = ax.open_program(desktop, big)
    listener.app = ax.application(desktop.app.pid)
    try:
        orca.wait_book_announced(mark, BOOK, "Primero", 20)
    except ds.TestFailure as missing:
        listener.check(False, str(missing))
    ax.settle(2.0)
    spoken = orca.spoken_since(mark)
    listener.heard.append(("start-up", spoken))
    log(f"start-up: {spoken}")
    listener.once("start-up", spoken, "Primero")
    listener.check(not said_twice(spoken), f"start-up: said twice {said_twice(spoken)} in {spoken}")
    tree = ax.find(window, ax.TREES, "Estructura libro")
    clip = ax.field(window, "Párrafo")

    # H and Mayúscula+H in the tree: Orca's own item speech alone says the heading.
    for keys, heading, what in ((["h"], "Segundo", "H in the tree"),
                                (["shift+h"], "Primero", "Mayúscula+H in the tree"),
                                (["h"], "Segundo", "H in the tree again")):
        spoken = listener.step(what, keys, [heading])
        listener.once(what, spoken, heading)
        listener.never(what, spoken, f"{heading}, nivel 1")

    # Outside the tree the program says the heading reached.
    listener.step("Tab to a button", ["Tab"], ["push button"])
    spoken = listener.step("H on a button", ["h"], ["Tercero, nivel 1"])
    listener.once("H on a button", spoken, "Tercero")
    for what, wanted in (("Ctrl+P pausing", "Pausa"), ("Ctrl+P resuming", "Reproduciendo")):
        spoken = listener.step(what, ["ctrl+p"], [wanted])
        listener.once(what, spoken, wanted)

    # Moves by time and page from a button: the new heading, then the time or page; not the old one.
    listener.dialog("Ctrl+T on a button", ["ctrl+t"], "Ir al tiempo", "0:01:05")
    spoken = listener.step("Ctrl+T 0:01:05 on a button", ["Return"], ["Cuarto, nivel 1. 0:01:05"])
    listener.once("Ctrl+T on a button", spoken, "Cuarto")
    listener.never("Ctrl+T on a button", spoken, "Tercero")
    listener.dialog("Ctrl+G on a button", ["ctrl+g"], "Ir a la página", "5")
    spoken = listener.step("Ctrl+G 5 on a button", ["Return"], ["Quinto, nivel 1. Página 5"])
    listener.once("Ctrl+G on a button", spoken, "Quinto")
    listener.never("Ctrl+G on a button", spoken, "Cuarto")

    # The same in the tree: Orca says the item, the program only the time or page.
    spoken = listener.step("Mayúscula+Tab back to the tree", ["shift+Tab"], ["Quinto"])
    listener.once("Mayúscula+Tab back to the tree", spoken, "Quinto")
    listener.dialog("Ctrl+T in the tree", ["ctrl+t"], "Ir al tiempo", "0:00:30")
    spoken = listener.step("Ctrl+T 0:00:30 in the tree", ["Return"], ["Segundo", "0:00:30"])
    listener.once("Ctrl+T in the tree", spoken, "Segundo")
    listener.once("Ctrl+T in the tree", spoken, "0:00:30")
    listener.never("Ctrl+T in the tree", spoken, "Quinto")
    listener.never("Ctrl+T in the tree", spoken, "Segundo, nivel 1. 0:00:30")
    listener.in_order("Ctrl+T in the tree", spoken, "Segundo", "0:00:30")
    listener.dialog("Ctrl+G in the tree", ["ctrl+g"], "Ir a la página", "3")
    spoken = listener.step("Ctrl+G 3 in the tree", ["Return"], ["Tercero", "Página 3"])
    listener.once("Ctrl+G in the tree", spoken, "Tercero")
    listener.once("Ctrl+G in the tree", spoken, "Página 3")
    listener.never("Ctrl+G in the tree", spoken, "Segundo")
    listener.never("Ctrl+G in the tree", spoken, "Tercero, nivel 1. Página 3")
    listener.in_order("Ctrl+G in the tree", spoken, "Tercero", "Página 3")

    # Space in the tree; the bookmarks are set and deleted while the reading is paused.
    spoken = listener.step("Space pausing", ["space"], ["Pausa"])
    listener.once("Space pausing", spoken, "Pausa")
    spoken = listener.step("Space resuming", ["space"], ["Reproduciendo"])
    listener.once("Space resuming", spoken, "Reproduciendo")
    listener.step("Space pausing for the bookmarks", ["space"], ["Pausa"])
    text, _ = listener.box("Ctrl+M", ["ctrl+m"])
    listener.check("El marcador se ha definido" in text, f"Ctrl+M's box says «{text}»")
    listener.close_box("Ctrl+M's box")
    spoken = listener.step("Ctrl+Mayúscula+M", ["ctrl+shift+m"], ["Marcador borrado. Sin marcadores"])
    listener.once("Ctrl+Mayúscula+M", spoken, "Marcador borrado")
    listener.box("Ctrl+M again", ["ctrl+m"])
    listener.close_box("Ctrl+M's box again")
    text, _ = listener.box("Ctrl+Alt+Mayúscula+M", ["ctrl+alt+shift+m"])
    listener.check("eliminar todos los marcadores" in text, f"Ctrl+Alt+Mayúscula+M asks «{text}»")
    mark = orca.mark()
    spoken = listener.close_box("the question answered Sí")
    try:
        orca.wait_spoken(mark, lambda t: "Marcadores borrados" in t, 5, "Orca to say the bookmarks deleted")
    except ds.TestFailure as missing:
        listener.check(False, str(missing))
    spoken = orca.spoken_since(mark)
    listener.once("Sí to deleting all bookmarks", spoken, "Marcadores borrados")
    listener.check(not said_twice(spoken), f"Sí: said twice {said_twice(spoken)} in {spoken}")
    spoken = listener.step("Space resuming after the bookmarks", ["space"], ["Reproduciendo"])
    listener.once("Space resuming after the bookmarks", spoken, "Reproduciendo")

    # Opening and closing a heading with two sub-headings.
    listener.dialog("Ctrl+G to the heading with sub-headings", ["ctrl+g"], "Ir a la página", str(page(PARENT)))
    listener.step(f"Ctrl+G {page(PARENT)}", ["Return"], [PARENT])
    item = selected_item(tree)
    expanded = item is not None and item.getState().contains(pyatspi.STATE_EXPANDED)
    moves = [("Left", "Contraído"), ("Right", "Expandido, 2 subtítulos")]
    for key, wanted in (moves if expanded else moves[::-1]):
        spoken = listener.step(f"{key} on «{PARENT}»", [key], [wanted])
        listener.once(f"{key} on «{PARENT}»", spoken, wanted)

    # The reading runs on from the short heading into the silent one, is told so once, and plays on.
    listener.dialog("Ctrl+G to the short heading", ["ctrl+g"], "Ir a la página", str(page(SHORT)))
    skipped = f"Se salta el título {SILENT}: falta su sonido"
    spoken = listener.step(f"Ctrl+G {page(SHORT)} and the reading running on", ["Return"], [SHORT, skipped],
                           settle=2.5, timeout=10)
    listener.once("the reading running on", spoken, skipped)
    time = ax.field(window, "Tiempo")
    try:
        ds.wait_for(lambda: ax.name(selected_item(tree)) == AFTER_SILENT, 5,
                    f"the tree to show «{AFTER_SILENT}» after the silent heading")
        before = ax.text(clip), ax.text(time)
        ax.settle(1.5)
        listener.check((ax.text(clip), ax.text(time)) != before, f"the reading stands still at «{AFTER_SILENT}»: {before}")
    except ds.TestFailure as stuck:
        listener.check(False, f"{stuck}: the tree shows «{ax.name(selected_item(tree))}»")

    # Choosing the silent heading while playing: the box names the missing file.
    text, _ = listener.box(f"Up to «{SILENT}» while playing", ["Up"])
    listener.check("No se puede reproducir" in text and MISSING_FILE in text,
                   f"the box for the silent heading says «{text}»")
    listener.close_box("the missing sound's box")

    # A recent book whose folder is gone: what Orca says is recorded.
    mark = orca.mark()
    listener.act(["alt+a", "r", "Down"])
    try:
        orca.wait_spoken(mark, lambda t: small in t, 5, "Orca to say the recent book whose folder is gone")
    except ds.TestFailure as missing:
        listener.check(False, str(missing))
    listener.heard.append(("Archivo → Libros recientes, Down", orca.spoken_since(mark)))
    mark = orca.mark()
    desktop.keys("Return")
    ax.settle(2.5)
    boxes = ax.alert_windows(listener.app)
    text = box_text(boxes[0]) if boxes else ""
    spoken = orca.spoken_since(mark)
    listener.heard.append((f"Enter on the recent book whose folder is gone (box: «{text}»)", spoken))
    log(f"Enter on the recent book whose folder is gone: box «{text}»: {spoken}")
    listener.check(any(t.strip() and not t.endswith(" ") for t in spoken),
                   f"Enter on the recent book whose folder is gone: Orca said only {spoken}")
    if boxes:
        listener.close_box("the recent book's box")
    else:
        desktop.keys("Escape", "Escape", "Escape")


def test(desktop, rest):
    big = os.path.join(desktop.dir, "libro")
    small = os.path.join(desktop.dir, "otro")
    write_books(big, small)
    desktop.start_display()
    desktop.start_window_manager()
    desktop.start_sound()
    orca = orca_session.Orca(desktop)
    listener = Listener(desktop, orca)
    try:
        without_book(listener, desktop, small)
        os.rename(small, small + "-movido")
        with_book(listener, desktop, big, small)
    finally:
        log("--- what Orca said, step by step ---")
        for step, spoken in listener.heard:
            log(f"  {step}: {spoken}")
        orca.stop()
    if listener.failures:
        fail(f"{len(listener.failures)} checks failed:\n  " + "\n  ".join(listener.failures))


if __name__ == "__main__":
    sys.exit(ds.run(test))
