"""Tone books (one sine frequency per clip, so the recording tells which clip was heard) and
the analysis of a recording into tone segments and the silences between them."""

import array
import math
import os
import wave

RATE = 44100
AMPLITUDE = 0.5


def write_tone_file(path, tones):
    """tones: [(frequency, seconds), ...] back to back; returns [(begin, end), ...] in seconds."""
    samples = array.array("h")
    spans = []
    t = 0.0
    for frequency, seconds in tones:
        n = int(round(seconds * RATE))
        step = 2 * math.pi * frequency / RATE
        peak = AMPLITUDE * 32767
        samples.extend(int(peak * math.sin(step * i)) for i in range(n))
        spans.append((t, t + n / RATE))
        t += n / RATE
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.tobytes())
    return spans


def write_tone_book(folder, files, sections, pages=(), total_time=None, phrases=None):
    """A DAISY 2.02 book laid out one element per line.

    files: {name: [(frequency, seconds), ...]}
    sections: [(level, title, [(file name, tone index), ...]), ...]
    pages: [(label, section number, clip number), ...] from 1, in book order, written after
    their section's heading; with pages, each clip is a par of its own, and the links name in
    turn the clip's par and the text element inside it, as books do both.
    total_time: seconds for the NCC's ncc:totalTime, or none.
    phrases: [[text of each clip], ...] for each section: the book then has a content document,
    content.html, with the section's title as a heading and a paragraph "t{section}_{clip}" per
    clip, and each clip is a par of its own whose text is its paragraph.
    Returns the clips of each section in book order: [[{"frequency", "length", "src", ...}], ...].
    """
    os.makedirs(folder, exist_ok=True)
    spans = {name: write_tone_file(os.path.join(folder, name), tones) for name, tones in files.items()}
    book = []
    ncc_lines = []
    for number, (level, title, clips) in enumerate(sections, start=1):
        smil = f"s{number:03d}.smil"
        audio_lines = []
        section = []
        for src, index in clips:
            begin, end = spans[src][index]
            frequency = files[src][index][0]
            audio_lines.append(f'<audio src="{src}" clip-begin="npt={begin:.3f}s" clip-end="npt={end:.3f}s" '
                               f'id="a{number}_{len(section) + 1}"/>')
            section.append({"frequency": frequency, "length": end - begin, "src": src,
                            "begin": begin, "end": end})
        book.append(section)
        if pages or phrases is not None:
            body = []
            for k, line in enumerate(audio_lines, start=1):
                text_id = f"t{number}" if k == 1 else f"t{number}_{k}"
                text_src = f"content.html#t{number}_{k}" if phrases is not None else f"ncc.html#h{number}"
                body += [f'<par endsync="last" id="p{number}_{k}">', f'<text src="{text_src}" id="{text_id}"/>',
                         "<seq>", line, "</seq>", "</par>"]
        else:
            body = ['<par endsync="last">', f'<text src="ncc.html#h{number}" id="t{number}"/>',
                    "<seq>", *audio_lines, "</seq>", "</par>"]
        with open(os.path.join(folder, smil), "w") as f:
            f.write("\n".join([
                '<?xml version="1.0" encoding="utf-8"?>', "<smil>", "<head>",
                '<meta name="dc:format" content="Daisy 2.02"/>', "</head>", "<body>",
                *body, "</body>", "</smil>", ""]))
        ncc_lines.append(f'<h{level} id="h{number}"><a href="{smil}#t{number}">{title}</a></h{level}>')
        for n, (label, page_section, clip) in enumerate(pages, start=1):
            if page_section == number:
                target = (f"p{number}_{clip}" if n % 2 else
                          f"t{number}" if clip == 1 else f"t{number}_{clip}")
                ncc_lines.append(f'<span class="page-normal" id="g{n}">'
                                     f'<a href="{smil}#{target}">{label}</a></span>')
    head = []
    if total_time is not None:
        s = int(round(total_time))
        head.append(f'<meta name="ncc:totalTime" content="{s // 3600:02d}:{s // 60 % 60:02d}:{s % 60:02d}"/>')
    with open(os.path.join(folder, "ncc.html"), "w") as f:
        f.write("\n".join([
            '<?xml version="1.0" encoding="utf-8"?>', '<html xmlns="http://www.w3.org/1999/xhtml">', "<head>",
            '<meta name="dc:title" content="Tonos de prueba"/>', '<meta name="dc:creator" content="Parlavoz"/>',
            '<meta name="dc:format" content="Daisy 2.02"/>', *head, "</head>", "<body>", *ncc_lines, "</body>",
            "</html>", ""]))
    if phrases is not None:
        _write_content(folder, sections, phrases)
    return book


