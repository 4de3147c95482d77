"""The book's text view under a real window manager and the real Orca, read from its debug log:
with the view focused and the book playing, Orca's braille line shows each phrase as it is
read, and Orca speaks none of them over the book; paused, Orca reads the text by line, word
and character as in any text view, and Enter plays from the phrase under the caret; playing, a
line the listener moved to is not taken from them by the next phrase."""

import json
import os
import sys

import pyatspi

import accessible as ax
import desktop_session as ds
import orca_session
import tones
from desktop_session import fail, log

BOOK = "Tonos de prueba"
VIEW = "Texto del libro"
HEADINGS = ["Primero", "Segundo"]
# Each phrase begins with a word no other one holds, so that a phrase said is told by its word.
PHRASES = [["Alba canta junto al río", "Bruma cubre los montes", "Cielo gris de la tarde",
            "Duna blanca del desierto"],
           ["Eco lejano del valle", "Fuego lento en la casa", "Grano fino del molino", "Hoja seca del otoño"]]
CLIP_SECONDS = 1.5
FILES = {"tonos.wav": [(300 + 60 * i, CLIP_SECONDS) for i in range(8)]}
SECTIONS = [(1, title, [("tonos.wav", 4 * s + k) for k in range(4)]) for s, title in enumerate(HEADINGS)]
# The view's lines: each heading, then its phrases.
LINES = [line for title, texts in zip(HEADINGS, PHRASES) for line in [title, *texts]]
# Enough changes to cross from the first heading's part of the text into the second's.
CHANGES = 4


def first_word(phrase):
    return phrase.split()[0]


def phrase_at(title, clip):
    """The phrase of the clip at the heading and the field «Párrafo» («2 de 4») show."""
    return PHRASES[HEADINGS.index(title)][int(clip.split()[0]) - 1]


def braille(orca):
    with open(orca.log_path, encoding="utf-8", errors="replace") as f:
        return [line.split("BRAILLE LINE:", 1)[1].strip() for line in f if "BRAILLE LINE:" in line]


def spoken_phrases(spoken):
    return [t for t in spoken if any(first_word(p).lower() in t.lower() for texts in PHRASES for p in texts)]


def write_prefs(desktop):
    """Braille on (Orca's default too, set so that the test does not rest on it), nothing else
    changed; without a braille display Orca still logs each line it would show."""
    prefs = os.path.join(desktop.dir, "orca-prefs")
    os.makedirs(prefs, exist_ok=True)
    profile = ["Default", "default"]
    with open(os.path.join(prefs, "user-settings.conf"), "w") as f:
        json.dump({"general": {"enableBraille": True, "startingProfile": profile, "activeProfile": profile},
                   "profiles": {"default": {"profile": profile, "enableBraille": True}},
                   "pronunciations": {}, "keybindings": {}}, f)


def focused(node):
    try:
        return ax._fresh(node).getState().contains(pyatspi.STATE_FOCUSED)
    except Exception:
        return False


def heading(tree):
    """The heading selected in the structure tree: the one being read."""
    for _, node in ax.walk(tree):
        try:
            if ax.name(node) in HEADINGS and node.getState().contains(pyatspi.STATE_SELECTED):
                return ax.name(node)
        except Exception:
            continue
    return ""


def reading(tree, clip_field):
    return heading(tree), ax.text(clip_field)


def wait_button(window, name, what):
    ds.wait_for(lambda: any(ax.role(n) == "push button" and ax.name(n) == name
                            for _, n in ax.walk(window, prune=ax.TREES)), 5, what)



