"""What the real Orca says about the window, read from its debug log: the book announced at
start-up without the focus moving, the reading moving on to the next heading while the
volume slider has the focus (Orca stays on the slider and says its new value, not the
tree), and the status fields read whole when the focus reaches them."""

import os
import sys

import pyatspi

import accessible as ax
import desktop_session as ds
import orca_session
import tones
from desktop_session import fail, log

BOOK_ANNOUNCED = "Tonos de prueba, de Parlavoz"
# The first heading is short, so the reading moves on while the focus is on the slider.
FILES = {"tonos.wav": [(440, 9.0), (660, 20.0), (880, 20.0)]}
SECTIONS = [(1, "Primero", [("tonos.wav", 0)]), (2, "Segundo", [("tonos.wav", 1), ("tonos.wav", 2)])]
TREE = "Estructura libro"


def selected_heading(tree):
    for _, node in ax.walk(tree):
        if ax.role(node) in ("table cell", "tree item") and node.getState().contains(pyatspi.STATE_SELECTED):
            return ax.name(node)
    return None


def tab_to(desktop, orca, starts, most=14):
    """Presses Tab until Orca names a control whose spoken text starts so; returns what Orca
    said from that text on."""
    for _ in range(most):
        mark = orca.mark()
        desktop.keys("Tab")
        orca.wait_spoken(mark, lambda t: t != "tab ", 5, "Orca to present the next control")
        ax.settle(0.4)
        spoken = orca.spoken_since(mark)
        for i, text in enumerate(spoken):
            if text.startswith(starts):
                return spoken[i:]
    fail(f"Tab never reached «{starts}»")


def test(desktop, rest):
    book = os.path.join(desktop.dir, "libro")
    tones.write_tone_book(book, FILES, SECTIONS)
    desktop.start_display()
    desktop.start_sound()
    orca = orca_session.Orca(desktop)
    try:
        start = orca.mark()
        window = ax.open_program(desktop, book)
        tree = ax.find(window, ("tree", "tree table"), TREE)
        desktop.focus_window()
        orca.wait_spoken(start, lambda t: BOOK_ANNOUNCED in t, 10, "Orca to announce the book")

        # The focus stays where the listener put it while the reading moves on.
        # The slider said once with its unit: «Volumen: slider 0.», «dB.».
        reached = tab_to(desktop, orca, "Volumen")
        if reached[:2] != ["Volumen: slider 0.", "dB."]:
            fail(f"the volume slider was said as {reached}")
        if selected_heading(tree) != "Primero":
            fail(f"the focus reached the slider after the first heading ({selected_heading(tree)})")
        mark = orca.mark()
        ds.wait_for(lambda: selected_heading(tree) == "Segundo", 10, "the reading to reach the second heading")
        ax.settle(0.5)
        moved = orca.mark()
        desktop.keys("Left")
        orca.wait_spoken(moved, lambda t: t.strip() == "-2", 5, "Orca to say the new volume")
        ax.settle(0.8)
        # Said once, by Orca: the unit was said with the slider as it got the focus.
        if any("dB" in t for t in orca.spoken_since(moved)):
            fail(f"the new volume was said twice: {orca.spoken_since(moved)}")
        spoken = orca.spoken_since(mark)
        log(f"next heading, then Left on the slider: {spoken}")
        if any(TREE in t or "Segundo" in t for t in spoken):
            fail(f"Orca followed the reading to the tree: {spoken}")

        # Each field is said whole after its name.
        for label in ("Título", "Párrafo"):
            whole = ax.text(ax.field(window, label))
            spoken = tab_to(desktop, orca, label)
            log(f"{label}: {spoken}")
            if len(spoken) < 2 or whole not in spoken[1]:
                fail(f"Orca said the field «{label}» as {spoken}, wanted «{whole}» after its name")
    finally:
        orca.stop()


if __name__ == "__main__":
    sys.exit(ds.run(test))
