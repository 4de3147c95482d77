"""What reading a book's times costs its first sound: a book of 1,000 headings, each its own
SMIL file of three 1 s clips, without ncc:totalTime (the times are read from every SMIL file
in the background) against the same book with it. Start-up to the first sample at the sink,
as startup_to_sound.py measures it, 10 runs of each taken in turn, each with no stored place;
then, read over AT-SPI, how long after the start the field «Tiempo» shows the book's length.

Run (Debian's python3, a D-Bus session of its own):
    dbus-run-session -- /usr/bin/python3 bench/e2e/untimed_book_to_sound.py --program build/parlavoz
Options: --runs N (default 10); --quick: one run of each on a book of 100 SMIL files.
"""

import os
import statistics
import sys
import tempfile
import time

from measure import accessible as ax, desktop_session as ds, first_sound_after_start, quick, summary, tones

CLIP_TONES = [(500, 1.0), (630, 1.0), (800, 1.0)]


def write_book(folder, headings, declared):
    total = headings * sum(seconds for _, seconds in CLIP_TONES)
    tones.write_tone_book(folder, {"tonos.wav": CLIP_TONES},
                          [(1, f"Capítulo {n}", [("tonos.wav", k) for k in range(len(CLIP_TONES))])
                           for n in range(1, headings + 1)],
                          total_time=total if declared else None)


def fresh_settings(desktop):
    desktop.env["XDG_CONFIG_HOME"] = tempfile.mkdtemp(prefix="config-", dir=desktop.dir)


def times_known_after(desktop, book):
    """Seconds from the start to the field «Tiempo» showing the book's length."""
    fresh_settings(desktop)
    started = time.monotonic()
    field = ax.field(ax.open_program(desktop, book), "Tiempo")
    ds.wait_for(lambda: " de " in ax.text(field), 60, "the book's times", interval=0.01)
    known = time.monotonic() - started
    desktop.stop_program()
    return known


def bench(desktop, rest):
    runs = 1 if quick(rest) else int(rest[rest.index("--runs") + 1]) if "--runs" in rest else 10
    headings, times_runs = (100, 1) if quick(rest) else (1000, 3)
    books = {"without ncc:totalTime": os.path.join(desktop.dir, "sin_tiempo"),
             "with ncc:totalTime": os.path.join(desktop.dir, "con_tiempo")}
    write_book(books["without ncc:totalTime"], headings, declared=False)
    write_book(books["with ncc:totalTime"], headings, declared=True)
    desktop.start_display()
    desktop.start_sound()

    latencies = {case: [] for case in books}
    for run in range(1, runs + 1):
        for case, book in books.items():
            fresh_settings(desktop)
            latencies[case].append(first_sound_after_start(desktop, book, f"run{run}"))
            print(f"run {run}, {case}: first sound {latencies[case][-1] * 1000:.1f} ms after start", flush=True)
    for case, values in latencies.items():
        print(f"{headings:,} SMIL files {case}, start-up to first sound: " + summary(values))
    cost = statistics.median(latencies["without ncc:totalTime"]) - statistics.median(latencies["with ncc:totalTime"])
    print(f"cost of reading the times (difference of medians): {cost * 1000:.1f} ms")

    for case, book in books.items():
        known = [times_known_after(desktop, book) for _ in range(times_runs)]
        print(f"{case}: the field «Tiempo» shows the length after " + summary(known))


if __name__ == "__main__":
    sys.exit(ds.run(bench))