def _write_content(folder, sections, phrases):
    body = []
    for number, ((level, title, _), texts) in enumerate(zip(sections, phrases), start=1):
        body.append(f'<h{level} id="c{number}">{title}</h{level}>')
        body += [f'<p id="t{number}_{k}">{text}</p>' for k, text in enumerate(texts, start=1)]
    with open(os.path.join(folder, "content.html"), "w") as f:
        f.write("\n".join([
            '<?xml version="1.0" encoding="utf-8"?>', '<html xmlns="http://www.w3.org/1999/xhtml">', "<head>",
            '<meta http-equiv="Content-Type" content="text/html; charset=utf-8"/>', "<title>Tonos de prueba</title>",
            "</head>", "<body>", *body, "</body>", "</html>", ""]))


def contiguous(a, b):
    """True when clip b follows clip a without a break in the same file."""
    return a["src"] == b["src"] and abs(a["end"] - b["begin"]) < 1e-6


# -- analysis -----------------------------------------------------------------------------

def read_recording(path):
    samples = array.array("h")
    with open(path, "rb") as f:
        data = f.read()
    samples.frombytes(data[: len(data) // 2 * 2])
    return samples


def read_recording_from(path, first):
    """The samples of a recording from sample index first on, as far as it has been written."""
    samples = array.array("h")
    with open(path, "rb") as f:
        f.seek(2 * first)
        data = f.read()
    samples.frombytes(data[: len(data) // 2 * 2])
    return samples


def recorded_samples(path):
    """How many samples the recorder has written so far: the recording's clock now."""
    return os.path.getsize(path) // 2


def amplitude_at(samples, rate, first, count, frequency):
    """The amplitude (of full scale) of one frequency in count samples from first: a
    Hann-windowed Goertzel filter, so a tone 100 Hz away leaks in below 1 % of its own."""
    coefficient = 2 * math.cos(2 * math.pi * frequency / rate)
    s1 = s2 = 0.0
    weights = 0.0
    for i in range(count):
        w = 0.5 - 0.5 * math.cos(2 * math.pi * i / (count - 1))
        weights += w
        s1, s2 = w * samples[first + i] / 32768 + coefficient * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - coefficient * s1 * s2
    return 2 * math.sqrt(max(power, 0.0)) / weights


def segments(samples, rate, threshold=1500, split=0.06):
    """Splits a recording into tone segments.

    Sound is where samples exceed the threshold (silences shorter than 1 ms are no gap);
    within sound, a segment ends where the frequency between rising zero crossings changes
    by more than the split ratio. Returns [{"start", "end", "frequency"}] in seconds and Hz.
    """
    block = max(1, rate // 1000)
    loud = [max(map(abs, samples[i:i + block]), default=0) > threshold for i in range(0, len(samples), block)]
    regions = []
    start = None
    for k, is_loud in enumerate(loud + [False]):
        if is_loud and start is None:
            start = k
        elif not is_loud and start is not None:
            regions.append((start * block, min(len(samples), k * block)))
            start = None

    found = []
    for region, (first, last) in enumerate(regions):
        # Rising zero crossings, interpolated between samples.
        crossings = []
        previous = samples[first]
        for i in range(first + 1, last):
            current = samples[i]
            if previous < 0 <= current:
                crossings.append(i - 1 + (-previous) / (current - previous))
            previous = current
        if len(crossings) < 4:
            continue
        periods = [b - a for a, b in zip(crossings, crossings[1:])]
        # A median over five periods keeps one odd period (a splice of the time stretcher) from
        # splitting a tone.
        smooth = [sorted(periods[max(0, i - 2):i + 3])[len(periods[max(0, i - 2):i + 3]) // 2]
                  for i in range(len(periods))]
        run_start = 0
        for i in range(1, len(smooth) + 1):
            if i == len(smooth) or abs(smooth[i] / smooth[run_start] - 1) > split:
                if i - run_start >= 3:
                    begin = first if run_start == 0 else crossings[run_start]
                    end = last if i == len(smooth) else crossings[i]
                    span = crossings[i] - crossings[run_start]
                    found.append({"start": begin / rate, "end": end / rate, "region": region,
                                  "frequency": (i - run_start) / span * rate})
                run_start = i
    # Trim the block rounding of a region's ends to the first and last loud sample.
    for seg in found:
        seg["start"], seg["end"] = _trim(samples, rate, seg["start"], seg["end"], threshold)
    return found


def _trim(samples, rate, start, end, threshold):
    a, b = int(start * rate), min(len(samples), int(end * rate) + 1)
    while a < b and abs(samples[a]) <= threshold:
        a += 1
    while b > a and abs(samples[b - 1]) <= threshold:
        b -= 1
    # A sine crosses the threshold a little after it starts: take back that part of a period.
    return max(0, a - 1) / rate, b / rate


def heard(found, tolerance=0.03, shortest=0.05):
    """The tones heard: segments of one frequency that follow one another are joined (a tone
    cut by a dip shorter than 5 ms). A piece shorter than the shortest clip within unbroken
    sound, such as the time stretcher's cross-fade where one tone turns into the next, is no
    tone of its own: its neighbours meet in its middle, so no pause is seen where there was
    sound. Alone between silences it is a click and is dropped."""
    pieces = _join(found, tolerance)
    kept = [dict(s) for s in pieces if s["end"] - s["start"] >= shortest]
    sound = {}
    for s in pieces:
        start, end = sound.get(s["region"], (s["start"], s["end"]))
        sound[s["region"]] = (min(start, s["start"]), max(end, s["end"]))
    for i, seg in enumerate(kept):
        if i == 0 or kept[i - 1]["region"] != seg["region"]:
            seg["start"] = sound[seg["region"]][0]
        if i + 1 == len(kept) or kept[i + 1]["region"] != seg["region"]:
            seg["end"] = sound[seg["region"]][1]
        else:
            seg["end"] = kept[i + 1]["start"] = (seg["end"] + kept[i + 1]["start"]) / 2
    return _join(kept, tolerance)


def _join(found, tolerance):
    joined = []
    for seg in found:
        if joined and abs(seg["frequency"] / joined[-1]["frequency"] - 1) < tolerance \
                and seg["start"] - joined[-1]["end"] < 0.005:
            joined[-1]["end"] = seg["end"]
        else:
            joined.append(dict(seg))
    return joined


def silence_between(samples, rate, end, start, threshold=1500, reach=0.003):
    """Seconds of the longest quiet run of samples from reach before end to reach after start
    (the end of one heard tone, the start of the next): the silence between them, to the
    sample. A sine's own pass through zero reads as up to 0.1 ms at 400 Hz, less above; so the
    measure resolves 0.1 ms, where the 1 ms blocks of segments() miss a gap under 2 ms."""
    first = max(0, int((min(end, start) - reach) * rate))
    last = min(len(samples), int((max(end, start) + reach) * rate) + 1)
    longest = run = 0
    for i in range(first, last):
        run = run + 1 if abs(samples[i]) <= threshold else 0
        longest = max(longest, run)
    return longest / rate


def align(found, expected):
    """The heard segment of each expected clip, in order, from the first segment of the first
    clip's tone on; None when the tones heard from there are not the clips in book order."""
    for k, seg in enumerate(found):
        if same_frequency(seg["frequency"], expected[0]["frequency"]):
            run = found[k:k + len(expected)]
            if len(run) == len(expected) and all(
                    same_frequency(s["frequency"], c["frequency"]) for s, c in zip(run, expected)):
                return run
            return None
    return None


def same_frequency(a, b, tolerance=0.03):
    return abs(a / b - 1) <= tolerance


def describe(found):
    return ", ".join(f"{s['frequency']:.0f} Hz {s['start']:.3f}-{s['end']:.3f} s" for s in found)
