"""How long the window keeps a screen reader waiting while damaged books play and while large
books open: the program is started on a copy of the sample book with one kind of damage in its
first audio file, or on a large book or zip, and the clip field is read over AT-SPI every 100 ms
for a while. Each read waits for the UI thread, so the longest read is the longest the window
stopped answering. Also shown: when the field first showed a clip (the book open), what the
field and the play button said at the end, and whether a message box was up.

Run (Debian's python3, a D-Bus session of its own):
    dbus-run-session -- /usr/bin/python3 bench/e2e/window_answers.py --program build/parlavoz
Options: --seconds N (probe time per case, default 8; the large cases take at least 20),
--case NAME (the cases whose name holds it), --large-zip-mb N (the large zip's size, default 1900),
--quick (each damaged book probed for 1 s, the large ones, a hundredth of their size, until they
show a clip). A case that brings up no window, or in the quick run a large book that does not
open, fails the run once every case was probed.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

from measure import ROOT, accessible as ax, allow, desktop_session as ds, quick

FIRST_AUDIO = "parte0.mp3"
FIRST_SMIL = "s001.smil"
# The large books' counts are divided by it: 100 in the quick run.
SHRINK = 1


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
    count = 100000 // SHRINK
    with open(os.path.join(book, "vacio.smil"), "w") as f:
        f.write('<smil>\n<body>\n<par>\n<text src="ncc.html#h1" id="t1"/>\n</par>\n</body>\n</smil>\n')
    headings = [f'<h1 id="h{n}"><a href="vacio.smil#t1">Mudo {n}</a></h1>' for n in range(1, count + 1)]
    headings.append(f'<h1 id="h{count + 1}"><a href="{FIRST_SMIL}#t1">Con sonido</a></h1>')
    with open(os.path.join(book, "ncc.html"), "w") as f:
        f.write("\n".join(["<html>", "<head>", '<meta name="dc:title" content="Mudos"/>', "</head>", "<body>",
                           *headings, "</body>", "</html>", ""]))


def zip_book(book, path, extra=()):
    """The book's files at the zip's root, then the extra (name, bytes or a writer) entries, stored."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED, allowZip64=True) as z:
        for name in sorted(os.listdir(book)):
            z.write(os.path.join(book, name), name)
        for name, data in extra:
            if callable(data):
                with z.open(name, "w", force_zip64=True) as out:
                    data(out)
            else:
                z.writestr(name, data)
    return path


