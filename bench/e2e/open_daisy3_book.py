"""A DAISY 3 book of 10,000 navPoints (100 SMIL files of 100 pars each) against a DAISY 2.02
book of 10,000 headings: the time from starting the program to its first sound, and the peak
memory while it plays.

Run (Debian's python3, a D-Bus session of its own):
    dbus-run-session -- /usr/bin/python3 bench/e2e/open_daisy3_book.py --program build/parlavoz
Options: --quick (one run each, books of 1,000 headings).
"""

import os
import sys
import tempfile
import time

from measure import desktop_session as ds, first_sound_after_start, quick, summary, tones
from open_large_book import peak_memory, write_book

PER_FILE = 100
LEVELS = [1, 2, 3, 3, 2, 3, 1, 2]


def write_daisy3_book(folder, count):
    os.makedirs(folder, exist_ok=True)
    tones.write_tone_file(os.path.join(folder, "tono.wav"), [(500, 0.5), (630, 0.5), (800, 0.5)])
    files = count // PER_FILE
    for f in range(files):
        pars = [f'<par id="p{f * PER_FILE + k}"><text src="b.xml#x"/>'
                f'<audio src="tono.wav" clipBegin="{k % 3 * 0.5:.1f}s" clipEnd="{k % 3 * 0.5 + 0.5:.1f}s"/></par>'
                for k in range(PER_FILE)]
        with open(os.path.join(folder, f"s{f:03d}.smil"), "w") as out:
            out.write("\n".join(['<?xml version="1.0"?>', '<smil><body><seq id="main">', *pars,
                                 "</seq></body></smil>", ""]))
    points, depth = [], 0
    for n in range(count):
        level = LEVELS[n % len(LEVELS)]
        while depth >= level:
            points.append("</navPoint>")
            depth -= 1
        while depth < level - 1:
            # A gap in the levels opens an empty point, so the nesting stays well formed.
            points.append(f'<navPoint id="g{n}_{depth}"><navLabel><text>-</text></navLabel>'
                          f'<content src="s{n // PER_FILE:03d}.smil#p{n}"/>')
            depth += 1
        points.append(f'<navPoint id="n{n}" playOrder="{n + 1}"><navLabel><text>Capítulo {n + 1}</text></navLabel>'
                      f'<content src="s{n // PER_FILE:03d}.smil#p{n}"/>')
        depth = level
    points += ["</navPoint>"] * depth
    with open(os.path.join(folder, "libro.ncx"), "w") as out:
        out.write("\n".join(['<?xml version="1.0"?>', '<ncx version="2005-1"><head/>',
                             f"<docTitle><text>{count} puntos</text></docTitle><navMap>", *points,
                             "</navMap></ncx>", ""]))
    items = "\n".join(f'<item id="s{f}" href="s{f:03d}.smil" media-type="application/smil"/>' for f in range(files))
    spine = "\n".join(f'<itemref idref="s{f}"/>' for f in range(files))
    with open(os.path.join(folder, "libro.opf"), "w") as out:
        out.write('<?xml version="1.0"?>\n<package unique-identifier="uid"><metadata><dc-metadata>'
                  f"<dc:Title>{count} puntos</dc:Title><dc:Identifier id=\"uid\">bench</dc:Identifier>"
                  "</dc-metadata></metadata>\n<manifest>\n"
                  '<item id="ncx" href="libro.ncx" media-type="application/x-dtbncx+xml"/>\n'
                  f"{items}\n</manifest>\n<spine>\n{spine}\n</spine></package>\n")


def bench(desktop, rest):
    points, runs = (1000, 1) if quick(rest) else (10000, 5)
    desktop.start_display()
    desktop.start_sound()
    books = {"DAISY 3": os.path.join(desktop.dir, "daisy3"), "DAISY 2.02": os.path.join(desktop.dir, "daisy202")}
    write_daisy3_book(books["DAISY 3"], points)
    write_book(books["DAISY 2.02"], points)
    times = {name: [] for name in books}
    peaks = {name: [] for name in books}
    # In turn, so that neither book has the warmer machine; each start with no stored place,
    # as each run stores the place it leaves.
    for run in range(runs):
        for name, book in books.items():
            desktop.env["XDG_CONFIG_HOME"] = tempfile.mkdtemp(prefix="config-", dir=desktop.dir)
            times[name].append(first_sound_after_start(desktop, book, f"run{run}"))
            desktop.env["XDG_CONFIG_HOME"] = tempfile.mkdtemp(prefix="config-", dir=desktop.dir)
            app = desktop.start_program(book)
            time.sleep(2.0)
            peaks[name].append(peak_memory(app.pid))
            desktop.stop_program()
    for name in books:
        print(f"{name}, {points:,} headings: start to first sound {summary(times[name])}; peak memory "
              f"{max(peaks[name]) / 2**20:.1f} MiB")


if __name__ == "__main__":
    sys.exit(ds.run(bench))
