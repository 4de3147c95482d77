"""Real sound: the program plays a tone book by itself into a PulseAudio null sink; the
recording shows the clips in book order, each at its length, with no pause between clips
that are contiguous in one file; after the speed is raised to 150 the next clip is 1.5
times shorter at the same pitch."""

import os
import sys

import accessible as ax
import desktop_session as ds
import tones
from desktop_session import fail, log

LENGTH_TOLERANCE = 0.030
# At a speed other than 100 the time-stretcher keeps its last window when the stream drains
# (the end of the book): up to 63 ms of that clip's end are not heard.
DRAIN_TOLERANCE_STRETCHED = 0.070
LONGEST_JOIN = 0.030
PITCH_TOLERANCE = 0.02

FILES = {
    "tonos_a.wav": [(440, 0.6), (554, 0.6), (659, 0.8), (784, 0.6), (1319, 1.5), (1568, 1.5), (1760, 1.5)],
    "tonos_b.wav": [(880, 0.8), (988, 0.6), (1175, 1.0)],
}
ORDER = [("tonos_a.wav", 2), ("tonos_a.wav", 3), ("tonos_b.wav", 1), ("tonos_b.wav", 2),
         ("tonos_a.wav", 0), ("tonos_a.wav", 1), ("tonos_b.wav", 0)]
SPEED = [("tonos_a.wav", 4), ("tonos_a.wav", 5), ("tonos_a.wav", 6)]


def align(found, expected, changing):
    """The heard segment of each expected clip, in order, or None when the order differs.
    The clip during which the speed changes may be heard in pieces; they count as one."""
    heard = []
    k = 0
    for i, clip in enumerate(expected):
        if k == len(found) or not tones.same_frequency(found[k]["frequency"], clip["frequency"]):
            return None
        segment = dict(found[k])
        k += 1
        while i == changing and k < len(found) and tones.same_frequency(found[k]["frequency"], clip["frequency"], 0.05):
            segment["end"] = found[k]["end"]
            k += 1
        heard.append(segment)
    return heard if k == len(found) else None


def test(desktop, _):
    book = os.path.join(desktop.dir, "tonos")
    order, speed = tones.write_tone_book(book, FILES, [(1, "Orden", ORDER), (1, "Velocidad", SPEED)])
    expected = order + speed

    desktop.start_display()
    desktop.start_sound()
    recording = desktop.start_recording()
    window = ax.open_program(desktop, book)
    clip_field = ax.field(window, "Párrafo")

    # Raise the speed during the first clip of the second section.
    ax.wait_text(clip_field, f"1 de {len(speed)}", 20, "the second section to start")
    desktop.focus_window()
    desktop.keys(*["F12"] * 10)
    slider = ax.find(window, "slider", "Velocidad")
    ds.wait_for(lambda: ax.value(slider)[0] == 150, 5, "the speed slider to reach 150")
    ax.wait_text(clip_field, f"{len(speed)} de {len(speed)}", 10, "the last clip")
    ax.settle(1.5)
    desktop.stop_recording()

    samples = tones.read_recording(recording)
    found = tones.heard(tones.segments(samples, ds.SAMPLE_RATE))
    log(f"recorded {len(samples) / ds.SAMPLE_RATE:.2f} s; heard: {tones.describe(found)}")
    heard = align(found, expected, changing=len(order))
    if heard is None:
        fail(f"clips heard out of book order: heard {[round(s['frequency']) for s in found]} Hz, "
             f"the book's order is {[c['frequency'] for c in expected]} Hz")

    problems = []
    for i, (clip, seg) in enumerate(zip(expected, heard)):
        length = seg["end"] - seg["start"]
        gap = seg["start"] - heard[i - 1]["end"] if i else None
        in_speed_section = i >= len(order)
        nominal = clip["length"] / (1.5 if in_speed_section else 1.0)
        log(f"clip {i + 1}: {seg['frequency']:7.1f} Hz (book {clip['frequency']} Hz), "
            f"{length * 1000:6.1f} ms (wanted {nominal * 1000:6.1f} ms)"
            + (f", pause before {gap * 1000:5.1f} ms" if gap is not None else ""))
        if i == len(order):
            continue  # the speed changed while this clip played
        drains_stretched = in_speed_section and i + 1 == len(expected)
        tolerance = DRAIN_TOLERANCE_STRETCHED if drains_stretched else LENGTH_TOLERANCE
        if abs(length - nominal) > tolerance:
            after = ("it is the book's last clip" if i + 1 == len(expected) else
                     "the next clip plays from another file" if expected[i + 1]["src"] != clip["src"] else
                     "the next clip plays from the same file")
            problems.append(f"clip {i + 1} lasted {length * 1000:.1f} ms, wanted {nominal * 1000:.1f} ms "
                            f"± {tolerance * 1000:.0f} "
                            f"({after})")
        if in_speed_section and not tones.same_frequency(seg["frequency"], clip["frequency"], PITCH_TOLERANCE):
            problems.append(f"clip {i + 1} at speed 150 sounded at {seg['frequency']:.1f} Hz, "
                            f"its pitch is {clip['frequency']} Hz")
        if i and tones.contiguous(expected[i - 1], clip) and gap > LONGEST_JOIN:
            problems.append(f"a pause of {gap * 1000:.1f} ms between clips {i} and {i + 1}, "
                            f"which are contiguous in {clip['src']}")
    if problems:
        fail("; ".join(problems))


if __name__ == "__main__":
    sys.exit(ds.run(test))
