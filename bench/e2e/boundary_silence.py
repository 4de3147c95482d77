"""Boundary silence: the silence inserted at each clip boundary of a tone book played straight
through, with the recorder's latency (and so the sink's) at 10 ms, 200 ms and 2 s; boundaries
of clips contiguous in one file, of two files, and of two places of one file that do not touch.
Measured to the sample (0.1 ms), as tests/e2e/test_gapless_latency.py does.

Run (Debian's python3, a D-Bus session of its own):
    dbus-run-session -- /usr/bin/python3 bench/e2e/boundary_silence.py --program build/parlavoz
Options: --quick (the book's boundaries once, in place of three times).
"""

import os
import sys

from measure import desktop_session as ds, quick, summary
from test_gapless_latency import LATENCIES_MS, boundaries, play_through, write_book


def bench(desktop, rest):
    book = os.path.join(desktop.dir, "tonos")
    clips = write_book(book, rounds=1 if quick(rest) else 3)
    desktop.start_display()
    desktop.start_sound()
    for latency_ms in LATENCIES_MS:
        samples, found, heard = play_through(desktop, book, clips, latency_ms)
        if heard is None:
            print(f"{latency_ms} ms: the tones were not heard in the book's order "
                  f"({len(found)} tones for {len(clips)} clips); no boundary measured", flush=True)
            continue
        measured = boundaries(samples, clips, heard)
        for kind in ("contiguous", "across files", "jump in the file"):
            gaps = [silence for k, silence, _ in measured if k == kind]
            print(f"{latency_ms} ms output, {kind}: inserted silence " + summary(gaps), flush=True)
        print(f"{latency_ms} ms output, every boundary: " + summary([s for _, s, _ in measured]), flush=True)


if __name__ == "__main__":
    sys.exit(ds.run(bench))
