"""What the real Orca says after each command, read from its debug log: the book on opening,
P and Mayúscula+P with the ends, Enter in the tree, ¿Dónde estoy?, the volume and speed keys,
a message box closing, M, pausing, Detener, the tree getting the focus back, the end of the
book, H, Mayúscula+H and L, two of the Navegar menu's moves by time and page, and a recent book with its folder. The reading's own clip steps are not said."""

import os
import sys

import accessible as ax
import desktop_session as ds
import orca_session
import tones
from desktop_session import fail, log

BOOK = "Tonos de prueba, de Parlavoz"
FILES = {"tonos.wav": [(440, 8.0), (660, 8.0), (880, 1.0)]}
SECTIONS = [(1, "Primero", [("tonos.wav", 0), ("tonos.wav", 1)]), (1, "Segundo", [("tonos.wav", 2)])]

# (keys, the text Orca must speak, what the step is)
STEPS = [
    (["p"], "Párrafo 2 de 2", "P"),
    (["p"], "Último párrafo", "P at the last clip"),
    (["shift+p"], "Párrafo 1 de 2", "Mayúscula+P"),
    (["shift+p"], "Primer párrafo", "Mayúscula+P at the first clip"),
    (["Return"], "Primero, nivel 1, párrafo 1 de 2", "Enter in the tree"),
    # The book lasts 17 s: its first minute of one.
    (["ctrl+d"], f"{BOOK}. Primero, nivel 1. Párrafo 1 de 2. Minuto 1 de 1. Sin marcadores", "Ctrl+D"),
    (["ctrl+Left"], "Principio del libro", "Ctrl+Left within the first 10 s"),
    (["ctrl+Page_Down"], "El libro no tiene páginas", "Ctrl+AvPág in a book without pages"),
    (["F9"], "Volumen \u22122 dB", "F9"),
    (["ctrl+F9"], "Volumen máximo", "Ctrl+F9"),
    (["F12"], "Velocidad 105 %", "F12"),
    (["ctrl+F12"], "Velocidad normal", "Ctrl+F12"),
]


def say(desktop, orca, keys, wanted, what, spoken_log):
    mark = orca.mark()
    desktop.keys(*keys)
    orca.wait_spoken(mark, lambda t: wanted in t, 5, f"Orca to say «{wanted}» after {what}")
    ax.settle(0.3)
    spoken = orca.spoken_since(mark)
    spoken_log.append((what, spoken))
    log(f"{what}: {spoken}")
    return spoken


