"""Text read aloud, heard: the corpus's two text-only books are spoken through the null sink,
sentence by sentence with the voice's pause between sentences; P goes on to the next sentence
and the voice goes on; a bookmark and the place left on the window's close bring a new start
back to the same sentence; at speed 150 a sentence lasts two thirds of its length at 100. A
book with recorded audio still plays its recording."""

import json
import os
import statistics
import subprocess
import sys

import accessible as ax
import desktop_session as ds
import tones
from desktop_session import fail, log

TEXT_BOOKS = [("d3-mathml-textonly", None), ("wipo-treaty-d202-zip", "wipo-treaty-d202.zip")]
RECORDED_BOOK = "p1-dontworrybehappy"

TEXT_CLIP = 4
# Quieter than any voiced sound of eSpeak at the book's volume, louder than the sink's floor.
LOUD = 300
BLOCK = 0.01
# eSpeak pauses 300 ms after a sentence at the normal rate, 140 ms at a comma and under 40 ms
# between words: a silence this long ends a sentence's burst and nothing shorter does.
SENTENCE_PAUSE = 0.2
# The sentences of a first heading here hold no clause pause, so each is one burst: the count
# may differ by one for every ten sentences.
BURSTS_PER_MISCOUNT = 10
# eSpeak's own sentence at 262 words a minute lasts 1/1.44 of its length at 175.
SPEED_RATIO = (1.3, 1.7)
# The sentence whose length is measured at both speeds: wipo's second heading, sentence 6.
SPEED_BOOK, SPEED_HEADING, SPEED_SENTENCE = "wipo-treaty-d202-zip", 2, 6
RECORDED_WITHIN = 1.0
ENVELOPE_MATCH = 0.8


def book_path(corpus, folder, archive=None):
    return os.path.join(corpus, folder, archive) if archive else os.path.join(corpus, folder)


def headings(reporter, book):
    """[(title, clips), ...] of the book's headings in book order, from parlavoz-report --clips."""
    r = subprocess.run([reporter, "--clips", book], capture_output=True, text=True)
    if r.returncode != 0:
        fail(f"parlavoz-report --clips {book} failed: {r.stderr.strip()}")
    found = []

    def visit(node, depth):
        if depth:
            found.append((node.get("displayTitle", ""), node.get("clips", [])))
        for child in node.get("children", []):
            visit(child, depth + 1)
    visit(json.loads(r.stdout)["tree"]["root"], 0)
    return found


def loud_blocks(samples, rate):
    block = int(rate * BLOCK)
    return [max(map(abs, samples[i:i + block]), default=0) > LOUD for i in range(0, len(samples), block)]


def bursts(samples, rate, pause=SENTENCE_PAUSE):
    """Stretches of sound (start, end) in seconds, split where a silence lasts the pause."""
    found = []
    for k, is_loud in enumerate(loud_blocks(samples, rate)):
        if not is_loud:
            continue
        t = k * BLOCK
        if found and t - found[-1][1] < pause:
            found[-1][1] = t + BLOCK
        else:
            found.append([t, t + BLOCK])
    return [tuple(b) for b in found]


class Ear:
    """The recording of the sink, read while it grows; times are seconds into it."""

    def __init__(self, path):
        self.path = path

    def now(self):
        return tones.recorded_samples(self.path) / ds.SAMPLE_RATE

    def bursts(self, begin, end=None):
        """The bursts that begin within [begin, end) seconds of the recording."""
        first = int(begin * ds.SAMPLE_RATE)
        samples = tones.read_recording_from(self.path, first)
        found = [(begin + a, begin + b) for a, b in bursts(samples, ds.SAMPLE_RATE)]
        return [b for b in found if end is None or b[0] < end]

    def sound_within(self, begin, seconds):
        """Seconds of sound in the recording from begin on, once that much has been written."""
        ds.wait_for(lambda: self.now() >= begin + seconds, seconds + 10, "the recording to go on")
        samples = tones.read_recording_from(self.path, int(begin * ds.SAMPLE_RATE))
        return sum(loud_blocks(samples[:int(seconds * ds.SAMPLE_RATE)], ds.SAMPLE_RATE)) * BLOCK


