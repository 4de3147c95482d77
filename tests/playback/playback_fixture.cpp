#include "playback_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "main_context.h"

void PlaybackTest::SetUp() {
  char pattern[] = "/tmp/parlavoz-playback-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  folder = pattern;
  ASSERT_TRUE(WriteToneWav(ToneWav(), 6.0));
}

void PlaybackTest::TearDown() {
  std::filesystem::remove_all(folder);
}

std::int32_t WaitForEvent(MediaPlayer& player, double timeoutSeconds) {
  std::int32_t code = 0;
  std::int32_t param1 = 0;
  std::int32_t param2 = 0;
  RunMainContextUntil([&] { return Succeeded(player.NextEvent(&code, &param1, &param2)); }, timeoutSeconds);
  return code;
}

bool WaitForSamples(const AudioCapture& capture, std::size_t count, double timeoutSeconds) {
  return RunMainContextUntil([&] { return capture.SampleCount() >= count; }, timeoutSeconds);
}