def test(desktop, rest):
    book = os.path.join(desktop.dir, "libro")
    tones.write_tone_book(book, FILES, SECTIONS, phrases=PHRASES)
    desktop.start_display()
    desktop.start_window_manager()
    desktop.start_sound()
    write_prefs(desktop)
    orca = orca_session.Orca(desktop)
    try:
        start = orca.mark()
        window = ax.open_program(desktop, book)
        orca.wait_spoken(start, lambda t: BOOK in t, 10, "Orca to announce the book")
        tree, clip_field = ax.find(window, ax.TREES), ax.field(window, "Párrafo")
        view = ax.find(window, "text", VIEW)
        ax.settle(1.0)
        log(f"at the start: {orca.spoken_since(start)}")

        # Paused, Tab to the text view.
        wait_button(window, "Pausa", "the book to play on opening")
        desktop.keys("ctrl+p")
        wait_button(window, "Reproducir", "the book to pause")
        for _ in range(10):
            if focused(view):
                break
            desktop.keys("Tab")
            ax.settle(0.5)
        else:
            fail("Tab never reached the text view")
        ax.settle(1.0)
        log(f"text view focused: {orca.spoken_since(start)}")

        # Playing: every phrase read is shown in braille, and none is spoken. The first is the
        # one the braille line showed when the key was pressed.
        mark = orca.mark()
        shown = max(0, len(braille(orca)) - 1)
        desktop.keys("ctrl+p")
        heard = []

        def advanced():
            now = reading(tree, clip_field)
            if not heard or heard[-1] != now:
                heard.append(now)
            return len(heard) > CHANGES
        ds.wait_for(advanced, CLIP_SECONDS * (CHANGES + 3), f"{CHANGES} clip changes", interval=0.05)
        ax.settle(0.8)
        read = [phrase_at(*place) for place in heard]
        lines = braille(orca)[shown:]
        spoken = orca.spoken_since(mark)
        log(f"read while playing: {read}")
        log(f"braille while playing: {lines}")
        log(f"spoken while playing: {spoken}")
        missing = [p for p in read if not any(p in line for line in lines)]
        if missing:
            fail(f"while playing, braille never showed {missing}: it showed {lines}")
        if spoken_phrases(spoken):
            fail(f"while playing, Orca spoke {spoken_phrases(spoken)} over the book: it said {spoken}")

        # Paused, the keys read the text as in any text view.
        desktop.keys("ctrl+p")
        wait_button(window, "Reproducir", "the book to pause")
        ax.settle(0.5)
        line = LINES.index(phrase_at(*reading(tree, clip_field)))
        # Back over the heading into the part before when there is a phrase there to end on.
        back = line >= 2 and LINES[line - 2] not in HEADINGS
        down, up = ("Up", "Down") if back else ("Down", "Up")
        step = -1 if back else 1
        for key, at in ((down, line + step), (down, line + 2 * step), (up, line + step), (down, line + 2 * step)):
            spoken = orca.answer(key, settle=0.6)
            log(f"{key}: {spoken}")
            if not any(LINES[at] in t for t in spoken):
                fail(f"paused, {key} did not read the line «{LINES[at]}»: Orca said {spoken}")
        target = LINES[line + 2 * step]
        spoken = orca.answer("Home", settle=0.6)
        log(f"Home: {spoken}")
        if not any(t.strip() == target[0] for t in spoken):
            fail(f"paused, Home did not read the character «{target[0]}» of «{target}»: Orca said {spoken}")

        # With Qt's words, Orca 43 says nothing for the first Ctrl+Right from a line's start (the
        # word it looks up ends before the space the caret passed); from the next on, it says
        # each word passed over.
        words = target.split()
        spoken = orca.answer("ctrl+Right", "ctrl+Right", settle=0.6)
        log(f"ctrl+Right twice: {spoken}")
        if not any(t.strip(" .") == words[1] for t in spoken):
            fail(f"paused, Ctrl+Right did not read the word «{words[1]}» of «{target}»: Orca said {spoken}")
        spoken = orca.answer("Right", settle=0.6)
        log(f"Right: {spoken}")
        if not any(t.strip() == words[2][1] for t in spoken):
            fail(f"paused, Right did not read the character «{words[2][1]}» of «{target}»: Orca said {spoken}")

        # Enter plays from the phrase under the caret.
        desktop.keys("Return")
        wait_button(window, "Pausa", "the book to play after Enter")
        title, clip = next((h, f"{k + 1} de {len(texts)}") for h, texts in zip(HEADINGS, PHRASES)
                           for k, p in enumerate(texts) if p == target)
        ds.wait_for(lambda: reading(tree, clip_field) == (title, clip), 5,
                    f"Enter to play from «{target}» ({title}, {clip})")

        # Playing, a line the listener moved to stays theirs: Orca reads their Down, and the
        # reading's next phrase, which would be taken for a move of theirs, moves no caret.
        spoken = orca.answer("Down", settle=0.6)
        log(f"Down while playing: {spoken}")
        mark = orca.mark()
        before = reading(tree, clip_field)
        ds.wait_for(lambda: reading(tree, clip_field) != before, CLIP_SECONDS * 3, "the next clip after Down",
                    interval=0.05)
        ax.settle(0.8)
        spoken = orca.spoken_since(mark)
        log(f"the next phrase after Down: {spoken}")
        if spoken_phrases(spoken):
            fail(f"after the listener's Down, Orca read the reading's next phrase aloud: it said {spoken}")
    finally:
        orca.stop()


if __name__ == "__main__":
    sys.exit(ds.run(test))
