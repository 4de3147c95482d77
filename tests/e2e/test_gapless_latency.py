"""No gap at any clip boundary whatever the output's latency: a tone book played straight
through by the program, recorded with the recorder's latency (and so the sink's) at 10 ms,
200 ms and 2 s. Its boundaries join clips contiguous in one file, clips of two files, and two
places of one file that do not touch (forward and back). At each latency the tones come in
the book's order at their own lengths, and no boundary inserts more than 2 ms of silence.

The tones have no silence of their own, so every quiet run at a boundary was inserted; it is
measured to the sample (tones.silence_between: 0.1 ms resolution)."""

import os
import shutil
import sys
import time

import desktop_session as ds
import tones
from desktop_session import fail, log

LATENCIES_MS = (10, 200, 2000)
LONGEST_SILENCE = 0.002
LENGTH_TOLERANCE = 0.010
A, B = "tonos_a.wav", "tonos_b.wav"
FILES = {
    A: [(400, 0.45), (450, 0.40), (505, 0.55), (565, 0.35), (635, 0.50), (715, 0.40), (800, 0.45),
        (960, 0.60)],
    B: [(1080, 0.50), (1210, 0.40), (1360, 0.45), (1520, 0.55)],
}
# Heard once the book is over: its tone tells that the recording holds every boundary.
TAIL = (300, 1.0)
SECTIONS = [
    (1, "Uno", [(A, 0), (A, 1), (A, 2), (B, 0), (B, 1), (A, 4), (A, 6), (A, 7)]),
    (1, "Dos", [(B, 3), (B, 2), (A, 3)]),
]


def kind(a, b):
    if a["src"] != b["src"]:
        return "across files"
    return "contiguous" if tones.contiguous(a, b) else "jump in the file"


def write_book(folder, rounds=1):
    """The sections repeated that many times, then the tail; returns the clips in book order."""
    files = {name: list(clips) for name, clips in FILES.items()}
    files["cola.wav"] = [TAIL]
    sections = [(level, f"{title} {r + 1}", clips) for r in range(rounds) for level, title, clips in SECTIONS]
    sections.append((1, "Cola", [("cola.wav", 0)]))
    return [clip for section in tones.write_tone_book(folder, files, sections) for clip in section]


def fresh_store(desktop):
    # Each run starts at the book's beginning: no place stored by the run before.
    shutil.rmtree(desktop.config)
    os.makedirs(desktop.config)


def tail_heard(path, seconds):
    first = max(0, tones.recorded_samples(path) - int(2.0 * ds.SAMPLE_RATE))
    found = tones.heard(tones.segments(tones.read_recording_from(path, first), ds.SAMPLE_RATE))
    return any(tones.same_frequency(s["frequency"], TAIL[0]) and s["end"] - s["start"] >= seconds for s in found)


def play_through(desktop, book, clips, latency_ms):
    """Plays the book from its start with the recorder at that latency; returns the recording's
    samples, the tones heard and the heard segment of each clip (None when the order was
    wrong)."""
    fresh_store(desktop)
    path = desktop.start_recording(f"latencia_{latency_ms}.raw", latency_ms=latency_ms)
    desktop.start_program(book)
    length = sum(c["length"] for c in clips)
    # Long enough for the gaps of an output that waits for its latency at every boundary.
    ds.wait_for(lambda: tail_heard(path, 0.5), length + len(clips) * latency_ms / 1000 + 20,
                f"the book's last tone at {latency_ms} ms", interval=0.5)
    desktop.stop_program()
    desktop.stop_recording()
    samples = tones.read_recording(path)
    found = tones.heard(tones.segments(samples, ds.SAMPLE_RATE))
    log(f"{latency_ms} ms: heard {tones.describe(found)}")
    return samples, found, tones.align(found, clips)


def boundaries(samples, clips, heard):
    """[(kind, inserted silence in seconds, clip number)] for each boundary."""
    return [(kind(a, b), tones.silence_between(samples, ds.SAMPLE_RATE, x["end"], y["start"]), i + 2)
            for i, (a, b, x, y) in enumerate(zip(clips, clips[1:], heard, heard[1:]))]


def problems_at(latency_ms, samples, clips, found, heard):
    if heard is None:
        return [f"at {latency_ms} ms the tones heard were {[round(s['frequency']) for s in found]} Hz, "
                f"the book's order is {[c['frequency'] for c in clips]} Hz"]
    found = []
    for kind_, silence, number in boundaries(samples, clips, heard):
        log(f"{latency_ms} ms: before clip {number} ({kind_}): {silence * 1000:.1f} ms of silence")
        if silence > LONGEST_SILENCE:
            found.append(f"at {latency_ms} ms, {silence * 1000:.1f} ms of silence before clip {number} ({kind_})")
    for number, (clip, seg) in enumerate(zip(clips[:-1], heard), start=1):
        length = seg["end"] - seg["start"]
        # The first clip begins where the stream starts, at no boundary; there the null sink's
        # monitor has been seen to shift the recording as a new stream joins it (130 ms at 200 ms),
        # so its length is told, not checked.
        if number == 1:
            log(f"{latency_ms} ms: clip 1 (the stream's start) lasted {length * 1000:.1f} ms of {clip['length'] * 1000:.0f}")
            continue
        if abs(length - clip["length"]) > LENGTH_TOLERANCE:
            found.append(f"at {latency_ms} ms clip {number} lasted {length * 1000:.1f} ms, "
                         f"its length is {clip['length'] * 1000:.1f} ms")
    return found


def test(desktop, _):
    book = os.path.join(desktop.dir, "tonos")
    clips = write_book(book)
    desktop.start_display()
    desktop.start_sound()
    problems = []
    for latency_ms in LATENCIES_MS:
        samples, found, heard = play_through(desktop, book, clips, latency_ms)
        problems += problems_at(latency_ms, samples, clips, found, heard)
        time.sleep(0.2)
    if problems:
        fail("; ".join(problems))


if __name__ == "__main__":
    sys.exit(ds.run(test))
