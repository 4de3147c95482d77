// The desktop's audio output seen from outside a pipeline: whether it can be reached, its name
// for the listener, and a watch that tells once when it can be reached again. UI thread only.
#pragma once

#include <functional>
#include <string>

struct _GSource;
struct _GstElement;

// An element that autoaudiosink fell back to a fake sink in, as it does (only warning) when no
// real output answers.
bool FellBackToFakeSink(_GstElement* sink);

// A sink for the desktop's output can be made and opened now.
bool AudioOutputReachable();

// The output as the listener knows it: the sound server named by PULSE_SERVER, or the desktop's.
std::string AudioOutputName();

class AudioOutputWatch {
 public:
  AudioOutputWatch() = default;
  AudioOutputWatch(const AudioOutputWatch&) = delete;
  AudioOutputWatch& operator=(const AudioOutputWatch&) = delete;
  ~AudioOutputWatch();

  // Looks every couple of seconds, on the main context, until the output can be reached, then
  // calls onBack once and stops. A second Start replaces the first.
  void Start(std::function<void()> onBack);
  void Stop();
  bool Watching() const { return source != nullptr; }

 private:
  static int OnPoll(void* self);

  _GSource* source = nullptr;
  std::function<void()> back;
};
