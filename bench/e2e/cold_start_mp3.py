"""Cold start to sound: from starting the program on the Spanish MP3 sample book with an empty
settings store (so the book opens at its start) to the first audio sample at the PulseAudio
sink, 10 runs without the AT-SPI bus and 10 with it (bus launcher and registry daemon running
on the session bus, no screen reader attached).

Run (Debian's python3, a D-Bus session of its own):
    dbus-run-session -- /usr/bin/python3 bench/e2e/cold_start_mp3.py --program build/parlavoz
Another DAISY 2.02 book with MP3 audio, measured on a copy: --book FOLDER. --runs N (default
10); --quick: one run of each.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

from measure import ROOT, desktop_session as ds, first_sound_after_start, quick, summary
from startup_to_sound import leading_silence


def first_smil(book):
    """The SMIL file of the book's first heading, as its NCC links it."""
    ncc = next(name for name in os.listdir(book) if name.lower() == "ncc.html")
    with open(os.path.join(book, ncc), "rb") as f:
        link = re.search(rb'href="([^"#]+\.smil)', f.read(), re.IGNORECASE)
    if link is None:
        ds.fail(f"no SMIL link in {ncc}")
    return link.group(1).decode()


def cold_first_sound(desktop, book, name):
    """Seconds from starting the program with a new, empty settings store to its first sample."""
    desktop.env["XDG_CONFIG_HOME"] = tempfile.mkdtemp(prefix="config-", dir=desktop.dir)
    return first_sound_after_start(desktop, book, name)


def series(desktop, book, label, runs):
    latencies = []
    for run in range(runs):
        latency = cold_first_sound(desktop, book, f"{label}-{run + 1}")
        latencies.append(latency)
        print(f"{label}, run {run + 1}: first sound {latency * 1000:.1f} ms after start", flush=True)
    return latencies


def bench(desktop, rest):
    runs = 1 if quick(rest) else int(rest[rest.index("--runs") + 1]) if "--runs" in rest else 10
    if "--book" in rest:
        source = os.path.abspath(rest[rest.index("--book") + 1])
        described = source
        # A copy: measuring the clip writes its decoded sound beside the book.
        book = os.path.join(desktop.dir, "libro")
        shutil.copytree(source, book)
    else:
        subprocess.run(["bash", os.path.join(ROOT, "tools/sample_book/generate.sh"), desktop.dir], check=True,
                       stdout=subprocess.DEVNULL)
        book = os.path.join(desktop.dir, "libro")
        described = "the generated sample book (Spanish, MP3, tools/sample_book/generate.sh)"
    lead = leading_silence(book, first_smil(book), 1)
    print(f"book: {described}; a new settings store each run opens it at its first clip, whose own speech "
          f"starts {lead * 1000:.1f} ms into the clip")
    desktop.start_display(accessibility=False)
    desktop.start_sound()

    # The first start ever also builds GStreamer's plugin registry in the fresh home: shown, not counted.
    warm_up = cold_first_sound(desktop, book, "warm-up")
    print(f"warm-up (GStreamer registry built, not counted): first sound {warm_up * 1000:.1f} ms after start")

    # Without the bus first: a bus launcher once started leaves its address on the display.
    without_bus = series(desktop, book, "without the AT-SPI bus", runs)
    desktop.start_accessibility()
    with_bus = series(desktop, book, "with the AT-SPI bus", runs)
    print("cold start to first sound, without the AT-SPI bus: " + summary(without_bus))
    print("cold start to first sound, with the AT-SPI bus: " + summary(with_bus))


if __name__ == "__main__":
    sys.exit(ds.run(bench))
