"""Opening books of 10,000 and 100,000 headings with a stored place (clip 3 of the last
heading, at the moment it was left): the time from starting the program to the stored clip's first sound, and the peak
memory, next to the same figures for a book of 10 headings, whose difference is the cost of
the headings.

Run (Debian's python3, a D-Bus session of its own):
    dbus-run-session -- /usr/bin/python3 bench/e2e/open_large_book.py --program build/parlavoz
Options: --quick (one run each, books of 10 and 1,000 headings).
"""

import os
import statistics
import sys
import time

from measure import (SettingsSnapshot, accessible as ax, allow, desktop_session as ds, first_sound, quick,
                     sample_clock, summary, tones)

LEVELS = [1, 2, 3, 3, 2, 3, 1, 2]


def write_book(folder, headings):
    os.makedirs(folder, exist_ok=True)
    tones.write_tone_file(os.path.join(folder, "tono.wav"), [(500, 0.5), (630, 0.5), (800, 0.5), (1000, 0.5),
                                                             (1250, 3.0), (1600, 3.0), (2000, 3.0)])
    lines = []
    for n in range(1, headings + 1):
        level = LEVELS[(n - 1) % len(LEVELS)]
        clips = [(0.0, 0.5), (0.5, 1.0), (1.0, 1.5)] if n < headings else \
                [(0.0, 0.5), (2.0, 5.0), (5.0, 8.0), (8.0, 11.0), (0.5, 1.0)]
        audio = [f'<audio src="tono.wav" clip-begin="npt={b:.3f}s" clip-end="npt={e:.3f}s" id="a{n}_{k}"/>'
                 for k, (b, e) in enumerate(clips, start=1)]
        with open(os.path.join(folder, f"s{n:06d}.smil"), "w") as f:
            f.write("\n".join(["<smil>", "<body>", "<par>", f'<text src="ncc.html#h{n}" id="t{n}"/>', "<seq>",
                               *audio, "</seq>", "</par>", "</body>", "</smil>", ""]))
        lines.append(f'<h{level} id="h{n}"><a href="s{n:06d}.smil#t{n}">Cap&iacute;tulo {n}</a></h{level}>')
    with open(os.path.join(folder, "ncc.html"), "w") as f:
        f.write("\n".join(["<html>", "<head>", f'<meta name="dc:title" content="{headings} t&iacute;tulos"/>',
                           '<meta name="dc:creator" content="Parlavoz"/>', "</head>", "<body>", *lines,
                           "</body>", "</html>", ""]))


def peak_memory(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    return 0


def measure(desktop, headings, runs):
    book = os.path.join(desktop.dir, f"libro{headings}")
    write_book(book, headings)
    # Store clip 3 of the last heading: End selects it and plays it, two P step to clip 3, and
    # Salir stores the clip on show with the moment in it.
    desktop.start_program(book)
    window = ax.main_window(ax.application(desktop.app.pid), timeout=60)
    clip = ax.field(window, "Párrafo")
    ax.wait_text(clip, "1 de 3", 60, "the first heading to play")
    desktop.focus_window()
    desktop.keys("End")
    ax.wait_text(clip, "1 de 5", 10, "End to select the last heading")
    leave = ax.find(window, "menu item", "Salir")
    for wanted in ("2 de 5", "3 de 5"):
        desktop.keys("p")
        ax.wait_text(clip, wanted, 5, "P")
    ax.press(leave)
    desktop.wait_program_exit(60)
    stored = SettingsSnapshot(desktop, f"settings{headings}")

    times, peaks = [], []
    for run in range(runs):
        stored.restore()
        recording = desktop.start_recording(f"open{headings}_{run}.raw")
        time.sleep(0.2)
        started = time.monotonic()
        app = desktop.start_program(book)
        window = ax.main_window(ax.application(app.pid, timeout=60), timeout=60)
        ax.wait_text(ax.field(window, "Párrafo"), "3 de 5", 30, "the stored clip")
        time.sleep(0.5)
        peaks.append(peak_memory(app.pid))
        desktop.stop_program()
        stopped = desktop.stop_recording()
        samples = tones.read_recording(recording)
        index = first_sound(samples, threshold=1500)
        if index is None:
            ds.fail(f"{headings} headings, run {run + 1}: no sound recorded")
        times.append(sample_clock(samples, stopped, ds.SAMPLE_RATE)(index) - started)
        print(f"{headings} headings, run {run + 1}: stored clip heard after {times[-1] * 1000:.1f} ms, "
              f"peak memory {peaks[-1] / 2**20:.1f} MiB")
    return times, peaks


def bench(desktop, rest):
    sizes, runs = ((10, 1000), 1) if quick(rest) else ((10, 10000, 100000), 5)
    if not quick(rest):
        allow(600)
    desktop.start_display()
    desktop.start_sound()
    figures = {headings: measure(desktop, headings, runs) for headings in sizes}
    small_times = figures[10][0]
    for headings, (times, _) in figures.items():
        print(f"{headings:,} headings, start to the stored clip's sound: " + summary(times))
    for headings, (times, _) in figures.items():
        if headings != 10:
            print(f"cost of {headings:,} headings (difference of medians): "
                  f"{(statistics.median(times) - statistics.median(small_times)) * 1000:.1f} ms")
    print("peak memory: " + ", ".join(f"{headings:,} headings {statistics.median(peaks) / 2**20:.1f} MiB"
                                      for headings, (_, peaks) in figures.items()))


if __name__ == "__main__":
    sys.exit(ds.run(bench))
