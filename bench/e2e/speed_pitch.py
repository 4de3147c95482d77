"""Speed keeps the voice: the program plays a stretch of recorded speech at 50, 100, 200 and 300 %
(the speed stored for the book, as the slider leaves it) into PulseAudio, and the recording of
the sink is set against the same stretch decoded by gst-launch:

- f0 drift: the median f0 of voiced frames, recorded against the source, in %, each frame's f0
  sought within the speaker's range (the source's median f0 over and times 1.6);
- voiced share: voiced frames among the loud ones, against the source's (a stretcher that
  smears the voice loses periodic frames);
- clicks: sample-to-sample breaks far above the sound around them, against the source's;
- flux spikes: frames of spectral flux above the source's 99th percentile, measured with a hop
  shortened by the speed so that each step covers as much of the source; the source has 1 %;
- duration ratio: the recorded speech's span over the source's span divided by the speed;
- at 100 %: whether the recording is bit-exact, against the same stretch played by a GStreamer
  pipeline of the program's own elements into the same sink (the sink resamples both alike).

Beside the program, the same measures of offline GStreamer renderings of the stretch: through
scaletempo (a rate seek, as the program does) and, where gstreamer1.0-plugins-bad is installed,
through SoundTouch's pitch element (tempo set, pitch 1.0).

Run (Debian's python3, a D-Bus session of its own):
    dbus-run-session -- /usr/bin/python3 bench/e2e/speed_pitch.py --program build/parlavoz
Options: --quick (a stretch of 3 s), --corpus FOLDER (the real books; by default the one beside
the repository; without it, eSpeak NG's Spanish voice is the source), --speech FILE (another
recording of the corpus, by its path in it), --seconds N (the stretch).
"""

import array
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import time
import wave

import gi

gi.require_version("Gst", "1.0")
from gi.repository import Gst  # noqa: E402

import voice_measures as vm  # noqa: E402
from measure import ROOT, SettingsSnapshot, accessible as ax, allow, desktop_session as ds, quick, tones  # noqa: E402

SPEEDS = (50, 100, 200, 300)
METHOD_SPEEDS = (50, 200, 300)
SPEECH = os.path.join("p1-dontworrybehappy", "speechgen0002.mp3")
SENTENCES = ("El viajero llegó a la estación cuando el tren ya se marchaba, y tuvo que esperar "
             "toda la noche en un banco de madera, mirando las luces del andén.")


def option(rest, name, default):
    return rest[rest.index(name) + 1] if name in rest and rest.index(name) + 1 < len(rest) else default


def source_audio(rest, scratch):
    """The recorded speech of the corpus, or eSpeak NG's rendering where there is no corpus."""
    corpus = option(rest, "--corpus", os.path.join(ROOT, "..", "shared", "corpus"))
    speech = option(rest, "--speech", SPEECH)
    path = os.path.join(corpus, speech)
    if os.path.isfile(path):
        return path, speech
    path = os.path.join(scratch, "voz.wav")
    subprocess.run(["espeak-ng", "-v", "es", "-w", path, " ".join([SENTENCES] * 3)], check=True)
    return path, "eSpeak NG es"


def write_book(folder, audio, seconds):
    """A DAISY 2.02 book of one heading whose one clip is the first `seconds` of the audio."""
    os.makedirs(folder)
    name = "voz" + os.path.splitext(audio)[1]
    shutil.copy(audio, os.path.join(folder, name))
    with open(os.path.join(folder, "s001.smil"), "w") as f:
        f.write("\n".join([
            '<?xml version="1.0" encoding="utf-8"?>', "<smil>", "<head>",
            '<meta name="dc:format" content="Daisy 2.02"/>', "</head>", "<body>",
            '<par endsync="last">', '<text src="ncc.html#h1" id="t1"/>', "<seq>",
            f'<audio src="{name}" clip-begin="npt=0.000s" clip-end="npt={seconds:.3f}s" id="a1"/>',
            "</seq>", "</par>", "</body>", "</smil>", ""]))
    with open(os.path.join(folder, "ncc.html"), "w") as f:
        f.write("\n".join([
            '<?xml version="1.0" encoding="utf-8"?>', '<html xmlns="http://www.w3.org/1999/xhtml">', "<head>",
            '<meta name="dc:title" content="Voz"/>', '<meta name="dc:format" content="Daisy 2.02"/>',
            "</head>", "<body>", '<h1 id="h1"><a href="s001.smil#t1">Voz</a></h1>', "</body>", "</html>", ""]))


