#include "playback_fixture.h"

#include "main_context.h"

void PlaybackTest::SetUp() {
  ASSERT_TRUE(WriteToneWav(ToneWav(), 6.0));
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
