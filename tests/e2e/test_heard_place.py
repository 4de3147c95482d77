"""The place is what the listener hears, through an output with 200 ms of latency (a recorder
at --latency-msec=200 makes it the sink's): on a tone book whose every phrase has a tone of
its own, every change of the field «Párrafo» comes within 60 ms of the change of tone heard;
P pressed 150, 100 and 50 ms before the heard end of a phrase lands on the next phrase's tone,
not the one after it; and the program killed at such a moment has stored the phrase heard.

Field and sound are compared on one clock: a field's change is the moment between the read
before it and the read that showed it (read every few ms over AT-SPI); a tone's change is its
first sample in the recording, mapped to the moment it was heard by desktop_session.HeardClock
(the sink's own account of its latency against the recording's length, not the recording's
end, which runs up to 200 ms ahead of or behind the sound heard)."""

import os
import signal
import sys
import time

import accessible as ax
import desktop_session as ds
import tones
from desktop_session import fail, log
from test_navigation_sound import stored_values

sys.path.insert(0, os.path.join(ds.HERE, "..", "..", "bench", "e2e"))
from xtest_keys import Keyboard  # noqa: E402  (keys timed when the X server took them)

LATENCY_MS = 200
LONGEST_LEAD = 0.060
CLIPS = 30
LENGTH = 1.2
GROUP = 4  # clips of one file in a row, so some phrases change file too
BEFORE_END = (0.150, 0.100, 0.050)
FIELD_CHANGES = 7
HELD = 0.3  # a tone heard this long after a key is where the key landed


def frequencies():
    """A tone for each clip, 7 % apart, none near the beep (880 Hz)."""
    out, f = [], 300.0
    while len(out) < CLIPS:
        if abs(f / 880 - 1) > 0.05:
            out.append(round(f))
        f *= 1.07
    return out


def write_book(folder):
    pitches = frequencies()
    files = {"a.wav": [], "b.wav": []}
    refs = []
    for i, pitch in enumerate(pitches):
        name = "a.wav" if i // GROUP % 2 == 0 else "b.wav"
        refs.append((name, len(files[name])))
        files[name].append((pitch, LENGTH))
    (section,) = tones.write_tone_book(folder, files, [(1, "Frases", refs)])
    return section


class Listener:
    """The tones heard, as moments on the clock of time.monotonic()."""

    def __init__(self, path, clock, clips):
        self.path, self.clock, self.clips = path, clock, clips

    def since(self, seconds_back):
        first = max(0, tones.recorded_samples(self.path) - int(seconds_back * ds.SAMPLE_RATE))
        found = tones.heard(tones.segments(tones.read_recording_from(self.path, first), ds.SAMPLE_RATE))
        for seg in found:
            seg["start"] = self.clock.moment_of(seg["start"] + first / ds.SAMPLE_RATE)
            seg["end"] = self.clock.moment_of(seg["end"] + first / ds.SAMPLE_RATE)
            seg["clip"] = self.clip_of(seg["frequency"])
        return found

    def clip_of(self, frequency):
        """The clip number (from 1) of the tone, or None."""
        for number, clip in enumerate(self.clips, start=1):
            if tones.same_frequency(frequency, clip["frequency"]):
                return number
        return None

    def phrase_ending(self, before_end, timeout=10):
        """Waits for a phrase heard from its start whose heard end, less before_end, is far enough
        ahead to be met on time; returns (clip number, moment of its heard end)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            window = 2.5
            found = self.since(window)
            now = time.monotonic()
            for seg in reversed(found):
                # A tone whose start lies in the window, not cut by its edge.
                if seg["clip"] and seg["start"] > now - window + 0.1 and seg["end"] - seg["start"] >= 0.1:
                    end = seg["start"] + self.clips[seg["clip"] - 1]["length"]
                    if end - before_end > now + 0.15:
                        return seg["clip"], end
                    break
            time.sleep(0.1)
        fail(f"no phrase heard from its start within {timeout} s")

    def landed(self, moment, timeout=5):
        """The segment of the tone first heard for HELD seconds from after the moment, or None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.since(4.0)
            for seg in found:
                if seg["start"] > moment and seg["end"] - seg["start"] >= HELD:
                    return seg
            time.sleep(0.2)
        return None


