"""Killed at once after a move: for each kind of move (clip, heading, bookmark, page, time,
a heading chosen in the tree, a clip that runs on by itself; paused and playing), the program
is killed with SIGKILL as soon as its field «Párrafo» shows the new clip. The store then names
that clip, and the next start without a folder resumes on it: the field shows it and, when the
reading plays, its tone is the first heard."""

import os
import signal
import sys
import threading
import time

import accessible as ax
import desktop_session as ds
import tones
from desktop_session import fail, log
from test_keys_memory import open_window
from test_navigation_sound import Ear, stored_values

# Every clip a tone of its own, far enough from its neighbours to be told apart.
TONES = [400, 470, 550, 650, 760, 900, 1060, 1250, 1470, 1730]
SECTIONS = [("Primero", [3.0, 2.6, 3.0]), ("Segundo", [2.8, 3.0, 2.6, 3.0]), ("Tercero", [3.0, 2.8, 3.0])]
# (label, section, clip): the second page begins inside the first heading, the third inside
# the second.
PAGES = [("1", 1, 1), ("2", 1, 3), ("3", 2, 3), ("4", 3, 2)]
SHORTEST_TONE = 0.15  # heard this long, a tone is the start's first (a round may pause it soon)
# How long the reading may have run between its start and the key of a move by time.
TIME_MOVE_DRIFT = 3.0


class ToneBook:
    """The book's clips: their places, their tones and where they lie in book time."""

    def __init__(self, folder):
        files = {"tonos.wav": []}
        sections = []
        self.clips = {}  # (section, clip) → (book time of its beginning, length, tone)
        t = 0.0
        for number, (title, lengths) in enumerate(SECTIONS, start=1):
            refs = []
            for k, seconds in enumerate(lengths, start=1):
                tone = TONES[len(files["tonos.wav"])]
                refs.append(("tonos.wav", len(files["tonos.wav"])))
                files["tonos.wav"].append((tone, seconds))
                self.clips[(number, k)] = (t, seconds, tone)
                t += seconds
            sections.append((1, title, refs))
        tones.write_tone_book(folder, files, sections, PAGES)

    def count(self, section):
        return len(SECTIONS[section - 1][1])

    def field_text(self, place):
        return f"{place[1]} de {self.count(place[0])}"

    def tone(self, place):
        return self.clips[place][2]

    def time_of(self, instant):
        """Book time of a stored instant "clip;count;section;ms"."""
        clip, _, section, ms = instant
        return self.clips[(section, clip)][0] + ms / 1000.0

    def clips_between(self, begin, end):
        return {place for place, (start, length, _) in self.clips.items()
                if start < end and start + length > max(begin, 0.0)}


def parse_instant(text):
    try:
        clip, count, section, ms = (int(part) for part in text.split(";"))
    except ValueError:
        return None
    return clip, count, section, ms


class Landing:
    """Where a move may land: one of the places (heading, clip) and, for a move by time, within
    a span of book time."""

    def __init__(self, places, span=None):
        self.places, self.span = set(places), span

    def accepts(self, book, instant):
        clip, _, section, _ = instant
        if (section, clip) not in self.places:
            return False
        return self.span is None or self.span[0] - 0.001 <= book.time_of(instant) <= self.span[1]

    def __str__(self):
        wanted = " or ".join(f"clip {c} of heading {s}" for s, c in sorted(self.places))
        return wanted + (f", {self.span[0]:.3f} to {self.span[1]:.3f} s into the book" if self.span else "")


# -- the moves ------------------------------------------------------------------------------
# Each returns the key of the move (None: the reading runs on by itself) after what has to come
# before it, and where it may land from the place resumed.

def step(key, to):
    return lambda run, here: (key, Landing({to(here)}))


def next_clip(here):
    return here[0], here[1] + 1


def previous_clip(here):
    return here[0], here[1] - 1


def by_time(key, seconds):
    def move(run, here):
        resumed = run.book.time_of(run.resumed_instant)
        span = (max(resumed + seconds, 0.0), max(resumed + seconds + TIME_MOVE_DRIFT, 0.0))
        return key, Landing(run.book.clips_between(*span), span)
    return move


def bookmark_then_m(run, here):
    """Ctrl+M one clip further on, back with Mayúscula+P, then M finds the bookmark."""
    run.key_and_wait("p", next_clip(here), "P before Ctrl+M")
    run.desktop.keys("ctrl+m")
    ds.wait_for(lambda: ax.alert_windows(run.app), 5, "the message box of Ctrl+M")
    run.desktop.keys("Return")
    ds.wait_for(lambda: not ax.alert_windows(run.app), 5, "the message box to close on Enter")
    run.desktop.focus_window()
    run.key_and_wait("shift+p", here, "Mayúscula+P after Ctrl+M")
    return "m", Landing({next_clip(here)})


def tree_down(run, here):
    ax.find(run.window, ax.TREES, "Estructura libro").queryComponent().grabFocus()
    ax.settle()
    return "Down", Landing({(here[0] + 1, 1)})


def previous_heading(run, here):
    # Inside a heading, Mayúscula+H may first go back to its own beginning.
    return "shift+h", Landing({(here[0], 1), (here[0] - 1, 1)})


def run_on(run, here):
    return None, Landing({next_clip(here)})


def run_on_into_next_heading(run, here):
    """P up to the heading's last clip, which then runs on into the next heading."""
    while here[1] < run.book.count(here[0]):
        here = next_clip(here)
        run.key_and_wait("p", here, "P to the heading's last clip")
    return None, Landing({(here[0] + 1, 1)})


