"""Moving by time and by printed page, heard: a tone book whose every page and every 10 s
of its timeline sound a tone of their own, over two audio files and three headings. After
each key of the menu Navegar the tone heard next is the one of the place moved to; past
either end the beep; the place left on Archivo → Salir is where the next start plays from,
to the millisecond."""

import json
import os
import subprocess
import sys
import time

import accessible as ax
import desktop_session as ds
import tones
from desktop_session import fail, log
from test_keys_memory import close_window

BLOCK = 10.0
# None near the beep's 880 Hz, and each far enough from the next to be told apart.
TONES = [400, 500, 620, 750, 1000, 1200, 1450, 1700]
BEEP = 880
A, B = "tonos_a.wav", "tonos_b.wav"
# (file, block, seconds) in book order. Block 3 changes file within its tone; the level 2
# heading begins and ends inside a block.
SECTIONS = [
    (1, "Primero", [(A, 0, 10), (A, 1, 4), (A, 1, 6), (A, 2, 4)]),
    (2, "Segundo", [(A, 2, 6), (A, 3, 6), (B, 3, 4), (B, 4, 5)]),
    (1, "Tercero", [(B, 4, 5), (B, 5, 10), (B, 6, 3), (B, 6, 7), (B, 7, 10)]),
]
TOTAL_TEXT = "0:01:20"

SHORTEST_TONE = 0.15  # shorter pieces are the beep over a tone, or the joins of a move
HOLD = 0.3            # of the new tone heard before the next key
LOOKBACK = 0.25
LENGTH_TOLERANCE = 0.040
# Sound of the place left still heard after the program read where it stood.
SKIP_TOLERANCE = 0.200
BEEP_AMPLITUDE = 0.1  # the beep plays at 0.35 of full scale


class ToneBook:
    """The book's clips in book time: each page begins a block."""

    def __init__(self, folder):
        files = {A: [], B: []}
        sections = []
        self.clips = {}  # (section, clip) → book time where the clip begins
        pages = []
        t = 0.0
        for number, (level, title, clips) in enumerate(SECTIONS, start=1):
            refs = []
            for k, (src, block, seconds) in enumerate(clips, start=1):
                refs.append((src, len(files[src])))
                files[src].append((TONES[block], seconds))
                self.clips[(number, k)] = t
                if t == block * BLOCK:
                    pages.append((str(block + 1), number, k))
                t += seconds
            sections.append((level, title, refs))
        self.total = t
        tones.write_tone_book(folder, files, sections, pages)

    def time_of(self, stored):
        """Book time of a stored instant "clip;count;section;ms"."""
        clip, _, section, ms = (int(part) for part in stored.split(";"))
        return self.clips[(section, clip)] + ms / 1000.0