class Window:
    def __init__(self, desktop, *args):
        desktop.start_program(*args)
        self.desktop = desktop
        self.app = ax.application(desktop.app.pid)
        self.window = ax.main_window(self.app)
        self.clip = ax.field(self.window, "Párrafo")
        self.title = ax.field(self.window, "Título")
        self.bookmark = ax.field(self.window, "Marcador")

    def wait_clip(self, wanted, timeout, what):
        ax.wait_text(self.clip, wanted, timeout, what)

    def close(self):
        """The window's own close, as the window manager offers it (Alt+F4)."""
        self.desktop.focus_window()
        self.desktop.keys("alt+F4")
        code = self.desktop.wait_program_exit()
        if code != 0:
            fail(f"the program ended with exit code {code} after its window was closed")


def counted(clips):
    return f"{len(clips)} de {len(clips)}"


def first_heading(ear, start, window, name, sections, problems):
    """The first heading's sentences against the bursts heard from the start (seconds into the
    recording) until the second heading began."""
    (_, first), (_, second) = sections[0], sections[1]
    sentences = sum(1 for c in first if c["kind"] == TEXT_CLIP)
    expected = sum(c["end"] - c["begin"] for c in first)
    window.wait_clip(f"1 de {len(second)}", 20 + 3 * expected, f"{name}: the second heading to begin")
    # The field turns as the next sentence starts; its sound reaches the recording after it.
    ended = ear.now() - 0.05
    heard = ear.bursts(start, ended)
    log(f"{name}: first heading of {sentences} sentences, bursts "
        + ", ".join(f"{a:.2f}-{b:.2f}" for a, b in heard))
    if abs(len(heard) - sentences) > sentences // BURSTS_PER_MISCOUNT:
        # The longest silences within the heading's sound, where its sentences should part.
        samples = tones.read_recording_from(ear.path, int(start * ds.SAMPLE_RATE))
        pieces = bursts(samples[:int((ended - start) * ds.SAMPLE_RATE)], ds.SAMPLE_RATE, pause=BLOCK)
        silences = sorted((b[0] - a[1] for a, b in zip(pieces, pieces[1:])), reverse=True)[:max(sentences - 1, 1)]
        problems.append(f"{name}: the first heading's {sentences} sentences were heard as {len(heard)} "
                        f"stretches of sound parted by {SENTENCE_PAUSE * 1000:.0f} ms of silence or more; "
                        f"its longest silences last {', '.join(f'{g * 1000:.0f}' for g in silences)} ms")
    return second


def next_sentence(ear, window, name, second, problems):
    """P early in the second heading: the field shows the next sentence, and the voice goes on."""
    window.desktop.focus_window()
    sentence = int(ax.text(window.clip).split(" de ")[0])
    window.desktop.keys("p")
    window.wait_clip(f"{sentence + 1} de {len(second)}", 5, f"{name}: P from sentence {sentence}")
    moved = ear.now()
    sound = ear.sound_within(moved, 1.5)
    log(f"{name}: after P, {sound:.2f} s of sound in 1.5 s")
    if sound < 0.3:
        problems.append(f"{name}: after P the voice was heard for {sound:.2f} s of the next 1.5 s")


