"""The text view on books with a large full text: a DAISY 3 book of one 10 MB DTBook of
50,000 sentences and a DAISY 2.02 book of 500 tag-soup content files (bench/support/
text_books.py). For each, with the view shown and hidden (stores left by Salir on another book,
one after F8 hid the view, so that both ways start alike):
- start to the first sample at the sink, shown against hidden;
- start to the first phrase highlighted (the program's `phrase ... shown` log line, stamped
  when read from its stderr);
- peak memory (VmHWM) after 10 s of play, shown, hidden and on a copy of the book without
  its content files, which shows what the text adds;
- the highlight's move after each later clip change (the line's own figure), over every clip
  change of the runs;
- the longest the window kept a screen reader waiting while the text loaded: the clip field
  read over AT-SPI every 30 ms from the start until 2 s after the first highlight.

Run (Debian's python3, a D-Bus session of its own):
    dbus-run-session -- /usr/bin/python3 bench/e2e/text_view.py --program build/parlavoz
Options: --runs N (default 5); --quick: one run of each on books of a hundredth of the size,
playing 4 s.
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from measure import (ROOT, accessible as ax, allow, desktop_session as ds, first_sound, quick, sample_clock,
                     tones)
from open_large_book import peak_memory
from test_keys_memory import close_window
from test_navigation_sound import stored_values

sys.path.insert(0, os.path.join(ROOT, "bench", "support"))

import text_books  # noqa: E402

PHRASE_LINE = re.compile(rb"phrase (\S+) shown ([0-9.eE+-]+) ms after the clip change")
PROBE_INTERVAL = 0.03
AFTER_HIGHLIGHT = 2.0


class ProgramRun:
    """The program started on the book with its stderr read unbuffered in a thread: each
    highlight's line is kept with the moment it was read; everything it writes also goes to
    the desktop's program log."""

    def __init__(self, desktop, book):
        self.desktop = desktop
        self.phrases = []  # (read at, id, ms after the clip change)
        log = open(os.path.join(desktop.dir, "parlavoz.log"), "ab")
        desktop.program_log = log
        desktop.started = time.monotonic()
        self.started = desktop.started
        self.app = desktop._start("parlavoz", [desktop.program, book], stdout=log, stderr=subprocess.PIPE,
                                  bufsize=0)
        desktop.app = self.app
        self.reader = threading.Thread(target=self._read, args=(log,), daemon=True)
        self.reader.start()

    def _read(self, log):
        pending = b""
        fd = self.app.stderr.fileno()
        while True:
            chunk = os.read(fd, 65536)
            if not chunk:
                break
            read_at = time.monotonic()
            log.write(chunk)
            lines = (pending + chunk).split(b"\n")
            pending = lines.pop()
            for line in lines:
                match = PHRASE_LINE.search(line)
                if match:
                    self.phrases.append((read_at, match.group(1).decode(), float(match.group(2))))

    def first_highlight(self):
        """Seconds from the start to the first highlight's line, or None."""
        return self.phrases[0][0] - self.started if self.phrases else None

    def moves(self):
        """The figures of the highlights after the first, in ms."""
        return [ms for _, _, ms in self.phrases[1:]]

    def stop(self):
        self.desktop.stop_program()
        self.reader.join(10)


def new_store(desktop, from_snapshot=None):
    """Points the program at a settings store of its own: empty, or a copy of the snapshot."""
    config = tempfile.mkdtemp(prefix="config-", dir=desktop.dir)
    if from_snapshot:
        shutil.rmtree(config)
        shutil.copytree(from_snapshot, config)
    desktop.env["XDG_CONFIG_HOME"] = config
    return config