# -- GStreamer beside the program -------------------------------------------------------------

def run_pipeline(description, location, output=None, rate=1.0, seconds=None, timeout=120):
    """Plays a pipeline from its filesrc (named src) to its end or to `seconds` of the source,
    with a rate seek when rate is not 1; False when it failed."""
    pipeline = Gst.parse_launch(description)
    pipeline.get_by_name("src").set_property("location", location)
    if output is not None:
        pipeline.get_by_name("out").set_property("location", output)
    pipeline.set_state(Gst.State.PAUSED)
    if pipeline.get_state(30 * Gst.SECOND)[0] == Gst.StateChangeReturn.FAILURE:
        pipeline.set_state(Gst.State.NULL)
        return False
    if rate != 1.0 or seconds is not None:
        stop_type = Gst.SeekType.SET if seconds is not None else Gst.SeekType.NONE
        stop = int(seconds * Gst.SECOND) if seconds is not None else 0
        pipeline.seek(rate, Gst.Format.TIME, Gst.SeekFlags.FLUSH | Gst.SeekFlags.ACCURATE, Gst.SeekType.SET, 0,
                      stop_type, stop)
        pipeline.get_state(30 * Gst.SECOND)
    pipeline.set_state(Gst.State.PLAYING)
    message = pipeline.get_bus().timed_pop_filtered(timeout * Gst.SECOND,
                                                    Gst.MessageType.EOS | Gst.MessageType.ERROR)
    pipeline.set_state(Gst.State.NULL)
    return message is not None and message.type == Gst.MessageType.EOS


TO_FILE = "audioconvert ! audioresample ! audio/x-raw,format=S16LE,rate=44100,channels=1 ! filesink name=out"
METHODS = {
    "scaletempo": lambda speed: (f"filesrc name=src ! decodebin ! audioconvert ! scaletempo ! {TO_FILE}",
                                 speed / 100),
    "pitch": lambda speed: (f"filesrc name=src ! decodebin ! audioconvert ! pitch tempo={speed / 100} pitch=1.0 ! "
                            f"{TO_FILE}", 1.0),
}


def methods_available():
    found = [m for m in METHODS if Gst.ElementFactory.find(m) is not None]
    return found + (["rubberband"] if shutil.which("rubberband") else [])


def render(method, speed, clip, output):
    if method == "rubberband":
        # Rubber Band's own tool, offline: Debian has no GStreamer element of it.
        wav = output + ".wav"
        subprocess.run(["rubberband", "-q", "-T", str(speed / 100), clip, wav], check=True, capture_output=True)
        with wave.open(wav) as w:
            return array.array("h", w.readframes(w.getnframes()))
    description, rate = METHODS[method](speed)
    if not run_pipeline(description, clip, output, rate=rate):
        ds.fail(f"GStreamer could not render {method} at {speed} %")
    return tones.read_recording(output)


