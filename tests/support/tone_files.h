// Audio fixtures whose sound tells where in the file it came from. Second s of a tone
// file is a sine of ToneFrequency(s) Hz over a quiet fixed noise pattern, so that the
// tone names the second and the exact samples name the position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kToneSampleRate = 44100;

double ToneFrequency(int second);
// The sample at a position of every tone file (mono, 16-bit).
std::int16_t ToneSample(std::int64_t index);
std::vector<std::int16_t> ToneSamples(std::int64_t first, std::int64_t count);

// A mono 16-bit WAV of the given length whose sound is that of the tone positions from
// firstSecond on (so that two files can sound different). False when it cannot be written.
bool WriteToneWav(const std::string& path, double seconds, int firstSecond = 0);

enum class Mp3Kind { kConstantBitRate, kVariableBitRate };
// An MP3 of the same sound, encoded by lame; false when lame is missing or fails.
bool WriteToneMp3(const std::string& path, double seconds, Mp3Kind kind, bool withId3Tag);
bool LameAvailable();

// The second (0 .. seconds-1) whose tone is strongest in the samples.
int StrongestToneSecond(const std::int16_t* samples, std::size_t count, int seconds);
// The frequency (200 to 2400 Hz, to 1 Hz) of the samples' strongest tone.
double EstimateFrequency(const std::int16_t* samples, std::size_t count);

// The tones heard one after another in a recording of tone clips (at least 30 ms each),
// as their seconds; silence and repeats of the same tone do not count.
std::vector<int> ToneSequence(const std::vector<std::int16_t>& recording, int seconds);

// Silence between the first and the last sound of a recording of tone clips, in seconds:
// all that was inserted (runs of four near-zero samples or more), and the longest run.
struct InnerSilence {
  double inserted = 0.0;
  double longest = 0.0;
};
InnerSilence MeasureInnerSilence(const std::vector<std::int16_t>& recording);

// Where in a tone file the captured samples start: the position near `expected`
// (within `window`) that differs least from them, compared over `length` samples.
std::int64_t LocateInToneFile(const std::int16_t* samples, std::size_t length, std::int64_t expected,
                              std::int64_t window);