def prepared_store(desktop, book, hide):
    """A store left by the window closed with Salir on another book, with the view hidden
    first by F8 or not, so that both ways start from a store made alike (a new, empty store
    costs its creation at the start) and the measured books with no stored place; checked
    with parlavoz-report."""
    config = new_store(desktop)
    window = ax.open_program(desktop, book)
    ds.wait_for(lambda: ax.text(ax.field(window, "Párrafo")), 30, "the small book to show a clip")
    desktop.focus_window()
    if hide:
        desktop.keys("F8")
    time.sleep(0.5)
    close_window(desktop, window)
    reporter = os.path.join(os.path.dirname(desktop.program), "parlavoz-report")
    stored = {name.lower(): data for name, data in stored_values(reporter, desktop.env).items()}
    wanted = "0" if hide else None
    if stored.get("text shown") != wanted:
        ds.fail(f"Salir stored «Text Shown» as «{stored.get('text shown')}», wanted {wanted}")
    saved = os.path.join(desktop.dir, "hidden-settings" if hide else "shown-settings")
    shutil.copytree(config, saved)
    return saved


def without_text(book):
    """A copy of the book without its content files: it plays as before and shows no text, so
    its peak memory is the book's without the text's."""
    copy = book + "-sin-texto"
    shutil.copytree(book, copy, ignore=shutil.ignore_patterns("*.xml", "*.html"))
    if os.path.exists(os.path.join(book, "ncc.html")):
        shutil.copy(os.path.join(book, "ncc.html"), copy)
    return copy


def play_run(desktop, book, name, seconds):
    """First sound (s after the start), first highlight (s), peak memory after `seconds` of
    play (bytes) and the highlight moves (ms) of one start."""
    recording = desktop.start_recording(f"{name}.raw")
    time.sleep(0.2)
    run = ProgramRun(desktop, book)
    time.sleep(seconds)
    peak = peak_memory(run.app.pid)
    run.stop()
    stopped = desktop.stop_recording()
    samples = tones.read_recording(recording)
    os.remove(recording)
    index = first_sound(samples)
    if index is None:
        ds.fail(f"{name}: no sound recorded")
    sound = sample_clock(samples, stopped, ds.SAMPLE_RATE)(index) - run.started
    return sound, run.first_highlight(), peak, run.moves()


def probe_run(desktop, book, name):
    """The longest read of the clip field from the start until 2 s after the first highlight,
    and that highlight's time (s after the start)."""
    run = ProgramRun(desktop, book)
    window = ax.main_window(ax.application(run.app.pid))
    clip_field = ax.field(window, "Párrafo")
    longest = 0.0
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        began = time.monotonic()
        ax.text(clip_field)
        read = time.monotonic() - began
        longest = max(longest, read)
        if run.phrases and began > run.phrases[0][0] + AFTER_HIGHLIGHT:
            break
        time.sleep(max(0.0, PROBE_INTERVAL - read))
    highlight = run.first_highlight()
    run.stop()
    if highlight is None:
        ds.fail(f"{name}: no phrase highlighted within 60 s")
    return longest, highlight


def ms(value):
    return f"{value * 1000:.1f} ms"


def median_worst(values):
    return f"median {ms(statistics.median(values))}, worst {ms(max(values))} (n={len(values)})"


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(fraction * (len(ordered) - 1))))]


