"""Start-up to sound: from starting the program on the sample book with a stored place to
the first audio sample at the PulseAudio sink, over 10 runs. The stored place is read with
parlavoz-report, found beside the program.

Run (Debian's python3, a D-Bus session of its own):
    dbus-run-session -- /usr/bin/python3 bench/e2e/startup_to_sound.py --program build/parlavoz
Options: --runs N (default 10); --quick: one run.
"""

import os
import subprocess
import sys

from measure import (ROOT, SettingsSnapshot, accessible as ax, desktop_session as ds, first_sound,
                     first_sound_after_start, quick, summary, tones)
from test_navigation_sound import stored_values


def leading_silence(book, smil, clip_index, offset=0.0):
    """Seconds of silence from `offset` seconds into a clip of the sample book to its speech."""
    lines = [line for line in open(os.path.join(book, smil)) if "<audio" in line]
    line = lines[clip_index - 1]
    src = line.split('src="')[1].split('"')[0]
    begin = float(line.split('clip-begin="npt=')[1].split("s")[0])
    raw = os.path.join(book, "..", "decoded.raw")
    subprocess.run(["gst-launch-1.0", "-q", "filesrc", f"location={os.path.join(book, src)}", "!", "decodebin", "!",
                    "audioconvert", "!", "audioresample", "!",
                    f"audio/x-raw,format=S16LE,channels=1,rate={ds.SAMPLE_RATE}", "!", "filesink",
                    f"location={raw}"], check=True)
    samples = tones.read_recording(raw)
    start = int((begin + offset) * ds.SAMPLE_RATE)
    return (first_sound(samples, after=start) - start) / ds.SAMPLE_RATE


def bench(desktop, rest):
    runs = 1 if quick(rest) else int(rest[rest.index("--runs") + 1]) if "--runs" in rest else 10
    reporter = os.path.join(os.path.dirname(desktop.program), "parlavoz-report")
    subprocess.run(["bash", os.path.join(ROOT, "tools/sample_book/generate.sh"), desktop.dir], check=True,
                   stdout=subprocess.DEVNULL)
    book = os.path.join(desktop.dir, "libro")
    desktop.start_display()
    desktop.start_sound()

    # Store a place: two P step to clip 3 of the title heading, Salir stores it with the moment in it.
    window = ax.open_program(desktop, book)
    clip = ax.field(window, "Párrafo")
    ax.wait_text(clip, "1 de 3", 20, "the first clip")
    desktop.focus_window()
    for wanted in ("2 de 3", "3 de 3"):
        desktop.keys("p")
        ax.wait_text(clip, wanted, 5, "P")
    ax.press(ax.find(window, "menu item", "Salir"))
    desktop.wait_program_exit()
    stored = SettingsSnapshot(desktop, "settings")
    instant = stored_values(reporter, desktop.env).get("UltimoInstante", "")
    parts = instant.split(";")
    if len(parts) != 4 or parts[:3] != ["3", "3", "1"]:
        ds.fail(f"stored instant «{instant}», wanted clip 3 of 3 of the title heading")
    moment = int(parts[3]) / 1000.0
    lead = leading_silence(book, "s001.smil", 3, moment)
    print(f"stored place: clip 3 of the title heading, {moment * 1000:.0f} ms in; the speech there starts "
          f"{lead * 1000:.1f} ms later")

    latencies = []
    for run in range(runs):
        stored.restore()
        latency = first_sound_after_start(desktop, book, f"run{run + 1}")
        latencies.append(latency)
        print(f"run {run + 1}: first sound {latency * 1000:.1f} ms after start")
    print("start-up to first sound: " + summary(latencies))
    print("without the silence before the speech: " + summary([v - lead for v in latencies]))


if __name__ == "__main__":
    sys.exit(ds.run(bench))
