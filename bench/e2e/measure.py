"""Shared pieces of the end-to-end benchmarks: the desktop of the end-to-end tests, mapping a
recording's samples to the clock, and figures."""

import os
import shutil
import signal
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))

import accessible  # noqa: E402,F401
import desktop_session  # noqa: E402,F401
import tones  # noqa: E402,F401

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def quick(rest):
    """--quick: the benchmark's smoke run, as the test command runs it: one run of each
    measurement on the smallest inputs that take every path of the full run; its figures say
    nothing, only that it still runs to its end."""
    return "--quick" in rest


def allow(seconds):
    """Gives the run this long before it is stopped as over its time, in place of the
    end-to-end tests' allowance, which a full benchmark run can outlast."""
    signal.alarm(int(seconds))


class SettingsSnapshot:
    """The settings store as it is now, put back before each run: every run ends by storing
    the place it left, so the next would resume there and not where the benchmark put it."""

    def __init__(self, desktop, name):
        self.config = desktop.env["XDG_CONFIG_HOME"]
        self.saved = os.path.join(desktop.dir, name)
        shutil.copytree(self.config, self.saved)

    def restore(self):
        shutil.rmtree(self.config)
        shutil.copytree(self.saved, self.config)


def first_sound(samples, threshold=300, after=0):
    """Index of the first sample above the threshold at or after `after`, or None."""
    for i in range(after, len(samples)):
        if abs(samples[i]) > threshold:
            return i
    return None


def sample_clock(samples, stopped_at, rate):
    """Maps a sample index to the monotonic clock: the recorder's last sample is taken as
    heard when it was stopped (early by at most the recorder's 5 ms latency)."""
    return lambda index: stopped_at - (len(samples) - index) / rate


def recorded_start(desktop, name, start, stop, seconds=2.0):
    """Runs a player from start() to stop(), `seconds` apart, recorded as NAME.raw (removed
    afterwards); returns what start() returned (the moment the player started) and the moment of
    the first sample above silence, or None where it made no sound."""
    recording = desktop.start_recording(f"{name}.raw")
    time.sleep(0.2)
    started = start()
    time.sleep(seconds)
    stop()
    stopped = desktop.stop_recording()
    samples = tones.read_recording(recording)
    os.remove(recording)
    index = first_sound(samples)
    return started, None if index is None else sample_clock(samples, stopped, desktop_session.SAMPLE_RATE)(index)


def first_sound_after_start(desktop, book, name):
    """Seconds from starting the program on the book to its first sample at the sink, recorded
    as NAME.raw (removed afterwards); the program runs two seconds."""
    def start():
        started = time.monotonic()
        desktop.start_program(book)
        return started

    started, heard = recorded_start(desktop, name, start, desktop.stop_program)
    if heard is None:
        desktop_session.fail(f"{name}: no sound recorded")
    return heard - started


def summary(values, unit="ms", scale=1000.0):
    values = [v * scale for v in values]
    return (f"median {statistics.median(values):.1f} {unit}, best {min(values):.1f} {unit}, "
            f"worst {max(values):.1f} {unit} (n={len(values)})")
