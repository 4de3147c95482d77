"""Spoken text: a DAISY 2.02 book of text alone (Spanish sentences, a par each) read aloud by
the synthetic voice into PulseAudio, and its twin with a recorded clip in every par.

- start of the program to the first synthetic sound at the sink, with the place stored by a
  start before, and as the program's first start (an empty settings store);
- the silence at a sentence boundary, against the pause eSpeak itself puts between the same
  two sentences spoken as one text (`espeak-ng -v es --stdout "A. B."`);
- P to the next sentence's first sound (keys through XTest);
- processor time per minute of speech at speed 100 and at the fastest the slider allows;
- peak memory (VmHWM) after the same play, against the twin with recorded clips.

A sentence is found in the recording by its loudness, which follows eSpeak's own rendering of
it, so a sound that runs on without a pause still shows where the next sentence begins.

Run (Debian's python3, a D-Bus session of its own):
    dbus-run-session -- /usr/bin/python3 bench/e2e/spoken_text.py --program build/parlavoz
Options: --quick (one run of each, short plays).
"""

import array
import os
import random
import shutil
import statistics
import subprocess
import sys
import time
import wave

from measure import (SettingsSnapshot, accessible as ax, allow, desktop_session as ds, first_sound_after_start,
                     quick, summary, tones)
from open_large_book import peak_memory
from xtest_keys import Keyboard

RATE = ds.SAMPLE_RATE
LANGUAGE = "es"
LOUD = 300
MS = RATE // 1000
# Of a sentence's start, the loudness compared with eSpeak's own rendering.
MATCH_SECONDS = 0.6
MATCH_STEP = 5  # ms per loudness point
GOOD_MATCH = 0.8
FASTEST = 150
WORDS = ("el niño cantó una canción en la plaza del pueblo junto a la fuente mientras el sol caía sobre los "
         "tejados árbol corazón mañana camión lápiz música pájaro jardín ratón montaña señora compañía "
         "cigüeña pingüino acción razón nación y de que con por para sin entre hacia desde hasta bajo tras").split()


def sentences(count):
    """Sentences of twelve words with no pause of their own inside (no commas, no colons)."""
    rng = random.Random(2025)
    return [" ".join(rng.choice(WORDS) for _ in range(12)).capitalize() + "." for _ in range(count)]


def write_book(folder, headings, per_heading, recorded):
    """A DAISY 2.02 book: NCC, a SMIL file per heading whose pars point at content.html, one
    paragraph per sentence; recorded: each par also plays two seconds of a tone."""
    os.makedirs(folder, exist_ok=True)
    texts = sentences(headings * per_heading)
    if recorded:
        tones.write_tone_file(os.path.join(folder, "tono.wav"), [(440, 2.0)])
    ncc, content = [], []
    for h in range(1, headings + 1):
        smil = f"s{h:03d}.smil"
        ncc.append(f'<h1 id="h{h}"><a href="{smil}#p{h}_1">Capítulo {h}</a></h1>')
        content.append(f'<h1 id="c{h}">Capítulo {h}</h1>')
        pars = []
        for k in range(1, per_heading + 1):
            content.append(f'<p id="s{h}_{k}">{texts[(h - 1) * per_heading + k - 1]}</p>')
            audio = ['<audio src="tono.wav" clip-begin="npt=0.000s" clip-end="npt=2.000s" '
                     f'id="a{h}_{k}"/>'] if recorded else []
            pars += [f'<par endsync="last" id="p{h}_{k}">', f'<text src="content.html#s{h}_{k}" id="t{h}_{k}"/>',
                     *audio, "</par>"]
        with open(os.path.join(folder, smil), "w") as f:
            f.write("\n".join(['<?xml version="1.0" encoding="utf-8"?>', "<smil>", "<head>",
                               '<meta name="dc:format" content="Daisy 2.02"/>', "</head>", "<body>", "<seq>",
                               *pars, "</seq>", "</body>", "</smil>", ""]))
    head = ['<meta http-equiv="Content-Type" content="text/html; charset=utf-8"/>']
    with open(os.path.join(folder, "ncc.html"), "w") as f:
        f.write("\n".join(['<?xml version="1.0" encoding="utf-8"?>',
                           f'<html xmlns="http://www.w3.org/1999/xhtml" lang="{LANGUAGE}">', "<head>", *head,
                           '<meta name="dc:title" content="Frases habladas"/>',
                           f'<meta name="dc:language" content="{LANGUAGE}"/>',
                           '<meta name="dc:format" content="Daisy 2.02"/>', "</head>", "<body>", *ncc, "</body>",
                           "</html>", ""]))
    with open(os.path.join(folder, "content.html"), "w") as f:
        f.write("\n".join(['<?xml version="1.0" encoding="utf-8"?>',
                           f'<html xmlns="http://www.w3.org/1999/xhtml" lang="{LANGUAGE}">', "<head>", *head,
                           "<title>Frases habladas</title>", "</head>", "<body>", *content, "</body>", "</html>", ""]))
    return texts


