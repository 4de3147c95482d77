// A pipeline that speaks a text with the synthetic voice: the media player's engine for
// text without recorded sound. The synthesizer's sound enters through an appsrc into the same
// chain as a file's (convert, resample, volume, the output), so volume, the output and its
// failures behave as they do for recorded audio. The voice's own rate makes the speed: the
// pipeline always runs at 1.0, with no time stretcher.
// UI thread only. The synthesizer's worker pushes sound and words; the pipeline's bus watch
// and a poll of the position run on the default main context (the UI thread), and every event
// goes to the listener from there, never from inside a call on the engine.
//
// States: after Render the speech is paused at its start. Run speaks, Halt pauses. At its end
// the listener hears EndOfClip (with no file), as at a clip's stop time, and the running
// state stays. Each word is told by its text offset once the output has reached it.
#pragma once

#include <gst/gst.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "playback/play_failure.h"
#include "playback/player_event.h"
#include "playback/speech_synthesizer.h"

class SpeechEngine : private SpeechConsumer {
 public:
  SpeechEngine();
  SpeechEngine(const SpeechEngine&) = delete;
  SpeechEngine& operator=(const SpeechEngine&) = delete;
  ~SpeechEngine();

  // Speaks the UTF-8 text with the voice (an identifier of the synthesizer; empty: its
  // default) at ratePercent and linear gain, paused at its start, replacing any speech
  // before. Synthesis goes on on the worker while the speech plays. False when no pipeline
  // can be built or no output reached (Failure says which); nothing is open then.
  bool Render(const std::string& text, const std::string& voice, int ratePercent, double gain);
  bool HasSpeech() const { return hasSpeech; }
  PlayFailure Failure() const { return failure; }
  void SetListener(PlayerEventListener* eventListener) { listener = eventListener; }
  void SetWordListener(SpokenWordListener wordListener) { onWord = std::move(wordListener); }

  bool Run();
  bool Halt();
  bool Running() const { return hasSpeech && wantRunning; }
  // Seconds heard since the speech (or its last restart) began.
  double Position();
  bool SetGain(double gain);
  bool Gain(double* gain);
  // Speaks again from the text's start, keeping the running state.
  bool Restart();
  // Speaks the rest at the new rate from the word heard last, keeping the running state.
  bool SetRate(int percent);
  int RatePercent() const { return ratePercent; }

 private:
  // Speaks text from byte `from` on in a new pipeline.
  bool Speak(std::size_t from);
  void Teardown();
  // Words the output has reached go to the word listener; all of them once the speech ended.
  void TellHeardWords(bool all);
  // Last in every caller: the listener may destroy this engine.
  void Fail(const std::string& reason, bool fromOutput);
  void Deliver(PlayerEventKind kind, std::string message = {});

  // Worker thread.
  void OnSpeechStart(int sampleRate) override;
  void OnSpeechSound(const std::int16_t* samples, std::size_t count) override;
  void OnSpeechWord(const SpokenWord& word) override;
  void OnSpeechEnd(bool spoken) override;

  static gboolean OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);
  static gboolean OnWordPoll(gpointer self);

  GstElement* pipeline = nullptr;
  GstElement* source = nullptr;         // the appsrc, owned by the pipeline
  GstElement* volumeElement = nullptr;  // owned by the pipeline
  GstElement* outputElement = nullptr;  // the sink, owned by the pipeline
  GSource* busWatch = nullptr;
  GSource* wordPoll = nullptr;
  PlayerEventListener* listener = nullptr;
  SpokenWordListener onWord;
  std::uint64_t request = 0;

  std::string text;
  std::string voice;
  int ratePercent = 100;
  // Where in the text the current pipeline's speech begins.
  std::size_t textBase = 0;
  std::size_t lastHeard = 0;
  bool hasSpeech = false;
  bool wantRunning = false;
  bool ended = false;
  PlayFailure failure = PlayFailure::None;

  // Written by the worker before its first sound.
  std::atomic<int> sampleRate{0};
  // The rate the end's pause is made at, read on the synthesizer's thread.
  std::atomic<int> pausePercent{100};
  // Worker only, between one Speak and the next.
  std::uint64_t samplesPushed = 0;
  std::mutex wordsMutex;
  std::vector<SpokenWord> words;  // in the order spoken
  std::size_t wordsTold = 0;      // UI thread
};
