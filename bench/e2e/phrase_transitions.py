"""Phrase transitions: the silence inserted between contiguous clips while the program plays a
section of 50 clips of one file (tones of alternating pitch, 250 ms each) into PulseAudio.

Run (Debian's python3, a D-Bus session of its own):
    dbus-run-session -- /usr/bin/python3 bench/e2e/phrase_transitions.py --program build/parlavoz
Options: --quick (a section of 8 clips).
"""

import os
import statistics
import sys

from measure import accessible as ax, desktop_session as ds, quick, summary, tones

LENGTH = 0.25
PITCHES = [500, 630, 800, 1000]


def bench(desktop, rest):
    clips = 8 if quick(rest) else 50
    book = os.path.join(desktop.dir, "frases")
    (section,) = tones.write_tone_book(
        book, {"frases.wav": [(PITCHES[i % len(PITCHES)], LENGTH) for i in range(clips)]},
        [(1, "Frases", [("frases.wav", i) for i in range(clips)])])
    desktop.start_display()
    desktop.start_sound()
    recording = desktop.start_recording()
    clip = ax.field(ax.open_program(desktop, book), "Párrafo")
    ax.wait_text(clip, f"{clips} de {clips}", 40, "the last clip")
    ax.settle(1.0)
    desktop.stop_recording()
    desktop.stop_program()

    heard = tones.heard(tones.segments(tones.read_recording(recording), ds.SAMPLE_RATE))
    if len(heard) != clips:
        ds.fail(f"heard {len(heard)} tones, the section has {clips}: {tones.describe(heard)}")
    gaps = [max(0.0, b["start"] - a["end"]) for a, b in zip(heard, heard[1:])]
    errors = [abs((s["end"] - s["start"]) - LENGTH) for s in heard[1:-1]]
    print(f"inserted silence over {len(gaps)} transitions: " + summary(gaps))
    print(f"transitions with any silence: {sum(1 for g in gaps if g > 0.0005)}")
    print("clip length error (inner clips): " + summary(errors))
    print(f"median clip length {statistics.median(s['end'] - s['start'] for s in heard) * 1000:.1f} ms "
          f"(nominal {LENGTH * 1000:.0f} ms)")


if __name__ == "__main__":
    sys.exit(ds.run(bench))