def many_entries_zip(book):
    """The sample book zipped with 100,000 small files beside it."""
    return zip_book(book, book + ".zip", ((f"extra/{n:06d}.txt", "x") for n in range(100000 // SHRINK)))


LARGE_ZIP_MB = 1900


def large_zip(book):
    """The sample book zipped with one stored file of LARGE_ZIP_MB megabytes."""
    block = os.urandom(1 << 20)

    def write(out):
        for _ in range(LARGE_ZIP_MB):
            out.write(block)
    return zip_book(book, book + ".zip", [("extra/grande.bin", write)])


def large_spine(book):
    """A DAISY 3 book whose package lists 200,000 spine items (all of one SMIL file)."""
    for name in os.listdir(book):
        if name.endswith(".html") or name.endswith(".smil"):
            os.remove(os.path.join(book, name))
    with open(os.path.join(book, "s.smil"), "w") as f:
        f.write('<?xml version="1.0"?>\n<smil><body><seq id="main"><par id="p1"><text src="b.xml#x"/>'
                f'<audio src="{FIRST_AUDIO}" clipBegin="0s" clipEnd="2s"/></par></seq></body></smil>\n')
    with open(os.path.join(book, "libro.ncx"), "w") as f:
        f.write('<?xml version="1.0"?>\n<ncx version="2005-1"><head/><docTitle><text>Lomo</text></docTitle>'
                '<navMap><navPoint id="n1" playOrder="1"><navLabel><text>Uno</text></navLabel>'
                '<content src="s.smil#p1"/></navPoint></navMap></ncx>\n')
    count = 200000 // SHRINK
    items = "\n".join(f'<item id="s{n}" href="s.smil" media-type="application/smil"/>' for n in range(count))
    spine = "\n".join(f'<itemref idref="s{n}"/>' for n in range(count))
    with open(os.path.join(book, "libro.opf"), "w") as f:
        f.write('<?xml version="1.0"?>\n<package unique-identifier="uid"><metadata><dc-metadata>'
                '<dc:Title>Lomo</dc:Title><dc:Identifier id="uid">bench</dc:Identifier></dc-metadata></metadata>\n'
                '<manifest>\n<item id="ncx" href="libro.ncx" media-type="application/x-dtbncx+xml"/>\n'
                f"{items}\n</manifest>\n<spine>\n{spine}\n</spine></package>\n")


def headings_in_one_smil(book):
    """100,000 headings, each the start of one par of a single SMIL file."""
    count = 100000 // SHRINK
    pars = [f'<par id="t{n}"><text src="ncc.html#h{n}"/><audio src="{FIRST_AUDIO}" clip-begin="npt=0.000s" '
            f'clip-end="npt=1.000s" id="a{n}"/></par>' for n in range(1, count + 1)]
    with open(os.path.join(book, "uno.smil"), "w") as f:
        f.write("\n".join(["<smil>", "<body>", "<seq>", *pars, "</seq>", "</body>", "</smil>", ""]))
    headings = [f'<h1 id="h{n}"><a href="uno.smil#t{n}">Parte {n}</a></h1>' for n in range(1, count + 1)]
    with open(os.path.join(book, "ncc.html"), "w") as f:
        f.write("\n".join(["<html>", "<head>", '<meta name="dc:title" content="Uno"/>', "</head>", "<body>",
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

# Opened, not damaged: the window must answer while they open. Each returns what the program
# is started on; a list gives books opened first, each until it shows, as earlier sessions.
LARGE_CASES = [
    ("zip of 100,000 entries", many_entries_zip),
    ("large stored zip", large_zip),
    ("package of 200,000 spine items", lambda book: (large_spine(book), book)[1]),
    ("100,000 headings in one SMIL", lambda book: (headings_in_one_smil(book), book)[1]),
    ("small cached zip beside a cached zip of 100,000 entries",
     lambda book: [many_entries_zip(book), zip_book(book, book + "-pequeno.zip"),
                   zip_book(book, book + "-pequeno.zip")]),
]


def probe(desktop, seconds, until_open=False):
    """The longest and the median read of the clip field over the time (or until the field
    shows a clip, when told), the last text, when the field first showed one and the longest
    read until then (while the book opened); none when no window came up."""
    try:
        window = ax.main_window(ax.application(desktop.app.pid))
    except ds.TestFailure:
        return None
    clip_field = ax.field(window, "Párrafo")
    reads = []
    texts = []
    opened = None
    while_opening = None
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        began = time.monotonic()
        texts.append(ax.text(clip_field))
        reads.append(time.monotonic() - began)
        if opened is None and texts[-1]:
            opened = time.monotonic() - desktop.started
            while_opening = max(reads)
            if until_open:
                break
        time.sleep(max(0.0, 0.1 - reads[-1]))
    play = next((ax.name(node) for _, node in ax.walk(window) if ax.role(node) == "push button"
                 and ax.name(node) in ("Reproducir", "Pausa")), "?")
    boxes = [ax.text(node) or ax.name(node) for node in ax.alert_windows(ax.application(desktop.app.pid))]
    reads.sort()
    return reads[-1], reads[len(reads) // 2], texts[-1], play, boxes, opened, while_opening


def open_until_shown(desktop, path, timeout=120):
    """Starts the program on the path and ends it once the book shows a clip."""
    desktop.start_program(path)
    window = ax.main_window(ax.application(desktop.app.pid), timeout=timeout)
    clip_field = ax.field(window, "Párrafo")
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and not ax.text(clip_field):
        time.sleep(0.2)
    desktop.stop_program()


def bench(desktop, rest):
    global LARGE_ZIP_MB, SHRINK
    seconds = float(rest[rest.index("--seconds") + 1]) if "--seconds" in rest else 8.0
    if quick(rest):
        seconds, SHRINK = 1.0, 100
        LARGE_ZIP_MB //= SHRINK
        print("quick run: the large books hold a hundredth of the counts their names give")
    only = rest[rest.index("--case") + 1] if "--case" in rest else None
    if "--large-zip-mb" in rest:
        LARGE_ZIP_MB = int(rest[rest.index("--large-zip-mb") + 1])
    subprocess.run(["bash", os.path.join(ROOT, "tools/sample_book/generate.sh"), desktop.dir], check=True,
                   stdout=subprocess.DEVNULL)
    desktop.start_display()
    desktop.start_sound()
    worst_damaged = 0.0
    worst_large = 0.0
    unmeasured = []
    cases = [(n, d, False) for n, d in CASES] + [(n, d, True) for n, d in LARGE_CASES]
    cases = [case for case in cases if only is None or only in case[0]]
    if not quick(rest):
        # A minute for each case to be written, started and stopped, besides its probe.
        allow(60 + sum(60 + (max(seconds, 20.0) if large else seconds) for _, _, large in cases))
    for name, damage, large in cases:
        book = tempfile.mkdtemp(prefix="libro-", dir=desktop.dir)
        shutil.rmtree(book)
        shutil.copytree(os.path.join(desktop.dir, "libro"), book)
        start = damage(book) or book
        desktop.env["XDG_CONFIG_HOME"] = tempfile.mkdtemp(prefix="config-", dir=desktop.dir)
        desktop.env["XDG_CACHE_HOME"] = tempfile.mkdtemp(prefix="cache-", dir=desktop.dir)
        if isinstance(start, list):
            for earlier in start[:-1]:
                open_until_shown(desktop, earlier)
            start = start[-1]
        desktop.start_program(start)
        began = time.monotonic()
        result = probe(desktop, max(seconds, 20.0) if large else seconds, until_open=large and quick(rest))
        ended = desktop.app.poll() is not None
        desktop.stop_program()
        if result is None:
            print(f"{name}: no window within {time.monotonic() - began:.0f} s", flush=True)
            worst_damaged = float("inf")
            unmeasured.append(f"{name} (no window)")
            continue
        worst, median, last, play, boxes, opened, while_opening = result
        if large and opened is None and quick(rest):
            unmeasured.append(f"{name} (not open)")
        if large:
            worst_large = max(worst_large, while_opening if while_opening is not None else worst)
        elif name != "intact":
            worst_damaged = max(worst_damaged, worst)
        shown = (f"open after {opened:.1f} s (longest read until then {while_opening * 1000:.0f} ms)"
                 if opened is not None else "not open by the end")
        print(f"{name}: longest read {worst * 1000:.0f} ms, median {median * 1000:.0f} ms, {shown}; "
              f"field «{last}», button «{play}», message box {boxes or 'none'}"
              f"{', the program had ended' if ended else ''}", flush=True)
    print(f"longest read over the damaged books: {worst_damaged * 1000:.0f} ms")
    print(f"longest read while the large books opened: {worst_large * 1000:.0f} ms")
    if unmeasured:
        ds.fail("not measured: " + ", ".join(unmeasured))


if __name__ == "__main__":
    sys.exit(ds.run(bench))