def measure(desktop, label, book, stores, runs, seconds, wanted_moves):
    shown = {"sound": [], "highlight": [], "peak": [], "moves": []}
    unshown = {"sound": [], "peak": []}
    bare = without_text(book)
    bare_peaks = []
    reads = []
    # In turn, so that neither way has the warmer machine.
    for run in range(runs):
        new_store(desktop, stores["shown"])
        sound, highlight, peak, moves = play_run(desktop, book, f"shown{run}", seconds)
        if highlight is None:
            ds.fail(f"{label}, run {run + 1}: no phrase highlighted with the view shown")
        if not moves:
            ds.fail(f"{label}, run {run + 1}: the highlight never moved in {seconds:g} s")
        for key, value in (("sound", sound), ("highlight", highlight), ("peak", peak)):
            shown[key].append(value)
        shown["moves"] += moves
        new_store(desktop, stores["hidden"])
        sound_hidden, _, peak_hidden, _ = play_run(desktop, book, f"hidden{run}", seconds)
        unshown["sound"].append(sound_hidden)
        unshown["peak"].append(peak_hidden)
        new_store(desktop)
        bare_peaks.append(play_run(desktop, bare, f"bare{run}", seconds)[2])
        new_store(desktop)
        longest, probe_highlight = probe_run(desktop, book, f"probe{run}")
        reads.append(longest)
        print(f"{label}, run {run + 1}: first sound {ms(sound)} shown, {ms(sound_hidden)} hidden; "
              f"first highlight {ms(highlight)}; peak memory {peak / 2**20:.1f} MiB shown, "
              f"{peak_hidden / 2**20:.1f} MiB hidden, {bare_peaks[-1] / 2**20:.1f} MiB without the text; "
              f"{len(moves)} highlight moves, worst {max(moves):.1f} ms; longest AT-SPI read {ms(longest)} "
              f"(first highlight {ms(probe_highlight)} while probed)", flush=True)

    moves = shown["moves"]
    if len(moves) < wanted_moves:
        ds.fail(f"{label}: {len(moves)} highlight moves over the runs, wanted {wanted_moves}")
    difference = statistics.median(shown["sound"]) - statistics.median(unshown["sound"])
    memory = (statistics.median(shown["peak"]) - statistics.median(unshown["peak"])) / 2**20
    text_memory = (statistics.median(shown["peak"]) - statistics.median(bare_peaks)) / 2**20
    print(f"{label}: start to first sound, view shown: {median_worst(shown['sound'])}")
    print(f"{label}: start to first sound, view hidden: {median_worst(unshown['sound'])}")
    print(f"{label}: shown minus hidden (medians): {ms(difference)} (aim: not above 0)")
    print(f"{label}: start to the first phrase highlighted: {median_worst(shown['highlight'])} (aim: 300 ms)")
    print(f"{label}: peak memory after {seconds:g} s of play: shown median "
          f"{statistics.median(shown['peak']) / 2**20:.1f} MiB, worst {max(shown['peak']) / 2**20:.1f} MiB; "
          f"hidden median {statistics.median(unshown['peak']) / 2**20:.1f} MiB, without the text "
          f"{statistics.median(bare_peaks) / 2**20:.1f} MiB; shown minus hidden {memory:.1f} MiB, "
          f"shown minus without the text {text_memory:.1f} MiB (aim: 80 MiB)")
    print(f"{label}: highlight move after a clip change: median {statistics.median(moves):.1f} ms, 95th "
          f"percentile {percentile(moves, 0.95):.1f} ms, worst {max(moves):.1f} ms over {len(moves)} clip "
          f"changes (aim: 50 ms at the 95th percentile)")
    print(f"{label}: longest AT-SPI read until 2 s after the first highlight: {median_worst(reads)} "
          f"(aim: 50 ms)")


def bench(desktop, rest):
    if quick(rest):
        runs, seconds, wanted_moves = 1, 4.0, 1
        sizes = (text_books.HEADINGS // 10, text_books.SENTENCES // 100)
        print(f"quick run: books of {sizes[0]} headings and {sizes[1]} sentences, {seconds:g} s of play")
    else:
        runs = int(rest[rest.index("--runs") + 1]) if "--runs" in rest else 5
        seconds, wanted_moves = 10.0, 20
        sizes = (text_books.HEADINGS, text_books.SENTENCES)
        allow(300 + runs * 2 * 60)
    desktop.env["QT_LOGGING_RULES"] = "parlavoz.text.debug=true"
    daisy3 = text_books.write_daisy3(os.path.join(desktop.dir, "daisy3"), *sizes)
    size = os.path.getsize(os.path.join(daisy3, "libro.xml"))
    books = {f"DAISY 3, one DTBook of {size / 2**20:.1f} MiB": daisy3,
             f"DAISY 2.02, {sizes[0]} content files":
                 text_books.write_daisy202(os.path.join(desktop.dir, "daisy202"), *sizes)}
    print(f"{sizes[1]:,} sentences under {sizes[0]} headings in each book")
    small = text_books.write_daisy3(os.path.join(desktop.dir, "pequeno"), 5, 20)
    desktop.start_display()
    desktop.start_sound()
    stores = {"shown": prepared_store(desktop, small, False), "hidden": prepared_store(desktop, small, True)}
    for label, book in books.items():
        measure(desktop, label, book, stores, runs, seconds, wanted_moves)


if __name__ == "__main__":
    sys.exit(ds.run(bench))