def bookmark_and_restart(desktop, window, name, problems):
    """Ctrl+M, then the window's close and a start without a book: the same sentence, the
    same heading, and M finds the bookmark there. Returns the window of the new start."""
    app = window.app
    desktop.keys("ctrl+m")
    box = ds.wait_for(lambda: ax.alert_windows(app), 5, f"{name}: the bookmark message box")[0]
    message = " ".join(ax.text(n) for _, n in ax.walk(box) if ax.role(n) == "label")
    desktop.keys("Return")
    ds.wait_for(lambda: not ax.alert_windows(app), 5, f"{name}: the message box to close on Enter")
    marked = message.split("párrafo ", 1)[1].split(" ", 1)[0] if "párrafo " in message else ""
    if not marked.isdigit():
        fail(f"{name}: the bookmark message box says «{message}»")
    # Paused, the place left is the sentence the bookmark was set in.
    desktop.focus_window()
    desktop.keys("ctrl+p")
    ax.find(window.window, "push button", "Reproducir", timeout=5)
    place, title = ax.text(window.clip), ax.text(window.title)
    log(f"{name}: bookmark at sentence {marked}, closed at «{place}» of «{title}»")
    window.close()

    window = Window(desktop)
    try:
        window.wait_clip(place, 20, f"{name}: the new start to resume at the sentence left")
    except ds.TestFailure as failure:
        problems.append(str(failure))
    if ax.text(window.title) != title:
        problems.append(f"{name}: the new start shows the heading «{ax.text(window.title)}», left was «{title}»")
    desktop.focus_window()
    desktop.keys("m")
    total = place.split(" de ")[1]
    try:
        window.wait_clip(f"{marked} de {total}", 5, f"{name}: M to the bookmark")
    except ds.TestFailure as failure:
        problems.append(str(failure))
    return window


def sentence_length(ear, window, key, sentence, total, what):
    """The key's sentence as heard: from its first sound after the key to its last sound
    before the field shows the next sentence."""
    pressed = ear.now()
    window.desktop.keys(key)
    window.wait_clip(f"{sentence} de {total}", 5, f"{what}: {key} to sentence {sentence}")
    window.wait_clip(f"{sentence + 1} de {total}", 30, f"{what}: the end of sentence {sentence}")
    heard = ear.bursts(pressed, ear.now())
    if not heard:
        fail(f"{what}: sentence {sentence} was not heard")
    return heard[-1][1] - heard[0][0]


def speed(desktop, window, ear, sections, problems):
    total = len(sections[SPEED_HEADING - 1][1])
    what = f"{SPEED_BOOK}: heading {SPEED_HEADING}"
    desktop.focus_window()
    # From the bookmark, P on to the sentence before the measured one.
    for _ in range(20):
        shown = ax.text(window.clip)
        if shown == f"{SPEED_SENTENCE - 1} de {total}":
            break
        desktop.keys("p")
        ds.wait_for(lambda: ax.text(window.clip) != shown, 5, f"{what}: P from «{shown}»")
    normal = sentence_length(ear, window, "p", SPEED_SENTENCE, total, f"{what} at 100")
    desktop.keys(*["F12"] * 10)
    slider = ax.find(window.window, "slider", "Velocidad")
    ds.wait_for(lambda: ax.value(slider)[0] == 150, 5, "the speed slider to reach 150")
    fast = sentence_length(ear, window, "shift+p", SPEED_SENTENCE, total, f"{what} at 150")
    ratio = normal / fast
    log(f"{what}, sentence {SPEED_SENTENCE}: {normal:.3f} s at 100, {fast:.3f} s at 150, ratio {ratio:.2f}")
    if not SPEED_RATIO[0] <= ratio <= SPEED_RATIO[1]:
        problems.append(f"{what}, sentence {SPEED_SENTENCE} lasted {normal:.3f} s at speed 100 and {fast:.3f} s at "
                        f"150: {ratio:.2f} times shorter, wanted {SPEED_RATIO[0]}-{SPEED_RATIO[1]}")


def text_book(desktop, ear, reporter, book, folder, problems):
    sections = headings(reporter, book)
    kinds = {c["kind"] for _, clips in sections for c in clips}
    if kinds != {TEXT_CLIP}:
        fail(f"{folder}: the report lists clips of kinds {sorted(kinds)}, a text-only book has only {TEXT_CLIP}")
    start = ear.now()
    window = Window(desktop, book)
    second = first_heading(ear, start, window, folder, sections, problems)
    next_sentence(ear, window, folder, second, problems)
    window = bookmark_and_restart(desktop, window, folder, problems)
    if folder == SPEED_BOOK:
        speed(desktop, window, ear, sections, problems)
    window.close()


