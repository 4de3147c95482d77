// Takes the place of the audio output in tests and keeps what it is given: each pipeline
// the player builds gets an appsink (16-bit mono, 44.1 kHz). Samples arrive on
// GStreamer's threads; read them from the test thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

struct CapturedChunk {
  std::uint64_t clockTime;  // when the chunk is due at the output, nanoseconds of the pipeline clock
  std::vector<std::int16_t> samples;
  std::uint64_t arrival = 0;  // when the sink was given it, g_get_monotonic_time() microseconds
};

class AudioCapture {
 public:
  // With sync the sink keeps to the clock, as real audio does; without it, it takes
  // buffers as fast as they come. A delay holds each buffer that long before the sink, as a
  // slow medium or a stalled output would (so a preroll takes at least that long). A
  // lead lets the stream run that far ahead of what is heard, as an output's buffer does.
  explicit AudioCapture(bool sync = true, int delayMicrosPerBuffer = 0, int leadMicros = 0);
  AudioCapture(const AudioCapture&) = delete;
  AudioCapture& operator=(const AudioCapture&) = delete;
  ~AudioCapture();  // gives the output back to the desktop default

  std::vector<CapturedChunk> Chunks() const;
  std::vector<std::int16_t> Samples() const;
  std::size_t SampleCount() const;
  void Clear();

  // Called from the sink's streaming thread.
  void Add(CapturedChunk chunk);

 private:
  mutable std::mutex mutex;
  std::vector<CapturedChunk> chunks;
  std::size_t sampleCount = 0;
};

// Longest silence between consecutive chunks, in seconds, by their due times.
double LongestGap(const std::vector<CapturedChunk>& chunks);