def field_changes(field, count, timeout):
    """[(moment, text)] of the field's next changes, each moment between the read before the
    change and the read that showed it."""
    changes = []
    shown = ax.text(field)
    deadline = time.monotonic() + timeout
    before = time.monotonic()
    while len(changes) < count:
        now_text = ax.text(field)
        after = time.monotonic()
        if now_text != shown:
            changes.append(((before + after) / 2, now_text))
            shown = now_text
        before = after
        if after > deadline:
            fail(f"the field «Párrafo» changed {len(changes)} times in {timeout:.0f} s, wanted {count}")
        time.sleep(0.003)
    return changes


def leads(listener, changes):
    """[(text, seconds the field came before its tone was heard, or None when not heard)]."""
    heard = listener.since(LENGTH * (len(changes) + 3))
    out = []
    for moment, text in changes:
        number = int(text.split()[0])
        seg = next((s for s in heard if s["clip"] == number), None)
        out.append((text, seg["start"] - moment if seg else None))
    return out


def check_field(listener, changes):
    problems = []
    for text, lead in leads(listener, changes):
        if lead is None:
            problems.append(f"the tone of «{text}» was not heard")
            continue
        log(f"field «{text}» {lead * 1000:+.1f} ms before its tone was heard")
        if abs(lead) > LONGEST_LEAD:
            problems.append(f"«{text}» shown {lead * 1000:+.1f} ms before its tone was heard")
    return problems


def test(desktop, rest):
    reporter = rest[rest.index("--report") + 1]
    book = os.path.join(desktop.dir, "frases")
    clips = write_book(book)
    desktop.start_display()
    desktop.start_sound()
    path = desktop.start_recording(latency_ms=LATENCY_MS)
    clock = ds.HeardClock(desktop, path, LATENCY_MS / 1000)
    listener = Listener(path, clock, clips)
    field = ax.field(ax.open_program(desktop, book), "Párrafo")
    ax.wait_text(field, f"1 de {CLIPS}", 20, "the first phrase")
    desktop.focus_window()
    keyboard = Keyboard(desktop.env["DISPLAY"])

    changes = field_changes(field, FIELD_CHANGES, FIELD_CHANGES * LENGTH + 10)
    time.sleep(LATENCY_MS / 1000 + 0.5)
    problems = check_field(listener, changes)

    for before_end in BEFORE_END:
        number, end = listener.phrase_ending(before_end)
        time.sleep(max(0.0, end - before_end - time.monotonic()))
        pressed = keyboard.press("p")
        seg = listener.landed(pressed)
        if seg is None:
            problems.append(f"no tone held for {HELD * 1000:.0f} ms after P, pressed "
                            f"{(end - pressed) * 1000:.0f} ms before the end of clip {number}")
            continue
        log(f"P {(end - pressed) * 1000:.0f} ms before the heard end of clip {number}: "
            f"then heard clip {seg['clip']} ({seg['frequency']:.0f} Hz)")
        if seg["clip"] != number + 1:
            problems.append(f"P {(end - pressed) * 1000:.0f} ms before the end of clip {number} went to "
                            f"clip {seg['clip']}, not {number + 1}")
    keyboard.close()

    for before_end in BEFORE_END:
        number, end = listener.phrase_ending(before_end)
        time.sleep(max(0.0, end - before_end - time.monotonic()))
        os.kill(desktop.app.pid, signal.SIGKILL)
        killed = time.monotonic()
        desktop.wait_program_exit()
        stored = stored_values(reporter, desktop.env).get("UltimoInstante", "")
        log(f"killed {(end - killed) * 1000:.0f} ms before the heard end of clip {number}: stored «{stored}»")
        if stored.split(";")[0] != str(number):
            problems.append(f"killed {(end - killed) * 1000:.0f} ms before the end of clip {number}, "
                            f"the store names «{stored}»")
        ax.open_program(desktop)
    clock.stop()
    if problems:
        fail("; ".join(problems))


if __name__ == "__main__":
    sys.exit(ds.run(test))
