// The program's default beep: a short tone through the desktop's audio output (or the
// sink that tests name for every pipeline). Beep returns at once; GStreamer plays the tone on its own
// threads. UI thread only.
#pragma once

#include <cstdint>
#include <memory>

class BeepPlayer {
 public:
  BeepPlayer();
  ~BeepPlayer();
  BeepPlayer(const BeepPlayer&) = delete;
  BeepPlayer& operator=(const BeepPlayer&) = delete;

  // Starts the tone from its beginning; false when no pipeline can be had.
  bool Beep();
  // Audio buffers that reached the sink so far (read on any thread).
  std::uint64_t BuffersPlayed() const;

 private:
  struct Pipeline;
  std::unique_ptr<Pipeline> pipeline;
};