def tone_at(seconds):
    return TONES[min(int(seconds // BLOCK), len(TONES) - 1)]


class Ear:
    """The recording of the sink, read while it grows; times are seconds into it."""

    def __init__(self, path):
        self.path = path

    def mark(self):
        return tones.recorded_samples(self.path)

    def since(self, mark):
        # From a little before the mark, so that the tone playing at the mark is long enough
        # to stay a tone of its own instead of being taken into the next.
        first = max(0, mark - int(LOOKBACK * ds.SAMPLE_RATE))
        samples = tones.read_recording_from(self.path, first)
        offset = first / ds.SAMPLE_RATE
        found = tones.heard(tones.segments(samples, ds.SAMPLE_RATE))
        for seg in found:
            seg["start"] += offset
            seg["end"] += offset
        return samples, found

    def wait(self, mark, pick, timeout, what):
        """Waits until pick(segments heard since the mark) gives something; returns it."""
        deadline = time.monotonic() + timeout
        while True:
            samples, found = self.since(mark)
            value = pick(found)
            if value:
                return value
            if time.monotonic() > deadline:
                fail(f"{what}: after {timeout:.0f} s the recording since the key holds "
                     f"{tones.describe(found) or 'silence'}")
            time.sleep(0.05)

    def first_tone(self, mark, what, hold=HOLD, timeout=10):
        """The first tone that begins after the mark, once heard for hold seconds (or ended)."""
        begin = mark / ds.SAMPLE_RATE + 0.002

        def pick(found):
            later = [s for s in found if s["start"] > begin]
            for seg in later:
                length = seg["end"] - seg["start"]
                if length >= hold or (seg is not found[-1] and length >= SHORTEST_TONE):
                    return seg
            return None
        return self.wait(mark, pick, timeout, what)

    def held(self, mark, frequency, seconds, what, timeout=10):
        """The first segment of the frequency since the mark, once heard for the seconds."""
        return self.wait(mark, lambda found: next((s for s in found if tones.same_frequency(s["frequency"], frequency)
                                                   and s["end"] - s["start"] >= seconds), None), timeout, what)

    def beeped(self, mark, seconds=1.0):
        samples = tones.read_recording_from(self.path, mark)
        window = 1764  # 40 ms: the 150 ms beep fills some windows whole
        end = min(len(samples), int(seconds * ds.SAMPLE_RATE)) - window
        return max((tones.amplitude_at(samples, ds.SAMPLE_RATE, i, window, BEEP)
                    for i in range(0, max(end, 0), 441)), default=0.0)


def stored_values(reporter, env):
    """The book's stored values by name, as the settings store holds them."""
    r = subprocess.run([reporter, "--settings"], env=env, capture_output=True, text=True)
    if r.returncode != 0:
        fail(f"parlavoz-report --settings failed: {r.stderr.strip()}")
    found = {}

    def visit(node):
        if isinstance(node, dict):
            if "name" in node and "data" in node:
                found.setdefault(str(node["name"]), str(node["data"]))
            for v in node.values():
                visit(v)
        elif isinstance(node, list):
            for v in node:
                visit(v)
    visit(json.loads(r.stdout))
    return found


class Session:
    """The running program, its window's fields and the recording."""

    def __init__(self, desktop, ear, book, reporter):
        self.desktop, self.ear, self.book, self.reporter = desktop, ear, book, reporter

    def open(self, *args):
        self.start_mark = self.ear.mark()
        self.desktop.start_program(*args)
        self.app = ax.application(self.desktop.app.pid)
        self.window = ax.main_window(self.app)
        self.page_field = ax.field(self.window, "Página")
        self.time_field = ax.field(self.window, "Tiempo")
        ds.wait_for(lambda: ax.text(self.time_field).endswith(" de " + TOTAL_TEXT), 20,
                    f"the field «Tiempo» to show the book's length {TOTAL_TEXT}")
        self.desktop.focus_window()

    def key(self, name):
        mark = self.ear.mark()
        self.desktop.keys(name)
        return mark

    def answer(self, shortcut, title, typed):
        """Opens a question with its key, types the answer and accepts it with Enter;
        returns the mark of Enter."""
        self.desktop.keys(shortcut)
        dialog = ax.find(self.app, "dialog", title, timeout=10)
        entry = ax.find(dialog, "text")
        subprocess.run(["xdotool", "type", "--delay", "30", typed], env=self.desktop.env, check=True)
        ds.wait_for(lambda: ax.text(entry) == typed, 5, f"«{typed}» typed in «{title}»")
        mark = self.key("Return")
        ds.wait_for(lambda: not ax.alert_windows(self.app), 5, f"«{title}» to close on Enter")
        self.desktop.focus_window()
        return mark

    def expect(self, mark, wanted, what, hold=HOLD):
        seg = self.ear.first_tone(mark, what, hold)
        log(f"{what}: {seg['frequency']:.0f} Hz from {seg['start']:.3f} s")
        if not tones.same_frequency(seg["frequency"], wanted):
            fail(f"{what}: the tone heard after the key is {seg['frequency']:.0f} Hz, "
                 f"wanted {wanted} Hz (block {TONES.index(wanted) + 1} of the book)")
        return seg

    def stored(self):
        return stored_values(self.reporter, self.desktop.env)


def expect_beep(session, mark, what):
    amplitude = session.ear.beeped(mark)
    log(f"{what}: the beep's {BEEP} Hz at {amplitude:.3f} of full scale")
    if amplitude < BEEP_AMPLITUDE:
        fail(f"{what}: no beep heard within 1 s of the key ({BEEP} Hz at {amplitude:.3f} of full scale)")


def first_run(session, folder):
    ear, book = session.ear, session.book
    session.open(folder)
    session.expect(session.start_mark, TONES[0], "the start")

    steps = [("ctrl+Right", 1, "Ctrl+Right from block 1"),
             ("ctrl+shift+Right", 7, "Ctrl+Shift+Right from block 2, over headings and files"),
             ("ctrl+Left", 6, "Ctrl+Left from block 8")]
    for key, block, what in steps:
        session.expect(session.key(key), TONES[block], what)

    for key, page, what in [("ctrl+Prior", 6, "Ctrl+PageUp from page 7"),
                            ("ctrl+Next", 7, "Ctrl+PageDown from page 6")]:
        session.expect(session.key(key), TONES[page - 1], what)
        ax.wait_text(session.page_field, f"{page} de 8", 5, f"the field «Página» after {what}")

    session.expect(session.answer("ctrl+g", "Ir a la página", "4"), TONES[3], "Ctrl+G 4")
    ax.wait_text(session.page_field, "4 de 8", 5, "the field «Página» after Ctrl+G 4")
    session.expect(session.key("ctrl+Left"), TONES[2], "Ctrl+Left from page 4, back into the first heading")

    # 0:00:37 lies in the second file, 3 s before block 5.
    mark = session.answer("ctrl+t", "Ir al tiempo", "0:00:37")
    landed = session.expect(mark, TONES[3], "Ctrl+T 0:00:37")
    # Heard a while, so that a skip counted from its clip's beginning lands elsewhere.
    fifth = ear.held(mark, TONES[4], 1.0, "block 5 after 0:00:37")
    length = fifth["start"] - landed["start"]
    log(f"0:00:37 to block 5 lasted {length * 1000:.1f} ms")
    if abs(length - 3.0) > LENGTH_TOLERANCE:
        fail(f"after Ctrl+T 0:00:37 block 4 was heard for {length * 1000:.1f} ms before block 5, "
             f"wanted 3000 ± {LENGTH_TOLERANCE * 1000:.0f} ms")

    session.expect(session.key("ctrl+Right"), TONES[5], "Ctrl+Right from block 5, into the third heading")
    # Where the skip began, as heard: block 5 from its beginning at 40 s until the move.
    cut = next(s for s in ear.since(mark)[1] if abs(s["start"] - fifth["start"]) < 0.005)
    left = 40.0 + cut["end"] - cut["start"]
    stored = session.stored().get("UltimoInstante", "")
    arrived = book.time_of(stored)
    log(f"Ctrl+Right left block 5 at {left:.3f} s (heard), stored «{stored}»: {arrived:.3f} s")
    if not -0.02 <= left - (arrived - 10.0) <= SKIP_TOLERANCE:
        fail(f"Ctrl+Right from {left:.3f} s (as heard) stored the place {arrived:.3f} s («{stored}»), "
             f"wanted 10 s further")

    mark = session.key("ctrl+shift+Left")
    session.expect(mark, TONES[0], "Ctrl+Shift+Left from block 6, back past the start")
    expect_beep(session, mark, "Ctrl+Shift+Left back past the start")
    stored = session.stored().get("UltimoInstante", "")
    if stored != "1;4;1;0":
        fail(f"back past the start stored the place «{stored}», wanted the book's beginning «1;4;1;0»")

    # Left in the clip of 63 to 70 s: a start at that clip's beginning would sound block 7 for 7 s.
    session.expect(session.answer("ctrl+t", "Ir al tiempo", "0:01:07"), TONES[6], "Ctrl+T 0:01:07")
    close_window(session.desktop, session.window)
    _, found = ear.since(session.start_mark)
    return [s for s in found if s["end"] - s["start"] >= SHORTEST_TONE][-1]


def second_run(session, last):
    book = session.book
    values = session.stored()
    instant, position = values.get("UltimoInstante", ""), values.get("UltimoParrafo", "")
    log(f"stored on Salir: UltimoParrafo «{position}», UltimoInstante «{instant}»")
    if instant.rsplit(";", 1)[0] != position:
        fail(f"the stored instant «{instant}» does not belong to the stored position «{position}»")
    left = book.time_of(instant)
    if not tones.same_frequency(last["frequency"], tone_at(left)):
        fail(f"the last tone heard before Salir was {last['frequency']:.0f} Hz, the stored place "
             f"{left:.3f} s sounds {tone_at(left)} Hz")

    session.open()
    resumed = session.expect(session.start_mark, tone_at(left), "the start without a folder")
    boundary = (left // BLOCK + 1) * BLOCK
    following = session.ear.held(session.start_mark, tone_at(boundary), HOLD, "the block after the resumed one", 15)
    length = following["start"] - resumed["start"]
    log(f"resumed at {left:.3f} s: {length * 1000:.1f} ms to the next block")
    if abs(length - (boundary - left)) > LENGTH_TOLERANCE:
        fail(f"resumed at the stored {left:.3f} s, the next block came after {length * 1000:.1f} ms, "
             f"wanted {(boundary - left) * 1000:.1f} ± {LENGTH_TOLERANCE * 1000:.0f} ms")

    mark = session.key("ctrl+Right")
    ax.find(session.window, "push button", "Reproducir", timeout=5)
    ds.wait_for(lambda: session.ear.mark() - mark > 1.2 * ds.SAMPLE_RATE, 10, "a second of the recording")
    _, found = session.ear.since(mark)
    after = [s for s in found if s["start"] > mark / ds.SAMPLE_RATE + 0.002
             and s["end"] - s["start"] >= SHORTEST_TONE and not tones.same_frequency(s["frequency"], BEEP)]
    if after:
        fail(f"after Ctrl+Right past the end the book still sounded: {tones.describe(after)}")
    expect_beep(session, mark, "Ctrl+Right past the end")
    close_window(session.desktop, session.window)


def test(desktop, rest):
    reporter = rest[rest.index("--report") + 1]
    folder = os.path.join(desktop.dir, "tonos")
    book = ToneBook(folder)
    desktop.start_display()
    desktop.start_sound()
    session = Session(desktop, Ear(desktop.start_recording()), book, reporter)
    last = first_run(session, folder)
    second_run(session, last)


if __name__ == "__main__":
    sys.exit(ds.run(test))
