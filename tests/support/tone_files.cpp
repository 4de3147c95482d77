/*
 * Generates sound whose samples are a pure function of their position, writes it as WAV or MP3,
 * and works back from captured samples to the position. ToneSample is the one source for both
 * directions: the writers store its values and LocateInToneFile compares against them. The coarser
 * searches rest on Goertzel, which measures the strength of a single frequency. Changing the
 * tones, the noise or the amplitudes therefore affects the thresholds of the analysis as well.
 */
#include "tone_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <numbers>

namespace {

// Tone and noise together reach at most 8256, well within 16 bits. The tone's mean square is 8000
// * 8000 / 2, or 32 million, far above the loudness limit of ToneSequence.
constexpr double kToneAmplitude = 8000.0;
constexpr int kNoiseAmplitude = 256;

void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
  // 44100 is 0xAC44, so in four bytes it is written as 44 AC 00 00.
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Noise that is a pure function of the position, so any stretch of samples is unique.
int NoiseAt(std::int64_t index) {
  // The arithmetic is unsigned, so overflow wraps in a defined way and the noise is the same on
  // every run.
  std::uint64_t x = static_cast<std::uint64_t>(index) * 0x9E3779B97F4A7C15ull;
  x ^= x >> 29;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 32;
  // The remainder lies in 0 to 512, which gives noise from -256 to 256.
  return static_cast<int>(x % (2 * kNoiseAmplitude + 1)) - kNoiseAmplitude;
}

// Runs a two-term recurrence over the samples and takes the squared magnitude at one frequency
// from its last two values. The result is not divided by count, so only powers over equally many
// samples can be compared.
double Goertzel(const std::int16_t* samples, std::size_t count, double frequency) {
  const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / kToneSampleRate);
  double previous = 0.0;
  double beforePrevious = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double current = samples[i] + coefficient * previous - beforePrevious;
    beforePrevious = previous;
    previous = current;
  }
  return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}

}  // namespace

double ToneFrequency(int second) {
  // The tones repeat after twelve seconds: second 0 has 400 Hz, second 11 has 1500 Hz and second
  // 12 has 400 Hz again.
  return 400.0 + 100.0 * (second % 12);
}

std::int16_t ToneSample(std::int64_t index) {
  const int second = static_cast<int>(index / kToneSampleRate);
  const double t = static_cast<double>(index) / kToneSampleRate;
  // Time runs from the start of the file, not of the second. As the frequencies are whole numbers
  // of hertz, each tone ends its second on a full cycle and the next one joins without a jump.
  const double tone = kToneAmplitude * std::sin(2.0 * std::numbers::pi * ToneFrequency(second) * t);
  return static_cast<std::int16_t>(std::lround(tone) + NoiseAt(index));
}

std::vector<std::int16_t> ToneSamples(std::int64_t first, std::int64_t count) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) samples[static_cast<std::size_t>(i)] = ToneSample(first + i);
  return samples;
}

bool WriteToneWav(const std::string& path, double seconds, int firstSecond) {
  const auto count = static_cast<std::uint32_t>(std::llround(seconds * kToneSampleRate));
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 36 bytes of header plus the data. One second
  // has 88200 bytes of data, so 88236 is written.
  PutLittleEndian(out, 36 + 2 * count, 4);
  out.write("WAVEfmt ", 8);
  PutLittleEndian(out, 16, 4);
  PutLittleEndian(out, 1, 2);  // PCM
  PutLittleEndian(out, 1, 2);  // mono
  PutLittleEndian(out, kToneSampleRate, 4);
  PutLittleEndian(out, 2 * kToneSampleRate, 4);
  PutLittleEndian(out, 2, 2);
  PutLittleEndian(out, 16, 2);
  out.write("data", 4);
  PutLittleEndian(out, 2 * count, 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    // With firstSecond 3 the file starts at tone position 132300, which sounds at 700 Hz.
    const std::int64_t position = static_cast<std::int64_t>(firstSecond) * kToneSampleRate + i;
    PutLittleEndian(out, static_cast<std::uint16_t>(ToneSample(position)), 2);
  }
  return static_cast<bool>(out);
}

bool LameAvailable() {
  return std::system("command -v lame >/dev/null 2>&1") == 0;
}

