"""Skip to sound: from Ctrl+Right (10 s on) to the first sample of the place skipped to at
the sink, 10 skips within one audio file and 10 from one file into the next.

The book's first heading is one file of 10 s tones of alternating pitch, in clips of 10 s;
its second heading is a file of 10 s for each clip, alternating too, so every skip turns the
tone and the new tone's first sample is the sound of the new place. The keys go through
XTest, timed when the X server has taken them.

Run (Debian's python3, a D-Bus session of its own):
    dbus-run-session -- /usr/bin/python3 bench/e2e/skip_to_sound.py --program build/parlavoz
Options: --quick (2 skips of each kind).
"""

import os
import sys
import time

from measure import accessible as ax, desktop_session as ds, quick, summary, tones
from tone_onsets import Recording
from xtest_keys import Keyboard

BLOCK = 10.0
PITCHES = [500, 700]
# Each skip lands this long after the one before; the block count leaves room for the drift.
DWELL = 0.7


def write_book(folder, blocks):
    within = [(PITCHES[i % 2], BLOCK) for i in range(blocks)]
    files = {"uno.wav": within}
    across = []
    for i in range(blocks):
        files[f"parte{i:02d}.wav"] = [(PITCHES[i % 2], BLOCK)]
        across.append((f"parte{i:02d}.wav", 0))
    tones.write_tone_book(folder, files, [(1, "En un archivo", [("uno.wav", i) for i in range(blocks)]),
                                          (1, "Entre archivos", across)])


def skips(desktop, keyboard, clip_field, case, runs):
    """RUNS skips; returns [(pressed, pitch expected after it)]."""
    pressed = []
    pitch = 0
    for run in range(runs):
        time.sleep(DWELL)
        pitch = 1 - pitch
        pressed.append((keyboard.press("Control_L", "Right"), PITCHES[pitch]))
    time.sleep(DWELL)
    print(f"{case}: {runs} skips done, the clip field shows «{ax.text(clip_field)}»", flush=True)
    return pressed


def bench(desktop, rest):
    runs = 2 if quick(rest) else 10
    blocks = runs + 2
    book = os.path.join(desktop.dir, "saltos")
    write_book(book, blocks)
    desktop.start_display()
    desktop.start_sound()
    recording = desktop.start_recording()
    window = ax.open_program(desktop, book)
    clip_field = ax.field(window, "Párrafo")
    ax.wait_text(clip_field, f"1 de {blocks}", 20, "the first clip")
    desktop.focus_window()
    keyboard = Keyboard(desktop.env["DISPLAY"])

    within = skips(desktop, keyboard, clip_field, "within one file", runs)
    # H: the next heading, the one of a file for each clip.
    desktop.keys("h")
    ax.wait_text(clip_field, f"1 de {blocks}", 10, "H to the second heading")
    across = skips(desktop, keyboard, clip_field, "from file to file", runs)
    keyboard.close()
    stopped = desktop.stop_recording()
    desktop.stop_program()

    heard = Recording(recording, stopped)
    for case, presses in (("within one file", within), ("from one file into the next", across)):
        latencies = []
        for run, (moment, pitch) in enumerate(presses, start=1):
            onset = heard.onset(moment, pitch, within=DWELL)
            if onset is None:
                ds.fail(f"{case}, skip {run}: the tone of {pitch} Hz was not heard after the key")
            latencies.append(onset - moment)
            print(f"{case}, skip {run}: new tone after {latencies[-1] * 1000:.1f} ms")
        print(f"skip to sound, {case}: " + summary(latencies))


if __name__ == "__main__":
    sys.exit(ds.run(bench))