def test(desktop, rest):
    book = os.path.join(desktop.dir, "libro")
    tones.write_tone_book(book, FILES, SECTIONS)
    desktop.start_display()
    desktop.start_sound()
    orca = orca_session.Orca(desktop)
    spoken_log = []
    try:
        start = orca.mark()
        window = ax.open_program(desktop, book)
        desktop.focus_window()
        orca.wait_book_announced(start, BOOK, "Primero", 10)
        log(f"start-up: {orca.spoken_since(start)}")

        for keys, wanted, what in STEPS:
            say(desktop, orca, keys, wanted, what, spoken_log)

        # Ctrl+M keeps its box; when it closes, the tree has the focus again and its heading is said.
        mark = orca.mark()
        desktop.keys("ctrl+m")
        orca.wait_spoken(mark, lambda t: "El marcador se ha definido" in t, 5, "Orca to read the bookmark's box")
        # No window manager gives the box the keyboard: its button is pressed as a screen reader would.
        mark = orca.mark()
        app = ax.application(desktop.app.pid)
        box = ds.wait_for(lambda: ax.alert_windows(app), 5, "the bookmark's box")[0]
        ax.press(next(node for _, node in ax.walk(box) if ax.role(node) == "push button"))
        # Nor the window back, as a desktop's would once the box is gone.
        ds.wait_for(lambda: not ax.alert_windows(app), 5, "the box to close")
        desktop.focus_window()
        orca.wait_spoken(mark, lambda t: "Primero, nivel 1" in t, 5, "Orca to say the heading after the box")
        spoken_log.append(("the box closing", orca.spoken_since(mark)))
        log(f"the box closing: {orca.spoken_since(mark)}")
        say(desktop, orca, ["m"], "Marcador 1 de 1", "M", spoken_log)
        say(desktop, orca, ["ctrl+p"], "Pausa", "Ctrl+P pausing", spoken_log)
        mark = orca.mark()
        desktop.keys("ctrl+p")
        ax.settle(0.5)
        if any(t.startswith("notification") for t in orca.spoken_since(mark)):
            fail(f"Ctrl+P playing again said {orca.spoken_since(mark)}")
        say(desktop, orca, ["ctrl+s"], "Detenido", "Detener", spoken_log)
        say(desktop, orca, ["Tab"], "Reproducir", "Tab away from the tree", spoken_log)
        say(desktop, orca, ["shift+Tab"], "Primero, nivel 1", "the tree getting the focus back", spoken_log)

        # Qt's own Open dialog speaks Spanish; cancelled, the reading is as it was.
        mark = orca.mark()
        desktop.keys("ctrl+a")
        dialog = ax.main_window(app, "Abrir libro", 10)
        orca.wait_spoken(mark, lambda t: "Abrir libro" in t, 5, "Orca to present the Open dialog")
        ax.settle(0.5)
        spoken_log.append(("Ctrl+A", orca.spoken_since(mark)))
        log(f"Ctrl+A: {orca.spoken_since(mark)}")
        for text in orca.spoken_since(mark):
            if any(word in text for word in ("Cancel ", "File name", "Files of type", "Look in")):
                fail(f"the Open dialog speaks English: {orca.spoken_since(mark)}")
        ax.press(ax.find(dialog, "push button", "Cancelar"))
        ds.wait_for(lambda: not any(ax.name(w) == "Abrir libro" for w in ax.alert_windows(app)), 5,
                    "the Open dialog to close")
        desktop.focus_window()

        # The last heading plays to the book's end, which is said; its clip steps are not.
        mark = orca.mark()
        desktop.keys("Down")
        orca.wait_spoken(mark, lambda t: "Segundo" in t, 5, "Orca to say the heading moved to")
        desktop.keys("ctrl+p")
        orca.wait_spoken(mark, lambda t: "Fin del libro" in t, 10, "Orca to say the end of the book")
        spoken = orca.spoken_since(mark)
        log(f"Down, Ctrl+P to the end of the book: {spoken}")
        if any(t.startswith("notification Párrafo") for t in spoken):
            fail(f"a clip step of the reading was said: {spoken}")

        # Headings by level, from the last heading, where the reading stopped. In the tree Orca
        # says the heading reached itself, and only it does.
        for keys, wanted, what in [(["shift+h"], "Primero", "Mayúscula+H"),
                                   (["h"], "Segundo", "H"),
                                   (["h"], "Último título de nivel 1", "H at the last heading"),
                                   (["l"], "Nivel 2", "L")]:
            spoken = say(desktop, orca, keys, wanted, what, spoken_log)
            if sum(wanted in t for t in spoken) != 1:
                fail(f"after {what} «{wanted}» was not said exactly once: {spoken}")

        # Archivo → Libros recientes: the book read, by its title and its folder.
        mark = orca.mark()
        desktop.keys("alt+a")
        orca.wait_spoken(mark, lambda t: "Abrir" in t, 5, "Orca to present the menu Archivo")
        desktop.keys("r")
        orca.wait_spoken(mark, lambda t: "Tonos de prueba" in t, 5, "Orca to say the recent book")
        ax.settle(0.5)
        spoken = orca.spoken_since(mark)
        spoken_log.append(("Alt+A, R", spoken))
        log(f"Alt+A, R: {spoken}")
        if not any(book in t for t in spoken):
            fail(f"the recent book's folder {book} was not said: {spoken}")
        desktop.keys("Escape", "Escape")
    finally:
        orca.stop()


if __name__ == "__main__":
    sys.exit(ds.run(test))