# -- loudness -------------------------------------------------------------------------------

def loudness(samples, rate):
    """The peak of each millisecond."""
    n = rate // 1000
    return [max(map(abs, samples[i:i + n]), default=0) for i in range(0, len(samples) - n + 1, n)]


def spoken(text):
    """eSpeak's own rendering of the text in the book's voice: the loudness of each ms."""
    r = subprocess.run(["espeak-ng", "-v", LANGUAGE, "--stdout", text], capture_output=True, check=True)
    path = os.path.join("/tmp", f"parlavoz-spoken-{os.getpid()}.wav")
    with open(path, "wb") as f:
        f.write(r.stdout)
    with wave.open(path) as w:
        rate = w.getframerate()
        samples = array.array("h")
        samples.frombytes(w.readframes(w.getnframes()))
    os.remove(path)
    return loudness(samples, rate)


def first_loud(envelope, after=0):
    return next((i for i in range(after, len(envelope)) if envelope[i] > LOUD), None)


def points(envelope, first, count):
    return [max(envelope[first + i * MATCH_STEP:first + (i + 1) * MATCH_STEP], default=0) for i in range(count)]


def correlation(a, b):
    ma, mb = statistics.fmean(a), statistics.fmean(b)
    num = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    den = (sum((x - ma) ** 2 for x in a) * sum((y - mb) ** 2 for y in b)) ** 0.5
    return num / den if den else 0.0


def sentence_onset(heard, reference, begin, end):
    """(ms, match): the ms of heard, within [begin, end), where the sentence whose own loudness
    is reference begins (its start's loudness matched, then taken back to the first sound of
    that run; None when nothing there follows it well) and how well it matched."""
    count = int(MATCH_SECONDS * 1000) // MATCH_STEP
    wanted = points(reference, first_loud(reference), count)
    best, where = 0.0, None
    for lag in range(begin, min(end, len(heard) - count * MATCH_STEP)):
        c = correlation(points(heard, lag, count), wanted)
        if c > best:
            best, where = c, lag
    if where is None or best < GOOD_MATCH:
        return None, best
    start = where
    while start < where + 20 and heard[start] <= LOUD:
        start += 1
    while start > where - 10 and heard[start - 1] > LOUD:
        start -= 1
    return start, best


def silence_before(envelope, index):
    """Milliseconds of silence just before index."""
    k = index
    while k > 0 and envelope[k - 1] <= LOUD:
        k -= 1
    return index - k


def reference_pause(first, second):
    """The pause eSpeak puts between the two sentences spoken as one text, in ms."""
    alone = spoken(first)
    end = len(alone) - silence_before(alone, len(alone))
    both = spoken(first + " " + second)
    return first_loud(both, end) - end


# -- the program ----------------------------------------------------------------------------

def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_per_minute(pid, seconds):
    """Processor seconds the program spends per minute of play, over the next seconds."""
    cpu, wall = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - cpu) / (time.monotonic() - wall) * 60


def starts(desktop, book, runs):
    """Start to first sound: with an empty store each time, then from the place a start before left."""
    config = desktop.env["XDG_CONFIG_HOME"]
    first = []
    for run in range(runs):
        shutil.rmtree(config)
        os.makedirs(config)
        first.append(first_sound_after_start(desktop, book, f"first{run + 1}"))
        print(f"first start {run + 1}: first sound {first[-1] * 1000:.1f} ms after start", flush=True)
    stored = SettingsSnapshot(desktop, "settings")
    later = []
    for run in range(runs):
        stored.restore()
        later.append(first_sound_after_start(desktop, book, f"start{run + 1}"))
        print(f"start {run + 1}: first sound {later[-1] * 1000:.1f} ms after start", flush=True)
    print("start to first synthetic sound, a start before stored the place: " + summary(later))
    print("start to first synthetic sound, first start (empty settings store): " + summary(first))


