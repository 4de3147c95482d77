"""The sleep timer's question under a real window manager and the real Orca, read from its
debug log: the current choice is said as the dialog opens, every arrow press says the choice
it reaches, once, and the choice taken is the one the timer then holds, said again as the
current one when the dialog opens next."""

import os
import sys

import accessible as ax
import desktop_session as ds
import orca_session
import tones
from desktop_session import fail, log

BOOK = "Tonos de prueba, de Parlavoz"
FILES = {"tonos.wav": [(440, 60.0), (660, 60.0)]}
SECTIONS = [(1, "Primero", [("tonos.wav", 0)]), (1, "Segundo", [("tonos.wav", 1)])]
TITLE = "Temporizador de apagado"
OFF = "Desactivado"
AT_HEADING_END = "Al final de este título"

# From «Desactivado», the last choice: (key, the choice Orca must say).
ARROWS = [
    ("Up", AT_HEADING_END),
    ("Up", "90 minutos"),
    ("Up", "60 minutos"),
    ("Up", "45 minutos"),
    ("Up", "30 minutos"),
    ("Up", "15 minutos"),
    ("Down", "30 minutos"),
    ("End", OFF),
    ("Home", "15 minutos"),
    ("End", OFF),
    ("Up", AT_HEADING_END),
]


def said(text, wanted):
    """Orca ends an item's name with a full stop."""
    return text.rstrip(". ") == wanted


def open_timer(desktop, orca, app, current, heard):
    mark = orca.mark()
    desktop.keys("ctrl+shift+t")
    orca.wait_spoken(mark, lambda t: TITLE in t, 10, "Orca to announce the sleep timer's dialog")
    ds.wait_for(lambda: ax.alert_windows(app), 5, "the sleep timer's dialog")
    orca.wait_spoken(mark, lambda t: said(t, current), 5, f"Orca to say the current choice «{current}» on opening")
    ax.settle(0.8)
    spoken = orca.spoken_since(mark)
    heard.append(("opening", spoken))
    log(f"opening: {spoken}")
    if sum(said(t, current) for t in spoken) != 1:
        fail(f"the current choice «{current}» was not said once on opening: {spoken}")


def test(desktop, rest):
    book = os.path.join(desktop.dir, "libro")
    tones.write_tone_book(book, FILES, SECTIONS)
    desktop.start_display()
    desktop.start_window_manager()
    desktop.start_sound()
    orca = orca_session.Orca(desktop)
    heard = []
    try:
        start = orca.mark()
        ax.open_program(desktop, book)
        app = ax.application(desktop.app.pid)
        orca.wait_spoken(start, lambda t: BOOK in t, 10, "Orca to announce the book")

        open_timer(desktop, orca, app, OFF, heard)
        for key, wanted in ARROWS:
            mark = orca.mark()
            desktop.keys(key)
            orca.wait_spoken(mark, lambda t: said(t, wanted), 5, f"Orca to say «{wanted}» after {key}")
            ax.settle(0.4)
            spoken = orca.spoken_since(mark)
            heard.append((key, spoken))
            log(f"{key}: {spoken}")
            if sum(said(t, wanted) for t in spoken) != 1:
                fail(f"{key} did not say «{wanted}» once: {spoken}")

        # Enter takes the choice; the timer holds it, and the next opening starts on it.
        mark = orca.mark()
        desktop.keys("Return")
        ds.wait_for(lambda: not ax.alert_windows(app), 5, "the dialog to close")
        orca.wait_spoken(mark, lambda t: "al final de este título" in t, 10, "Orca to say the timer set")
        heard.append(("Enter", orca.spoken_since(mark)))
        log(f"Enter: {orca.spoken_since(mark)}")
        open_timer(desktop, orca, app, AT_HEADING_END, heard)
        desktop.keys("Escape")
        ds.wait_for(lambda: not ax.alert_windows(app), 5, "the dialog to close")
        log(f"characters spoken in the dialog: {sum(len(t) for _, texts in heard for t in texts)}")
    finally:
        orca.stop()


if __name__ == "__main__":
    sys.exit(ds.run(test))