def decode_source(source, seconds, output):
    """The stretch decoded by gst-launch, 44.1 kHz mono like the sink, and kept as a WAV file
    beside the raw one for the renderings, which so need no stop of their own."""
    subprocess.run(["gst-launch-1.0", "-q", "filesrc", f"location={source}", "!", "decodebin", "!",
                    "audioconvert", "!", "audioresample", "!", "audio/x-raw,format=S16LE,rate=44100,channels=1",
                    "!", "filesink", f"location={output}"], check=True, capture_output=True)
    samples = tones.read_recording(output)[:int(seconds * vm.RATE)]
    with wave.open(os.path.splitext(output)[0] + ".wav", "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(vm.RATE)
        w.writeframes(samples.tobytes())
    return samples


# -- the program -----------------------------------------------------------------------------

def store_speed(config, folder, percent):
    """Sets the book's stored speed and forgets its place, as a listener who left the slider at
    `percent` and went back to the start would."""
    with sqlite3.connect(os.path.join(config, "parlavoz", "settings.db")) as db:
        rows = db.execute("SELECT key FROM key_values WHERE name = 'PathLibro' COLLATE NOCASE AND data = ?",
                          (folder.encode(),)).fetchall()
        if len(rows) != 1:
            ds.fail(f"the store holds {len(rows)} keys for the book folder, wanted 1")
        key = rows[0][0]
        db.execute("DELETE FROM key_values WHERE key = ? AND name IN ('UltimoParrafo', 'UltimoInstante') "
                   "COLLATE NOCASE", (key,))
        if db.execute("UPDATE key_values SET type = 4, data = ? WHERE key = ? AND name = 'UltimaVelocidad' "
                      "COLLATE NOCASE", (percent, key)).rowcount == 0:
            db.execute("INSERT INTO key_values(key, name, type, data) VALUES (?, 'UltimaVelocidad', 4, ?)",
                       (key, percent))


def prime_store(desktop, book):
    """A first start on the book, so that the store has its key; ended by SIGTERM, which stores."""
    ax.open_program(desktop, book)
    ax.settle(1.0)
    desktop.stop_program()


def quiet_for(path, seconds):
    samples = tones.read_recording(path)
    tail = samples[-int(seconds * vm.RATE):]
    return len(samples) > seconds * vm.RATE and max(map(abs, tail), default=0) <= vm.LOUD


def record_program(desktop, book, percent, seconds, pristine):
    """The program's rendering of the stretch at `percent`, from its first to its last sound."""
    pristine.restore()
    store_speed(desktop.env["XDG_CONFIG_HOME"], book, percent)
    recording = desktop.start_recording(f"speed{percent}.raw")
    time.sleep(0.2)
    desktop.start_program(book)
    expected = seconds * 100 / percent
    ds.wait_for(lambda: vm.speech_span(tones.read_recording(recording)), 20, f"sound at {percent} %")
    time.sleep(expected)
    ds.wait_for(lambda: quiet_for(recording, 1.0), expected + 20, f"the end of the stretch at {percent} %",
                interval=0.2)
    desktop.stop_recording()
    desktop.stop_program()
    return trimmed(tones.read_recording(recording))


def trimmed(samples):
    span = vm.speech_span(samples)
    if span is None:
        ds.fail("no sound recorded")
    margin = vm.RATE // 20
    return samples[max(0, span[0] - margin):span[1] + margin]


def record_reference(desktop, source, seconds):
    """The stretch played into the sink by the program's own chain of elements, at 100 %."""
    os.environ["PULSE_SERVER"] = desktop.env["PULSE_SERVER"]
    recording = desktop.start_recording("reference.raw")
    time.sleep(0.2)
    if not run_pipeline("filesrc name=src ! decodebin ! audioconvert ! audioconvert ! audioresample ! volume ! "
                        "pulsesink", source, seconds=seconds):
        ds.fail("GStreamer could not play the stretch into the sink")
    time.sleep(0.5)
    desktop.stop_recording()
    return trimmed(tones.read_recording(recording))


def bit_exact(reference, recorded):
    """(samples compared, samples that differ, the first of them in ms before the end of the
    compared stretch) once aligned, or None when the two cannot be aligned."""
    shift = vm.align(reference, recorded, reach=256)
    if shift is None:
        return None
    first, last = max(0, -shift), min(len(reference), len(recorded) - shift)
    differ = [i for i in range(first, last) if reference[i] != recorded[i + shift]]
    before_end = (last - differ[0]) / vm.RATE * 1000 if differ else 0.0
    return last - first, len(differ), before_end


# -- figures ---------------------------------------------------------------------------------

class Source:
    def __init__(self, samples):
        self.samples = samples
        f0, _ = vm.f0_frames(samples)
        if not f0:
            ds.fail("the source has no voiced frame")
        # The speaker's own range: an octave error of a stretched frame falls outside it.
        self.low, self.high = statistics.median(f0) / 1.6, statistics.median(f0) * 1.6
        self.f0, self.loud = vm.f0_frames(samples, low=self.low, high=self.high)
        self.median = statistics.median(self.f0)
        self.span = vm.speech_span(samples)
        self.flux = vm.flux(samples)
        self.flux_limit = statistics.quantiles(self.flux, n=100)[-1]
        self.clicks = vm.clicks(samples)


def figures(source, samples, speed):
    f0, loud = vm.f0_frames(samples, speed / 100, low=source.low, high=source.high)
    if not f0:
        ds.fail(f"no voiced frame at {speed} %")
    span = vm.speech_span(samples)
    flux = vm.flux(samples, speed / 100)
    expected = (source.span[1] - source.span[0]) / (speed / 100)
    return {
        "f0": statistics.median(f0),
        "drift": (statistics.median(f0) / source.median - 1) * 100,
        "voiced": len(f0) / max(loud, 1),
        "clicks": vm.clicks(samples),
        "spikes": vm.spikes(flux, source.flux_limit) / max(len(flux), 1) * 100,
        "ratio": (span[1] - span[0]) / expected,
    }


def row(what, speed, f):
    print(f"{what:<11} {speed:>4} %  f0 {f['f0']:6.1f} Hz  drift {f['drift']:+5.1f} %  voiced {f['voiced']:.2f}  "
          f"clicks {f['clicks']:4d}  flux spikes {f['spikes']:4.1f} %  duration ratio {f['ratio']:.3f}", flush=True)


def bench(desktop, rest):
    Gst.init(None)
    short = quick(rest)
    allow(170 if short else 1200)
    source, label = source_audio(rest, desktop.dir)
    seconds = float(option(rest, "--seconds", 3.0 if short else 19.0))
    decoded = decode_source(source, seconds, os.path.join(desktop.dir, "source.raw"))
    clip = os.path.join(desktop.dir, "source.wav")
    seconds = min(seconds, len(decoded) / vm.RATE)
    original = Source(trimmed(decoded))
    print(f"source: {label}, {seconds:.2f} s, f0 median {original.median:.1f} Hz over {len(original.f0)} "
          f"voiced frames (voiced {len(original.f0) / original.loud:.2f}), clicks {original.clicks}", flush=True)

    methods = methods_available()
    for method in methods:
        for speed in METHOD_SPEEDS:
            output = os.path.join(desktop.dir, f"{method}{speed}.raw")
            row(method, speed, figures(original, trimmed(render(method, speed, clip, output)), speed))
    if "pitch" not in methods:
        print("pitch (SoundTouch): not installed (gstreamer1.0-plugins-bad)")

    book = os.path.join(desktop.dir, "voz")
    write_book(book, source, seconds)
    desktop.start_display()
    desktop.start_sound()
    prime_store(desktop, book)
    pristine = SettingsSnapshot(desktop, "primed")
    reference = record_reference(desktop, source, seconds)
    for speed in SPEEDS:
        recorded = record_program(desktop, book, speed, seconds, pristine)
        row("Parlavoz", speed, figures(original, recorded, speed))
        if speed == 100:
            same = bit_exact(reference, recorded)
            if same is None:
                ds.fail("the recording at 100 % could not be aligned with the reference")
            compared, differ, before_end = same
            verdict = "bit-exact" if differ == 0 else f"{differ} differ, from {before_end:.1f} ms before the end on"
            print(f"100 % against the same stretch through the sink: {compared} samples compared, {verdict}",
                  flush=True)

if __name__ == "__main__":
    sys.exit(ds.run(bench))
