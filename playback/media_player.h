// Plays one local audio file at a time through a GStreamer pipeline: open, run, pause,
// stop, seek, a stop time at which playback ends with a completion event while the
// pipeline keeps running, volume (hundredths of a decibel) and rate (percent).
// UI thread only; events reach the registered listener on the UI thread (player_event.h).
//
// States: a fresh file is paused at its start, at the recorded volume and rate. Play
// runs, Pause and Stop (which also rewinds) halt. At the stop time the listener hears
// EndOfClip and the pipeline stays running: a new stop time and position play on without
// Play. Ends that belong to a replaced file or to a position set again are dropped; when no
// end is reported within the segment's length (over the rate) plus a margin, a
// watchdog reports it, so a stuck audio sink never stalls playback.
//
// Text without recorded sound is spoken in the same output (OpenSpeech): paused at its start
// like a file, at the recorded volume, the rate setting the voice's own speed. Its end is
// EndOfClip (with no file); it has no stop time, and a new position speaks it from its start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "playback/play_failure.h"
#include "playback/player_event.h"
#include "playback/queued_clip.h"
#include "playback/status.h"

class AudioEngine;
class SpeechEngine;

class MediaPlayer {
 public:
  MediaPlayer();
  MediaPlayer(const MediaPlayer&) = delete;
  MediaPlayer& operator=(const MediaPlayer&) = delete;
  ~MediaPlayer();

  void ReleaseGraph();
  [[nodiscard]] HRESULT OpenAudioFile(const std::string& path);
  // Speaks UTF-8 text with the voice (a synthesizer identifier, speech_voices.h; empty: the
  // default voice) in place of a file.
  [[nodiscard]] HRESULT OpenSpeech(const std::string& text, const std::string& voice);
  // Names the clips expected after the one playing, so that their sound joins on without a gap;
  // kept for every file opened later; may be empty.
  void SetLookahead(ClipLookahead clipsAhead);
  // Told of each word of the spoken text as it is heard; kept for later speech; may be empty.
  void SetSpokenWordListener(SpokenWordListener listener);
  HRESULT SetPosition(double seconds);
  HRESULT SetStopTime(double seconds);
  HRESULT Play();
  HRESULT Pause();
  HRESULT Stop();
  // A file (or a text to speak) is open and can play (an error releases it).
  bool HasFile() const;
  // Why the last OpenAudioFile failed; None after one that succeeded.
  PlayFailure LastFailure() const;
  // Where playback stands in the open file, in seconds; false without a file.
  bool GetPosition(double* seconds);
  // 1 when running, 0 when not, E_FAIL when no pipeline can be had.
  HRESULT IsRunning();
  // The one listener of this player's events, kept for every file opened later; may be null.
  HRESULT RegisterNotifyWindow(PlayerEventListener* listener);
  std::int32_t GetAudioVolume();
  HRESULT SetAudioVolume(std::int32_t volume);
  std::int32_t DefaultVolume() const { return 0; }
  std::int32_t GetRatePercent();
  HRESULT SetRatePercent(std::int32_t percent);
  std::int32_t DefaultRatePercent() const { return 100; }

  // A clip with nothing to play: the output falls silent, the running state stays, and
  // the clip's end follows on the next main-loop turn.
  HRESULT PlayNothing();

 private:
  // Builds an empty pipeline on first need (in place of obtaining an interface).
  HRESULT AcquireInterface();

  std::unique_ptr<AudioEngine> engine;
  // Set while a text is open in place of a file.
  std::unique_ptr<SpeechEngine> speech;
  SpokenWordListener onWord;
  ClipLookahead lookahead;
  std::int32_t volume = 0;
  std::int32_t ratePercent = 100;
  PlayerEventListener* notifyWindow = nullptr;
  double stopTime = 0.0;
  std::string loadedPath;
};
