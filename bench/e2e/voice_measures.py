"""What a time stretcher did to a voice, from 16-bit mono samples at 44.1 kHz, in plain Python
(no numpy on the machines that run the benchmarks): the fundamental frequency of voiced frames
(YIN), clicks (a sample-to-sample break far above the sound around it), spectral flux spikes
(new sound that the source does not have), and the span of the speech."""

import array
import cmath
import math
import statistics

RATE = 44100
F0_RATE = RATE // 4  # the voice's fundamental lies far below 5 kHz
LOUD = 300


def decimate(samples):
    """A quarter of the rate: the mean of each four samples, a low pass good enough for f0."""
    n = len(samples) // 4
    out = array.array("d", samples[0:4 * n:4])
    for phase in (1, 2, 3):
        out = array.array("d", map(float.__add__, out, map(float, samples[phase:4 * n:4])))
    return array.array("d", (v / 4 for v in out))


def _prefix_squares(x):
    prefix = array.array("d", [0.0])
    total = 0.0
    for v in x:
        total += v * v
        prefix.append(total)
    return prefix


def f0_frames(samples, speed=1.0, low=60.0, high=400.0, threshold=0.25):
    """The f0 in Hz of each voiced frame of 30 ms (YIN: the cumulative mean normalised
    difference, its first dip under the threshold, refined by a parabola), and the number of
    frames loud enough to be speech. Frames quieter than a tenth of the loud frames' level are
    pauses, not unvoiced speech. The hop, 10 ms of the source, shrinks with the speed, so that
    a faster rendering gives as many frames as the source: its vowels are shorter, not fewer."""
    x = decimate(samples)
    window = int(0.030 * F0_RATE)
    first_lag, last_lag = int(F0_RATE / high), int(F0_RATE / low) + 1
    hop = max(1, int(0.010 * F0_RATE / speed))
    squares = _prefix_squares(x)
    starts = range(0, len(x) - window - last_lag - 1, hop)
    levels = [squares[s + window] - squares[s] for s in starts]
    if not levels:
        return [], 0
    floor = 0.01 * statistics.quantiles(levels, n=20)[-1] if len(levels) > 1 else 0.0
    voiced, loud = [], 0
    for start, level in zip(starts, levels):
        if level <= floor or level == 0.0:
            continue
        loud += 1
        frame = x[start:start + window]
        running = 0.0
        cmnd = [1.0]
        for lag in range(1, last_lag + 1):
            shifted = x[start + lag:start + lag + window]
            d = level + squares[start + lag + window] - squares[start + lag] - 2.0 * sum(map(float.__mul__, frame, shifted))
            running += d
            cmnd.append(d * lag / running if running > 0 else 1.0)
        lag = next((k for k in range(first_lag, last_lag) if cmnd[k] < threshold), None)
        if lag is None:
            continue
        while lag + 1 < last_lag and cmnd[lag + 1] < cmnd[lag]:
            lag += 1
        a, b, c = cmnd[lag - 1], cmnd[lag], cmnd[lag + 1]
        bend = a - 2 * b + c
        exact = lag + (0.5 * (a - c) / bend if bend > 0 else 0.0)
        voiced.append(F0_RATE / exact)
    return voiced, loud


def speech_span(samples, threshold=LOUD):
    """(first, last) index of a sample above the threshold, or None for silence."""
    first = next((i for i, v in enumerate(samples) if abs(v) > threshold), None)
    if first is None:
        return None
    last = next(i for i in range(len(samples) - 1, -1, -1) if abs(samples[i]) > threshold)
    return first, last


def clicks(samples, block_ms=1, around_ms=10, ratio=20.0):
    """Clicks: 1-ms blocks whose second difference carries `ratio` times the energy of the
    median block around them (±10 ms) and is audible; neighbouring blocks count once."""
    block = RATE * block_ms // 1000
    energy = []
    for start in range(2, len(samples) - block, block):
        e = 0
        for n in range(start, start + block):
            d = samples[n] - 2 * samples[n - 1] + samples[n - 2]
            e += d * d
        energy.append(e)
    reach = around_ms // block_ms
    audible = (LOUD * 0.5) ** 2 * block
    events, previous = 0, False
    for i, e in enumerate(energy):
        near = energy[max(0, i - reach):i] + energy[i + 1:i + 1 + reach]
        hit = e > audible and bool(near) and e > ratio * max(statistics.median(near), 1.0)
        if hit and not previous:
            events += 1
        previous = hit
    return events


def _fft(values):
    """Radix-2 transform of a list of complex numbers whose length is a power of two."""
    n = len(values)
    bits = n.bit_length() - 1
    out = [values[int(format(i, f"0{bits}b")[::-1], 2)] for i in range(n)]
    size = 2
    while size <= n:
        step = cmath.exp(-2j * math.pi / size)
        for start in range(0, n, size):
            w = 1.0
            half = size // 2
            for k in range(start, start + half):
                t = w * out[k + half]
                out[k + half] = out[k] - t
                out[k] = out[k] + t
                w *= step
        size *= 2
    return out


def flux(samples, speed=1.0, size=256, hop=128):
    """Spectral flux of each frame at 11 kHz, as a share of the frame's spectrum (so loudness
    does not count), with the hop shortened by the speed so that each step covers the same
    stretch of the source: a faithful stretch keeps the source's flux, a splice adds spikes.
    Frames below the speech level give no value."""
    x = decimate(samples)
    hann = [0.5 - 0.5 * math.cos(2 * math.pi * i / size) for i in range(size)]
    step = max(1, int(round(hop / speed)))
    values, before = [], None
    for start in range(0, len(x) - size, step):
        frame = x[start:start + size]
        if max(map(abs, frame)) < LOUD:
            before = None
            continue
        spectrum = [abs(v) for v in _fft([complex(a * w) for a, w in zip(frame, hann)])[:size // 2]]
        if before is not None:
            total = sum(spectrum)
            rise = sum(max(0.0, s - b) for s, b in zip(spectrum, before))
            values.append(rise / total if total > 0 else 0.0)
        before = spectrum
    return values


def spikes(values, threshold):
    """Frames whose flux passes the threshold, neighbours counting once."""
    count, previous = 0, False
    for v in values:
        hit = v > threshold
        if hit and not previous:
            count += 1
        previous = hit
    return count


def align(reference, recorded, reach=2000, length=8192):
    """The shift of `recorded` against `reference` (recorded[i + shift] ~ reference[i]) at which
    the most samples agree over `length` samples from the reference's first sound, or None."""
    ref_span, rec_span = speech_span(reference), speech_span(recorded)
    if ref_span is None or rec_span is None:
        return None
    guess = rec_span[0] - ref_span[0]
    base = max(0, ref_span[0] - 200)
    piece = reference[base:base + length]
    best, best_shift = -1, None
    for shift in range(guess - reach, guess + reach + 1):
        if base + shift < 0 or base + shift + len(piece) > len(recorded):
            continue
        same = sum(map(int.__eq__, piece, recorded[base + shift:base + shift + len(piece)]))
        if same > best:
            best, best_shift = same, shift
    return best_shift
