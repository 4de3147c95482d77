/*
 * Records player events in arrival order and builds the waits on conditions that are checked while
 * the main context turns, so a test blocks on an event or a sample count instead of a fixed delay.
 */
#include "playback_fixture.h"

#include <chrono>
#include <thread>

#include "main_context.h"

void PlaybackTest::SetUp() {
  ASSERT_TRUE(WriteToneWav(ToneWav(), 6.0));
}

void EventRecorder::OnPlayerEvent(const PlayerEvent& event) {
  received.push_back(event);
  if (busySeconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(busySeconds));
}

bool EventRecorder::Take(PlayerEvent* event) {
  if (Pending() == 0) return false;
  *event = received[taken++];
  return true;
}

bool WaitForEnd(EventRecorder& events, double timeoutSeconds) {
  return RunMainContextUntil(
      [&] {
        PlayerEvent event;
        // Errors are dropped and the wait continues; whatever follows the end stays pending for a
        // later call.
        while (events.Take(&event)) {
          if (event.kind != PlayerEventKind::Error) return true;
        }
        return false;
      },
      timeoutSeconds);
}

bool WaitForSamples(const AudioCapture& capture, std::size_t count, double timeoutSeconds) {
  return RunMainContextUntil([&] { return capture.SampleCount() >= count; }, timeoutSeconds);
}