# (what, playing, move); each round starts where the previous one was killed.
MOVES = [
    ("P paused", False, step("p", next_clip)),
    ("P playing", True, step("p", next_clip)),
    ("Mayúscula+P playing", True, step("shift+p", previous_clip)),
    ("H paused", False, step("h", lambda here: (here[0] + 1, 1))),
    ("M after Ctrl+M, paused", False, bookmark_then_m),
    ("Ctrl+AvPág playing", True, step("ctrl+Next", lambda here: (2, 3))),
    ("Ctrl+RePág paused", False, step("ctrl+Prior", lambda here: (1, 3))),
    ("Ctrl+Derecha paused", False, by_time("ctrl+Right", 10.0)),
    ("Ctrl+Izquierda playing", True, by_time("ctrl+Left", -10.0)),
    ("Abajo in the tree, playing", True, tree_down),
    ("run-on to the next clip", True, run_on),
    ("Mayúscula+H playing", True, previous_heading),
    ("run-on into the next heading", True, run_on_into_next_heading),
]


class Run:
    """The program of one round, the book and what the store and the ear tell."""

    def __init__(self, desktop, ear, book, reporter):
        self.desktop, self.ear, self.book, self.reporter = desktop, ear, book, reporter
        self.slowest_kill = 0.0

    def stored_instant(self):
        text = stored_values(self.reporter, self.desktop.env).get("UltimoInstante", "")
        return text, parse_instant(text)

    def start(self, place, what, *args):
        """Starts the program; it must show the place and, playing, sound its tone first."""
        mark = self.ear.mark()
        self.app, self.window, self.clip, _ = open_window(self.desktop, *args)
        ax.wait_text(self.clip, self.book.field_text(place), 20, f"the start after {what}")
        self.desktop.focus_window()
        if not self.playing():
            log(f"the start after {what} shows clip {place} paused")
            return
        seg = self.ear.first_tone(mark, f"the start after {what}", hold=SHORTEST_TONE)
        log(f"the start after {what}: field «{ax.text(self.clip)}», first tone {seg['frequency']:.0f} Hz")
        if not tones.same_frequency(seg["frequency"], self.book.tone(place)):
            fail(f"the start after {what} sounded {seg['frequency']:.0f} Hz first, wanted "
                 f"{self.book.tone(place)} Hz, the tone of clip {place[1]} of heading {place[0]}")

    def playing(self):
        buttons = {ax.name(n) for _, n in ax.walk(self.window, prune=ax.TREES) if ax.role(n) == "push button"}
        return "Pausa" in buttons

    def pause(self):
        self.desktop.keys("ctrl+p")
        ax.find(self.window, "push button", "Reproducir", timeout=5)

    def key_and_wait(self, key, place, what):
        self.desktop.keys(key)
        ax.wait_text(self.clip, self.book.field_text(place), 5, what)

    def kill_when_moved(self, key, what, timeout):
        """Presses the key (none: waits for the reading), and kills the program by its PID as
        soon as the field «Párrafo» changes; returns the text it changed to."""
        before = ax.text(self.clip)
        typist = threading.Thread(target=self.desktop.keys, args=(key,)) if key else None
        if typist:
            typist.start()
        deadline = time.monotonic() + timeout
        unchanged_at = time.monotonic()
        while True:
            shown = ax.text(self.clip)
            if shown != before:
                break
            unchanged_at = time.monotonic()
            if unchanged_at > deadline:
                fail(f"{what}: the field «Párrafo» still shows «{before}» after {timeout:.0f} s")
        os.kill(self.desktop.app.pid, signal.SIGKILL)
        # At most this long after the field changed.
        late = time.monotonic() - unchanged_at
        self.slowest_kill = max(self.slowest_kill, late)
        if typist:
            typist.join()
        self.desktop.wait_program_exit()
        log(f"{what}: «{before}» → «{shown}», killed within {late * 1000:.0f} ms of the change")
        return shown

    def round(self, what, playing, move, here):
        if not playing:
            self.pause()
        key, landing = move(self, here)
        # A run-on waits for a clip of up to 3 s to be heard to its end, on a machine that may be busy.
        shown = self.kill_when_moved(key, what, 10 if key else 8)
        text, instant = self.stored_instant()
        log(f"{what}: stored «{text}»")
        if instant is None or f"{instant[0]} de {instant[1]}" != shown:
            fail(f"{what}: the field showed «{shown}» when killed, "
                 f"the store holds UltimoInstante «{text}»")
        clip, _, section, _ = instant
        if not landing.accepts(self.book, instant):
            fail(f"{what} from clip {here[1]} of heading {here[0]}: stored «{text}», wanted {landing}")
        self.resumed_instant = instant
        return section, clip


def test(desktop, rest):
    reporter = rest[rest.index("--report") + 1]
    folder = os.path.join(desktop.dir, "tonos")
    book = ToneBook(folder)
    desktop.start_display()
    desktop.start_sound()
    run = Run(desktop, Ear(desktop.start_recording()), book, reporter)

    here = (1, 1)
    run.start(here, "opening the book", folder)
    for what, playing, move in MOVES:
        here = run.round(what, playing, move, here)
        run.start(here, what)
    desktop.stop_program()
    log(f"slowest kill after the field changed: {run.slowest_kill * 1000:.0f} ms")


if __name__ == "__main__":
    sys.exit(ds.run(test))
