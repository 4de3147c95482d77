// The one eSpeak NG of the process. eSpeak is not reentrant, so a worker thread of its own
// makes every call to it; the library starts on first need, with its default data path.
// Any thread may ask; what a request produces reaches its consumer on the worker thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "playback/speech_voices.h"

// A word begins: its first byte in the request's text, its first sample in the sound.
struct SpokenWord {
  std::size_t textOffset = 0;
  std::uint64_t sample = 0;
};

// Hears one request, on the worker thread, in order: Start (unless eSpeak cannot start),
// sound and words, End. A cancelled request hears nothing more once Cancel returns, End included.
// The calls must not block for long nor call the synthesizer.
class SpeechConsumer {
 public:
  // 16-bit mono PCM follows at this rate.
  virtual void OnSpeechStart(int sampleRate) = 0;
  virtual void OnSpeechSound(const std::int16_t* samples, std::size_t count) = 0;
  virtual void OnSpeechWord(const SpokenWord& word) = 0;
  // spoken: all the text was synthesized; false when eSpeak could not speak it.
  virtual void OnSpeechEnd(bool spoken) = 0;

 protected:
  ~SpeechConsumer() = default;
};

class SpeechSynthesizer {
 public:
  static SpeechSynthesizer& Instance();
  SpeechSynthesizer(const SpeechSynthesizer&) = delete;
  SpeechSynthesizer& operator=(const SpeechSynthesizer&) = delete;
  ~SpeechSynthesizer();

  // The voices eSpeak NG lists (it leaves MBROLA voices out). Waits for the worker; empty
  // when eSpeak cannot start.
  std::vector<SpeechVoice> Voices();

  // Speaks UTF-8 text (never markup; bytes that are not UTF-8 are read as unknown
  // characters) with the voice (an identifier; empty: eSpeak's default) at ratePercent of
  // eSpeak's normal speed, bounded to kSlowestPercent..kFastestPercent. Cancels the request
  // running or waiting. Returns the request's number, never 0.
  std::uint64_t Synthesize(const std::string& text, const std::string& voice, int ratePercent,
                           SpeechConsumer* consumer);
  // Stops the request if it is still running or waiting; its consumer hears nothing more.
  void Cancel(std::uint64_t request);

  static constexpr int kSlowestPercent = 50;
  static constexpr int kFastestPercent = 300;
  // eSpeak's words per minute for the percent: 175 at 100 %, 525 at 300 %.
  static int WordsPerMinute(int ratePercent);

 private:
  SpeechSynthesizer();
  struct Impl;
  std::unique_ptr<Impl> impl;
};
