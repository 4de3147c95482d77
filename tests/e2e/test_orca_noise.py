"""What the real Orca says without the noise around it, read from its debug log: an
announcement is spoken as its bare text, with no role word before it, and shown in braille; a
read-only field reached with Tab says its value once, with nothing said selected, and nothing
unselected on leaving; a text typed in a field of the program's own dialog is read whole when
the focus comes back to it."""

import os
import subprocess
import sys

import pyatspi

import accessible as ax
import desktop_session as ds
import orca_session
import tones
from desktop_session import fail, log

FILES = {"tonos.wav": [(440, 20.0), (660, 20.0), (880, 20.0)]}
SECTIONS = [(1, "Primero", [("tonos.wav", 0), ("tonos.wav", 1)]), (1, "Segundo", [("tonos.wav", 2)])]
PAGES = [("1", 1, 1), ("2", 2, 1)]
# Spanish and English role and selection words, as Orca speaks them in either language.
NOISE = ("notificación", "notification", "seleccionado", "selected", "Texto no seleccionado", "Text unselected")
TYPED = "libros/mi-libro"


def braille(orca):
    with open(orca.log_path, encoding="utf-8", errors="replace") as f:
        return [line.split("BRAILLE LINE:", 1)[1] for line in f if "BRAILLE LINE:" in line]



def test(desktop, rest):
    book = os.path.join(desktop.dir, "libro")
    tones.write_tone_book(book, FILES, SECTIONS, PAGES)
    desktop.start_display()
    desktop.start_sound()
    orca = orca_session.Orca(desktop)
    try:
        start = orca.mark()
        window = ax.open_program(desktop, book)
        app = ax.application(desktop.app.pid)
        desktop.focus_window()
        orca.wait_spoken(start, lambda t: "Tonos de prueba" in t, 10, "Orca to announce the book")
        ax.settle(0.8)

        # An announcement: its text alone, and the same text in braille.
        shown = len(braille(orca))
        spoken = orca.answer("p")
        log(f"P: {spoken}")
        said = [t for t in spoken if "Párrafo 2 de 2" in t]
        if said != ["Párrafo 2 de 2."] and said != ["Párrafo 2 de 2"]:
            fail(f"P: wanted «Párrafo 2 de 2» alone, Orca said {spoken}")
        if not any("Párrafo 2 de 2" in line for line in braille(orca)[shown:]):
            fail(f"P: «Párrafo 2 de 2» was not shown in braille: {braille(orca)[shown:]}")

        # The read-only fields: each value once, nothing selected, nothing unselected on leaving.
        fields = {label: ax.text(ax.field(window, label)) for label in ("Título", "Párrafo", "Marcador")}
        seen = {}
        for _ in range(20):
            spoken = orca.answer("Tab")
            for label, value in fields.items():
                if any(t.startswith(label + ":") for t in spoken) and label not in seen:
                    seen[label] = spoken
            if len(seen) == len(fields):
                seen["leaving"] = orca.answer("Tab")
                break
        else:
            fail(f"Tab never reached every field of {list(fields)}: reached {list(seen)}")
        for label, spoken in seen.items():
            log(f"{label}: {spoken}")
            noisy = [t for t in spoken if any(word in t for word in NOISE)]
            if noisy:
                fail(f"«{label}»: Orca said {noisy} among {spoken}")
            if label in fields and sum(t.count(fields[label]) for t in spoken) != 1:
                fail(f"«{label}»: wanted its value «{fields[label]}» said once, Orca said {spoken}")

        # A text typed in the page dialog, read when the focus comes back to its field.
        desktop.focus_window()
        desktop.keys("ctrl+g")
        dialog = ax.find(app, "dialog", "Ir a la página", timeout=10)
        entry = ax.find(dialog, "text")
        orca.wait_spoken(start, lambda t: "Ir a la página" in t, 5, "Orca to present the page dialog")
        ds.wait_for(lambda: entry.getState().contains(pyatspi.STATE_FOCUSED), 5,
                    "the page field to have the focus")
        subprocess.run(["xdotool", "type", "--delay", "30", TYPED], env=desktop.env, check=True)
        ds.wait_for(lambda: ax.text(entry) == TYPED, 5, f"«{TYPED}» typed")
        ax.settle(0.5)
        orca.answer("Tab")
        spoken = orca.answer("shift+Tab")
        log(f"back to the page field: {spoken}")
        if not any(TYPED in t for t in spoken):
            fail(f"the typed «{TYPED}» was not read whole: Orca said {spoken}")
        desktop.keys("Escape")
        ds.wait_for(lambda: not ax.alert_windows(app), 5, "the page dialog to close")
    finally:
        orca.stop()


if __name__ == "__main__":
    sys.exit(ds.run(test))
