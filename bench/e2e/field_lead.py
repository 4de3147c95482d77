"""Field lead: how long before its phrase's tone is heard the field «Párrafo» shows the phrase,
with the recorder's latency (and so the sink's) at 10 ms, 200 ms and 1 s; 20 changes each on
a tone book whose every phrase has its own tone. A positive lead is a field ahead of the sound.
Field and sound are put on one clock as tests/e2e/test_heard_place.py does.

Run (Debian's python3, a D-Bus session of its own):
    dbus-run-session -- /usr/bin/python3 bench/e2e/field_lead.py --program build/parlavoz
Options: --quick (3 changes at each latency).
"""

import os
import shutil
import sys
import time

from measure import accessible as ax, allow, desktop_session as ds, quick, summary
from test_heard_place import LENGTH, Listener, field_changes, leads, write_book

LATENCIES_MS = (10, 200, 1000)


def bench(desktop, rest):
    changes = 3 if quick(rest) else 20
    allow(60 + len(LATENCIES_MS) * (changes * LENGTH + 20))
    book = os.path.join(desktop.dir, "frases")
    clips = write_book(book)
    desktop.start_display()
    desktop.start_sound()
    for latency_ms in LATENCIES_MS:
        # Each run from the book's start: no place stored by the run before.
        shutil.rmtree(desktop.config)
        os.makedirs(desktop.config)
        path = desktop.start_recording(f"latencia_{latency_ms}.raw", latency_ms=latency_ms)
        clock = ds.HeardClock(desktop, path, latency_ms / 1000)
        field = ax.field(ax.open_program(desktop, book), "Párrafo")
        ax.wait_text(field, f"1 de {len(clips)}", 20, "the first phrase")
        seen = field_changes(field, changes, changes * LENGTH + 10)
        time.sleep(2 * latency_ms / 1000 + 0.5)
        measured = leads(Listener(path, clock, clips), seen)
        clock.stop()
        desktop.stop_program()
        desktop.stop_recording()
        found = [lead for _, lead in measured if lead is not None]
        missing = len(measured) - len(found)
        if not found:
            ds.fail(f"{latency_ms} ms: no phrase's tone was heard")
        print(f"{latency_ms} ms output: field lead over the sound " + summary(found)
              + (f"; {missing} tones not heard" if missing else ""), flush=True)
        print(f"{latency_ms} ms output: worst lead {max(found, key=abs) * 1000:+.1f} ms", flush=True)


if __name__ == "__main__":
    sys.exit(ds.run(bench))
