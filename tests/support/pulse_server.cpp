/*
 * Has a shell script start and stop a sound server, and runs parecord as a child process to
 * capture what the sink plays. Start comes first, because StartRecording builds its options from
 * the server and sink names that Start read. The destructor ends the recorder before the server it
 * is connected to.
 */
#include "pulse_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

PrivatePulseServer::~PrivatePulseServer() {
  StopRecording();
  Stop();
}

bool PrivatePulseServer::Start(const std::string& folder) {
  const std::string command =
      std::string("bash '") + PARLAVOZ_PULSE_SERVER_SCRIPT + "' start '" + folder + "'";
  FILE* output = popen(command.c_str(), "r");
  if (output == nullptr) return false;
  char line[1024];
  // The script reports its results as KEY=value lines in any order; the offsets 13, 10 and 11 are
  // the lengths of the prefixes.
  while (std::fgets(line, sizeof line, output) != nullptr) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.starts_with("PULSE_SERVER=")) server = text.substr(13);
    if (text.starts_with("PULSE_PID=")) serverPid = static_cast<pid_t>(std::atoi(text.c_str() + 10));
    if (text.starts_with("PULSE_SINK=")) sink = text.substr(11);
  }
  // If the script fails after printing a process id, serverPid stays set and Stop still ends that
  // server.
  if (pclose(output) != 0 || server.empty() || serverPid <= 0) return false;
  setenv("PULSE_SERVER", server.c_str(), 1);
  return true;
}

void PrivatePulseServer::Stop() {
  if (serverPid <= 0) return;
  const std::string command =
      std::string("bash '") + PARLAVOZ_PULSE_SERVER_SCRIPT + "' stop " + std::to_string(serverPid);
  if (std::system(command.c_str()) != 0) kill(serverPid, SIGKILL);
  serverPid = -1;
  unsetenv("PULSE_SERVER");
}

bool PrivatePulseServer::StartRecording(const std::string& rawPath) {
  const std::string device = "--device=" + sink + ".monitor";
  const std::string serverOption = "--server=" + server;
  const char* arguments[] = {
      "parecord", serverOption.c_str(), device.c_str(),  "--format=s16le", "--rate=44100", "--channels=1",
      "--raw",    "--latency-msec=10",  rawPath.c_str(), nullptr};
  if (posix_spawnp(&recorderPid, "parecord", nullptr, nullptr, const_cast<char* const*>(arguments),
                   environ) != 0) {
    recorderPid = -1;
    return false;
  }
  // The recorder is under way once the sink's silence reaches the file.
  for (int i = 0; i < 100; ++i) {
    std::error_code error;
    // For a missing file file_size returns the largest value, which passes the comparison, so the
    // error has to be checked too.
    if (std::filesystem::file_size(rawPath, error) >= 8820 && !error) return true;
    usleep(50000);
  }
  return false;
}

void PrivatePulseServer::StopRecording() {
  if (recorderPid <= 0) return;
  kill(recorderPid, SIGINT);
  int status = 0;
  // Waiting reaps the child, and the file no longer grows once this returns.
  waitpid(recorderPid, &status, 0);
  recorderPid = -1;
}

std::vector<std::int16_t> ReadRawSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Low byte first: 0x00 0x80 becomes -32768. The unsigned casts keep a low byte above 127 from
    // spilling into the high one. An odd last byte is dropped.
    samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                           (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return samples;
}
