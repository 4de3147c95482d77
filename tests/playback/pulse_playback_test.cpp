// Plays through a real PulseAudio server (private, with a null sink) and checks what it
// recorded: the audio sink must never be left waiting after a positioning, and clips of one
// file join on without a pause.
#include <gtest/gtest.h>

#include <cstdlib>

#include "main_context.h"
#include "playback/audio_sink_for_tests.h"
#include "playback/section_player.h"
#include "playback_fixture.h"
#include "pulse_server.h"

namespace {

constexpr int kSeconds = 8;
constexpr int kRounds = 6;
// No tone follows itself, within a round or from one round to the next.
constexpr int kClipSeconds[] = {0, 3, 1, 5, 2, 7, 4, 6};

class PulsePlaybackTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    ASSERT_TRUE(WriteToneWav(Path("eight.wav"), kSeconds));
    ASSERT_TRUE(server.Start(Path("pulse"))) << "pulseaudio could not be started";
    setenv("JACK_NO_START_SERVER", "1", 1);
    SetAudioSinkForTests("");  // the desktop default, which now reaches the server
  }
  void TearDown() override {
    server.StopRecording();
    server.Stop();
    PlaybackTest::TearDown();
  }

  bool WaitForEnd(SectionPlayer& player, double timeoutSeconds) {
    return RunMainContextUntil([&] { return player.GetEndState() != EndNone; }, timeoutSeconds);
  }

  PrivatePulseServer server;
};

TEST_F(PulsePlaybackTest, ASectionOfEightClipsPlaysThroughRoundAfterRound) {
  SectionNode section(1, 1, SectionKindHeading, "Capítulo", Path("none.smil"));
  for (const int second : kClipSeconds)
    section.clips->Append(ClipKindAudio, "eight.wav", second + 0.1, second + 0.35);
  SectionPlayer player(&events);
  ASSERT_EQ(player.SetBookFolder(folder), S_OK);
  ASSERT_EQ(player.SelectSection(&section), S_OK);
  ASSERT_TRUE(server.StartRecording(Path("recording.raw")));
  ASSERT_EQ(player.Player().Play(), S_OK);

  std::vector<int> expected;
  for (int round = 0; round < kRounds; ++round) {
    // Three ways on: at once (the sink still sounds), after the sink has drained, and
    // with a flushing positioning while the clip sounds.
    const int way = round % 3;
    for (std::uint16_t index = 1; index <= 8; ++index) {
      expected.push_back(kClipSeconds[index - 1]);
      if (round > 0 || index > 1) {
        ASSERT_EQ(player.SelectClip(index), S_OK);
      }
      if (way == 2) {
        RunMainContextFor(0.08);
        ASSERT_EQ(player.SelectClip(index), S_OK);
      }
      ASSERT_TRUE(WaitForEnd(player, 5.0)) << "round " << round << ", clip " << index;
      if (way == 1) RunMainContextFor(0.2);
    }
  }
  RunMainContextFor(0.4);
  ASSERT_EQ(player.Player().Pause(), S_OK);
  server.StopRecording();
  EXPECT_EQ(ToneSequence(ReadRawSamples(Path("recording.raw")), kSeconds), expected);
}

TEST_F(PulsePlaybackTest, ClipsOfOneFileJoinWithoutAPauseWhileTheWindowIsBusy) {
  SectionNode section(1, 1, SectionKindHeading, "Capítulo", Path("none.smil"));
  for (const double start : {1.0, 1.6, 2.2, 2.8})
    section.clips->Append(ClipKindAudio, "eight.wav", start, start + 0.6);
  SectionPlayer player(&events);
  ASSERT_EQ(player.SetBookFolder(folder), S_OK);
  ASSERT_EQ(player.SelectSection(&section), S_OK);
  ASSERT_TRUE(server.StartRecording(Path("recording.raw")));
  ASSERT_EQ(player.Player().Play(), S_OK);
  // A screen reader asking the window about the clip can hold it up for a moment.
  events.busySeconds = 0.1;
  for (std::uint16_t next = 2; next <= 4; ++next) {
    ASSERT_TRUE(WaitForEnd(player, 5.0)) << "clip " << next - 1;
    ASSERT_EQ(player.SelectClip(next), S_OK);
  }
  ASSERT_TRUE(WaitForEnd(player, 5.0));
  RunMainContextFor(0.6);
  ASSERT_EQ(player.Player().Pause(), S_OK);
  server.StopRecording();
  const std::vector<std::int16_t> recording = ReadRawSamples(Path("recording.raw"));
  EXPECT_EQ(ToneSequence(recording, kSeconds), (std::vector<int>{1, 2, 3}));
  EXPECT_LT(MeasureInnerSilence(recording).longest, 0.002);
}

}  // namespace
