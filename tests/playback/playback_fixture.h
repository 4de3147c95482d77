// A temporary folder of tone files, a listener that records the player's events, and
// waits that turn the main context as the application's loop would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio_capture.h"
#include "playback/media_player.h"
#include "playback/player_event.h"
#include "temp_folder.h"
#include "tone_files.h"

class EventRecorder : public PlayerEventListener {
 public:
  void OnPlayerEvent(const PlayerEvent& event) override;
  // Takes the oldest event not taken yet; false when there is none.
  bool Take(PlayerEvent* event);
  std::size_t Pending() const { return received.size() - taken; }

  std::vector<PlayerEvent> received;
  // How long each event keeps the listener busy, as a window held up by other work.
  double busySeconds = 0.0;

 private:
  std::size_t taken = 0;
};

class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // A tone file of six seconds in the folder.
  std::string ToneWav() const { return folder + "/tone.wav"; }
  std::string Path(const std::string& name) const { return folder + "/" + name; }

  TempFolder temp;
  const std::string folder = temp.Path();
  EventRecorder events;
};

// Position in samples of a time in a tone file.
inline std::int64_t SampleAt(double seconds) {
  return static_cast<std::int64_t>(seconds * kToneSampleRate + 0.5);
}

// Turns the main context until the listener has heard an end (of a clip or of the file),
// taking the events up to it; false when none came in time.
bool WaitForEnd(EventRecorder& events, double timeoutSeconds);
// Turns the main context until the capture holds at least count samples.
bool WaitForSamples(const AudioCapture& capture, std::size_t count, double timeoutSeconds);