def reading(desktop, book, per, boundaries, presses, cpu_seconds_each):
    """One play: the natural boundaries, then P presses, then the processor time at 100 and
    at the fastest speed."""
    config = desktop.env["XDG_CONFIG_HOME"]
    shutil.rmtree(config)
    os.makedirs(config)
    recording = desktop.start_recording("reading.raw")
    window = ax.open_program(desktop, book)
    clip = ax.field(window, "Párrafo")
    ax.wait_text(clip, f"{boundaries + 1} de {per}", 30 + 6 * boundaries, "the natural boundaries")
    desktop.focus_window()
    keyboard = Keyboard(desktop.env["DISPLAY"])
    pressed = []
    for k in range(presses):
        shown = ax.text(clip)
        time.sleep(1.5)
        keyboard.press("p")
        # The recording's length when the key was taken: a clock of its own samples, which a
        # mapping from the recorder's stop would shift by any drift over the long play after.
        pressed.append((tones.recorded_samples(recording), int(shown.split(" ")[0]) + 1))
        ds.wait_for(lambda: ax.text(clip) != shown, 5, f"P {k + 1}")
    keyboard.close()
    normal = cpu_per_minute(desktop.app.pid, cpu_seconds_each)
    desktop.focus_window()
    desktop.keys(*["F12"] * ((FASTEST - 100) // 5))
    slider = ax.find(window, "slider", "Velocidad")
    ds.wait_for(lambda: ax.value(slider)[0] == FASTEST, 5, f"the speed slider to reach {FASTEST}")
    fastest = cpu_per_minute(desktop.app.pid, cpu_seconds_each)
    memory = peak_memory(desktop.app.pid)
    desktop.stop_recording()
    desktop.stop_program()
    return tones.read_recording(recording), pressed, normal, fastest, memory


def boundary_pauses(heard, texts, boundaries):
    envelope = loudness(heard, RATE)
    extra = []
    at = first_loud(envelope)
    for k in range(1, boundaries + 1):
        # The next sentence is looked for where the one before, as eSpeak renders it, would end.
        length = len(spoken(texts[k - 1]))
        onset, match = sentence_onset(envelope, spoken(texts[k]), at + length * 4 // 5, at + length * 6 // 5 + 500)
        if onset is None:
            ds.fail(f"sentence {k + 1} was not found in the recording after sentence {k} (best match {match:.2f})")
        gap = silence_before(envelope, onset)
        own = reference_pause(texts[k - 1], texts[k])
        extra.append((gap - own) / 1000)
        print(f"boundary {k}-{k + 1}: silence {gap} ms, eSpeak's own pause {own} ms, beyond it {gap - own} ms",
              flush=True)
        at = onset
    print("silence at a sentence boundary beyond the voice's own pause: " + summary(extra))


def p_to_sound(heard, texts, pressed):
    envelope = loudness(heard, RATE)
    latencies = []
    for k, (mark, sentence) in enumerate(pressed, start=1):
        index = mark // MS
        # From a little before the key, so that a clock early by the recorder's latency shows.
        onset, match = sentence_onset(envelope, spoken(texts[sentence - 1]), index - 50, index + 1500)
        if onset is None:
            ds.fail(f"P {k}: sentence {sentence} was not heard within 1.5 s of the key (best match {match:.2f})")
        latencies.append((onset * MS - mark) / RATE)
        print(f"P {k}: sentence {sentence} heard {latencies[-1] * 1000:.1f} ms after the key "
              f"(match {match:.2f}, silence before it {silence_before(envelope, onset)} ms)", flush=True)
    print("P to the next sentence's first sound: " + summary(latencies))


def played_memory(desktop, book, per, seconds):
    config = desktop.env["XDG_CONFIG_HOME"]
    shutil.rmtree(config)
    os.makedirs(config)
    window = ax.open_program(desktop, book)
    ax.wait_text(ax.field(window, "Párrafo"), f"2 de {per}", 30, "the second clip")
    time.sleep(seconds)
    memory = peak_memory(desktop.app.pid)
    desktop.stop_program()
    return memory


def bench(desktop, rest):
    short = quick(rest)
    allow(170 if short else 900)
    runs, boundaries, presses = (1, 1, 1) if short else (10, 5, 10)
    cpu_each = 3 if short else 30
    headings, per_heading = (3, boundaries + presses + 4) if short else (50, boundaries + presses + 4)
    book = os.path.join(desktop.dir, "frases")
    texts = write_book(book, headings, per_heading, recorded=False)
    twin = os.path.join(desktop.dir, "grabado")
    write_book(twin, headings, per_heading, recorded=True)
    print(f"book: {headings} headings of {per_heading} sentences, {len(texts)} in all", flush=True)
    desktop.start_display()
    desktop.start_sound()

    starts(desktop, book, runs)
    heard, pressed, normal, fastest, memory = reading(
        desktop, book, per_heading, boundaries, presses, cpu_each)
    boundary_pauses(heard, texts, boundaries)
    p_to_sound(heard, texts, pressed)
    print(f"processor time per minute of speech: {normal:.2f} s at 100, {fastest:.2f} s at {FASTEST} "
          f"(over {cpu_each} s each)")
    spoken_peak = played_memory(desktop, book, per_heading, cpu_each)
    recorded_peak = played_memory(desktop, twin, per_heading, cpu_each)
    print(f"peak memory: text read aloud {spoken_peak / 2**20:.1f} MiB (after the long play "
          f"{memory / 2**20:.1f} MiB), the recorded twin {recorded_peak / 2**20:.1f} MiB, "
          f"added {(spoken_peak - recorded_peak) / 2**20:.1f} MiB")


if __name__ == "__main__":
    sys.exit(ds.run(bench))