def envelope(samples, first, seconds=2.0, step=0.02):
    n = int(step * ds.SAMPLE_RATE)
    return [max(map(abs, samples[i:i + n]), default=0)
            for i in range(first, first + int(seconds * ds.SAMPLE_RATE), n)]


def correlation(a, b):
    n = min(len(a), len(b))
    a, b = a[:n], b[:n]
    ma, mb = statistics.fmean(a), statistics.fmean(b)
    num = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    den = (sum((x - ma) ** 2 for x in a) * sum((y - mb) ** 2 for y in b)) ** 0.5
    return num / den if den else 0.0


def recorded_book(desktop, ear, reporter, book, problems):
    """The first clip of a book with recorded audio: sound within a second of its field
    showing, and that sound is its recording (its loudness over two seconds follows the
    decoded file's)."""
    sections = headings(reporter, book)
    clips = next(clips for _, clips in sections if clips)
    clip = clips[0]
    started = ear.now()
    window = Window(desktop, book)
    window.wait_clip(f"1 de {len(clips)}", 20, f"{RECORDED_BOOK}: the first clip")
    shown = ear.now() - started
    ds.wait_for(lambda: ear.now() >= started + shown + 3.0, 15, "three seconds of the recording")
    samples = tones.read_recording_from(ear.path, int(started * ds.SAMPLE_RATE))
    window.close()
    onset = next((i for i in range(len(samples)) if abs(samples[i]) > LOUD), None)
    if onset is None or onset / ds.SAMPLE_RATE > shown + RECORDED_WITHIN:
        problems.append(f"{RECORDED_BOOK}: no sound within {RECORDED_WITHIN:.0f} s of its first clip showing")
        return
    decoded = os.path.join(desktop.dir, "decoded.raw")
    subprocess.run(["gst-launch-1.0", "-q", "filesrc", f"location={os.path.join(book, clip['src'])}", "!",
                    "decodebin", "!", "audioconvert", "!", "audioresample", "!",
                    f"audio/x-raw,format=S16LE,channels=1,rate={ds.SAMPLE_RATE}", "!", "filesink",
                    f"location={decoded}"], check=True)
    source = tones.read_recording(decoded)
    start = int(clip["begin"] * ds.SAMPLE_RATE)
    source_onset = next(i for i in range(start, len(source)) if abs(source[i]) > LOUD)
    heard = envelope(samples, onset)
    match = max(correlation(heard, envelope(source, max(0, source_onset + shift))) for shift in range(-441, 442, 147))
    log(f"{RECORDED_BOOK}: the first clip showed {shown * 1000:.0f} ms and sounded {onset / ds.SAMPLE_RATE * 1000:.0f} ms "
        f"after the start; "
        f"its loudness follows {clip['src']} with correlation {match:.2f}")
    if match < ENVELOPE_MATCH:
        problems.append(f"{RECORDED_BOOK}: the sound of its first clip does not follow {clip['src']} "
                        f"(loudness correlation {match:.2f}, wanted {ENVELOPE_MATCH} or more)")


def test(desktop, rest):
    reporter = rest[rest.index("--report") + 1]
    corpus = rest[rest.index("--corpus") + 1]
    desktop.start_display()
    desktop.start_window_manager()
    desktop.start_sound()
    ear = Ear(desktop.start_recording())
    problems = []
    for folder, archive in TEXT_BOOKS:
        text_book(desktop, ear, reporter, book_path(corpus, folder, archive), folder, problems)
    recorded_book(desktop, ear, reporter, book_path(corpus, RECORDED_BOOK), problems)
    if problems:
        fail("; ".join(problems))


if __name__ == "__main__":
    sys.exit(ds.run(test))
