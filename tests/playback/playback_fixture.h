// A temporary folder of tone files, a notify window that counts its posts, and waits
// that turn the main context as the application's loop would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio_capture.h"
#include "playback/media_player.h"
#include "temp_folder.h"
#include "tone_files.h"

class CountingWindow : public NotifyWindow {
 public:
  void PostGraphNotify() override { ++posts; }
  int posts = 0;
};

class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // A tone file of six seconds in the folder.
  std::string ToneWav() const { return folder + "/tone.wav"; }
  std::string Path(const std::string& name) const { return folder + "/" + name; }

  TempFolder temp;
  const std::string folder = temp.Path();
};

// Position in samples of a time in a tone file.
inline std::int64_t SampleAt(double seconds) {
  return static_cast<std::int64_t>(seconds * kToneSampleRate + 0.5);
}

// Turns the main context until the player has queued an event; returns its code, or 0
// when none came in time.
std::int32_t WaitForEvent(MediaPlayer& player, double timeoutSeconds);
// Turns the main context until the capture holds at least count samples.
bool WaitForSamples(const AudioCapture& capture, std::size_t count, double timeoutSeconds);
