"""How long the window keeps a screen reader waiting while damaged books play: the program
is started on a copy of the sample book with one kind of damage in its first audio file,
and the clip field is read over AT-SPI every 100 ms for a while. Each read waits for the UI
thread, so the longest read is the longest the window stopped answering. Also shown: what
the field and the play button said at the end, and whether a message box was up.

Run (Debian's python3, a D-Bus session of its own):
    dbus-run-session -- /usr/bin/python3 bench/e2e/window_answers.py --program build/parlavoz
Options: --seconds N (probe time per case, default 8), --case NAME (one case only).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from measure import ROOT, accessible as ax, desktop_session as ds, start_accessibility_bus

FIRST_AUDIO = "parte0.mp3"
FIRST_SMIL = "s001.smil"


def truncate(book):
    path = os.path.join(book, FIRST_AUDIO)
    with open(path, "r+b") as f:
        f.truncate(os.path.getsize(path) * 3 // 10)


def clip_past_end(book):
    path = os.path.join(book, FIRST_SMIL)
    with open(path) as f:
        smil = f.read()
    smil = re.sub(r'clip-begin="npt=[0-9.]+s" clip-end="npt=[0-9.]+s"',
                  'clip-begin="npt=100.000s" clip-end="npt=101.000s"', smil)
    with open(path, "w") as f:
        f.write(smil)


def empty_wav(book):
    os.remove(os.path.join(book, FIRST_AUDIO))
    header = (b"RIFF" + (36).to_bytes(4, "little") + b"WAVEfmt " + (16).to_bytes(4, "little") +
              (1).to_bytes(2, "little") + (1).to_bytes(2, "little") + (22050).to_bytes(4, "little") +
              (44100).to_bytes(4, "little") + (2).to_bytes(2, "little") + (16).to_bytes(2, "little") +
              b"data" + (0).to_bytes(4, "little"))
    with open(os.path.join(book, FIRST_AUDIO), "wb") as f:
        f.write(header)


def fifo(book):
    os.remove(os.path.join(book, FIRST_AUDIO))
    os.mkfifo(os.path.join(book, FIRST_AUDIO))


def folder(book):
    os.remove(os.path.join(book, FIRST_AUDIO))
    os.mkdir(os.path.join(book, FIRST_AUDIO))


def missing(book):
    os.remove(os.path.join(book, FIRST_AUDIO))


def garbage(book):
    with open(os.path.join(book, FIRST_AUDIO), "wb") as f:
        f.write(os.urandom(40000))


def every_audio_missing(book):
    for name in os.listdir(book):
        if name.endswith(".mp3"):
            os.remove(os.path.join(book, name))


def many_silent_headings(book):
    """100,000 headings whose clips name no sound, then one that plays: the reading passes
    over them from the start."""
    with open(os.path.join(book, "vacio.smil"), "w") as f:
        f.write('<smil>\n<body>\n<par>\n<text src="ncc.html#h1" id="t1"/>\n</par>\n</body>\n</smil>\n')
    headings = [f'<h1 id="h{n}"><a href="vacio.smil#t1">Mudo {n}</a></h1>' for n in range(1, 100001)]
    headings.append(f'<h1 id="h100001"><a href="{FIRST_SMIL}#t1">Con sonido</a></h1>')
    with open(os.path.join(book, "ncc.html"), "w") as f:
        f.write("\n".join(["<html>", "<head>", '<meta name="dc:title" content="Mudos"/>', "</head>", "<body>",
                           *headings, "</body>", "</html>", ""]))


CASES = [
    ("intact", lambda book: None),
    ("truncated MP3 (30 % left)", truncate),
    ("clips past the end of the file", clip_past_end),
    ("0-second WAV", empty_wav),
    ("FIFO in place of the MP3", fifo),
    ("folder in place of the MP3", folder),
    ("MP3 missing", missing),
    ("random bytes in place of the MP3", garbage),
    ("every MP3 missing", every_audio_missing),
    ("100,000 headings without sound before one with", many_silent_headings),
]


def probe(desktop, seconds):
    """The longest and the median read of the clip field over the time, and the last text;
    none when no window came up."""
    try:
        window = ax.main_window(ax.application(desktop.app.pid))
    except ds.TestFailure:
        return None
    clip_field = ax.field(window, "Párrafo")
    reads = []
    texts = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        began = time.monotonic()
        texts.append(ax.text(clip_field))
        reads.append(time.monotonic() - began)
        time.sleep(max(0.0, 0.1 - reads[-1]))
    play = next((ax.name(node) for _, node in ax.walk(window) if ax.role(node) == "push button"
                 and ax.name(node) in ("Reproducir", "Pausa")), "?")
    boxes = [ax.text(node) or ax.name(node) for node in ax.alert_windows(ax.application(desktop.app.pid))]
    reads.sort()
    return reads[-1], reads[len(reads) // 2], texts[-1], play, boxes


def bench(desktop, rest):
    seconds = float(rest[rest.index("--seconds") + 1]) if "--seconds" in rest else 8.0
    only = rest[rest.index("--case") + 1] if "--case" in rest else None
    subprocess.run(["bash", os.path.join(ROOT, "tools/sample_book/generate.sh"), desktop.dir], check=True,
                   stdout=subprocess.DEVNULL)
    desktop.start_display()
    desktop.start_sound()
    start_accessibility_bus(desktop)
    worst_damaged = 0.0
    for name, damage in CASES:
        if only is not None and only not in name:
            continue
        book = tempfile.mkdtemp(prefix="libro-", dir=desktop.dir)
        shutil.rmtree(book)
        shutil.copytree(os.path.join(desktop.dir, "libro"), book)
        damage(book)
        desktop.env["XDG_CONFIG_HOME"] = tempfile.mkdtemp(prefix="config-", dir=desktop.dir)
        desktop.start_program(book)
        began = time.monotonic()
        result = probe(desktop, seconds)
        ended = desktop.app.poll() is not None
        desktop.stop_program()
        if result is None:
            print(f"{name}: no window within {time.monotonic() - began:.0f} s", flush=True)
            worst_damaged = float("inf")
            continue
        worst, median, last, play, boxes = result
        if name != "intact":
            worst_damaged = max(worst_damaged, worst)
        print(f"{name}: longest read {worst * 1000:.0f} ms, median {median * 1000:.0f} ms; "
              f"field «{last}», button «{play}», message box {boxes or 'none'}"
              f"{', the program had ended' if ended else ''}", flush=True)
    print(f"longest read over the damaged books: {worst_damaged * 1000:.0f} ms")


if __name__ == "__main__":
    sys.exit(ds.run(bench))