bool WriteToneMp3(const std::string& path, double seconds, Mp3Kind kind, bool withId3Tag) {
  if (!LameAvailable()) return false;
  const std::string wav = path + ".source.wav";
  if (!WriteToneWav(wav, seconds)) return false;
  std::string command = "lame --quiet ";
  command += kind == Mp3Kind::kConstantBitRate ? "-b 128 " : "-V 4 ";
  if (withId3Tag) command += "--add-id3v2 --tt Tono ";
  command += "'" + wav + "' '" + path + "'";
  const bool ok = std::system(command.c_str()) == 0;
  // The intermediate WAV goes whether or not lame succeeded.
  std::remove(wav.c_str());
  return ok;
}

int StrongestToneSecond(const std::int16_t* samples, std::size_t count, int seconds) {
  int strongest = 0;
  double strongestPower = -1.0;
  // Tones past the twelfth repeat earlier ones and could not be told apart, so the result is at
  // most 11. On a tie the earlier second wins.
  for (int second = 0; second < seconds && second < 12; ++second) {
    const double power = Goertzel(samples, count, ToneFrequency(second));
    if (power > strongestPower) {
      strongestPower = power;
      strongest = second;
    }
  }
  return strongest;
}

double EstimateFrequency(const std::int16_t* samples, std::size_t count) {
  double strongest = 0.0;
  double strongestPower = -1.0;
  for (double frequency = 200.0; frequency <= 2400.0; frequency += 1.0) {
    const double power = Goertzel(samples, count, frequency);
    if (power > strongestPower) {
      strongestPower = power;
      strongest = frequency;
    }
  }
  return strongest;
}

std::vector<int> ToneSequence(const std::vector<std::int16_t>& recording, int seconds) {
  constexpr std::size_t kWindow = 882;  // 20 ms: neighbouring tones fall apart
  constexpr std::size_t kHop = 441;
  constexpr int kShortestRun = 3;  // windows across a change of tone are mixed
  constexpr double kLoudPower = 1000.0 * 1000.0;
  std::vector<int> sequence;
  int runTone = -1;
  int runLength = 0;
  for (std::size_t at = 0; at + kWindow <= recording.size(); at += kHop) {
    double power = 0.0;
    for (std::size_t i = 0; i < kWindow; ++i)
      power += static_cast<double>(recording[at + i]) * recording[at + i];
    // Windows whose mean square is not above the limit count as silence, marked -1, since the
    // strongest tone of near silence would mean nothing.
    const int tone =
        power / kWindow > kLoudPower ? StrongestToneSecond(recording.data() + at, kWindow, seconds) : -1;
    runLength = tone == runTone ? runLength + 1 : 1;
    runTone = tone;
    // Testing for equality adds a long run once, when it reaches three windows. Comparing with the
    // last entry drops a tone that returns after silence: windows 0 0 0 -1 0 0 0 1 1 1 give 0, 1.
    if (runLength == kShortestRun && tone >= 0 && (sequence.empty() || sequence.back() != tone)) {
      sequence.push_back(tone);
    }
  }
  return sequence;
}

InnerSilence MeasureInnerSilence(const std::vector<std::int16_t>& recording) {
  // The tones carry noise, so a run of near-zero samples inside the played stretch is inserted.
  std::size_t first = 0, last = recording.size();
  while (first < last && std::abs(recording[first]) < 1000) ++first;
  while (last > first && std::abs(recording[last - 1]) < 1000) --last;
  std::size_t run = 0, inserted = 0, longest = 0;
  for (std::size_t i = first; i < last; ++i) {
    run = std::abs(recording[i]) < 24 ? run + 1 : 0;
    // The fourth quiet sample brings in the three before it, and later ones add one each, so a run
    // of 6 counts 6. A run of 3 adds nothing here but can still be the longest.
    if (run == 4) inserted += 4;
    if (run > 4) ++inserted;
    longest = std::max(longest, run);
  }
  return {static_cast<double>(inserted) / kToneSampleRate, static_cast<double>(longest) / kToneSampleRate};
}

std::int64_t LocateInToneFile(const std::int16_t* samples, std::size_t length, std::int64_t expected,
                              std::int64_t window) {
  std::int64_t best = expected;
  double bestDifference = std::numeric_limits<double>::max();
  // The search does not go below position 0: expected 50 with a window of 100 tries 0 to 150.
  for (std::int64_t candidate = std::max<std::int64_t>(0, expected - window); candidate <= expected + window;
       ++candidate) {
    double difference = 0.0;
    // A candidate is dropped once it is no better than the best so far. The sum can only grow, so
    // this saves time without changing the answer.
    for (std::size_t i = 0; i < length && difference < bestDifference; ++i) {
      difference += std::abs(samples[i] - ToneSample(candidate + static_cast<std::int64_t>(i)));
    }
    if (difference < bestDifference) {
      bestDifference = difference;
      best = candidate;
    }
  }
  return best;
}
