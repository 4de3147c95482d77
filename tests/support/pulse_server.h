// A private PulseAudio server with a null sink for one test process (pulse_server.sh),
// and a recording of what reaches the sink. Both are ended by their process ids.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class PrivatePulseServer {
 public:
  PrivatePulseServer() = default;
  PrivatePulseServer(const PrivatePulseServer&) = delete;
  PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;
  ~PrivatePulseServer();

  // Starts the server in the folder and points PULSE_SERVER of this process at it.
  bool Start(const std::string& folder);
  void Stop();

  // Records the sink's monitor (16-bit mono, 44.1 kHz, raw) into the file at low latency.
  bool StartRecording(const std::string& rawPath);
  void StopRecording();

 private:
  std::string server;
  std::string sink;
  pid_t serverPid = -1;
  pid_t recorderPid = -1;
};

// The samples of a raw 16-bit mono recording.
std::vector<std::int16_t> ReadRawSamples(const std::string& path);
