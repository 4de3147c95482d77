/*
 * Speaks Spanish text through MediaPlayer and judges the result by the captured samples and by the
 * events and word offsets the player reports. Most tests open the speech, start it, turn the main
 * context until an end event arrives, then measure length, peak or event count. Rate and volume
 * are set on the player beforehand and are expected to hold for the speech opened afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "main_context.h"
#include "playback/media_player.h"
#include "playback/volume_scale.h"
#include "playback_fixture.h"

namespace {

// Ten words, under three seconds at the normal rate.
constexpr const char* kSentence = "Esta es una frase breve para probar la voz del libro.";

class SpeechEngineTest : public PlaybackTest {
 protected:
  // Speaks the text to its end and gives what was heard.
  std::vector<std::int16_t> SpeakToEnd(MediaPlayer& player, const std::string& text) {
    // Dropping earlier samples makes the result cover this text alone, so one player can be
    // measured several times in a test. The checks are EXPECT because gtest's ASSERT macros need a
    // function returning void.
    capture.Clear();
    EXPECT_EQ(player.OpenSpeech(text, "roa/es"), S_OK);
    EXPECT_EQ(player.Play(), S_OK);
    // Takes the events up to the end, so the next call waits for a new end and not for this one.
    EXPECT_TRUE(WaitForEnd(events, 20.0));
    return capture.Samples();
  }
  static double Seconds(const std::vector<std::int16_t>& samples) {
    return static_cast<double>(samples.size()) / kToneSampleRate;
  }
  static int Loudest(const std::vector<std::int16_t>& samples) {
    // Gives 0 for no samples. The peak is an int because the magnitude of -32768 does not fit in
    // 16 bits.
    int loudest = 0;
    for (const std::int16_t sample : samples) loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    return loudest;
  }

  // Built before the test body and destroyed after it, so it outlives the players created there.
  AudioCapture capture{false};
};

TEST_F(SpeechEngineTest, ASentenceIsSpokenToTheEndOfItsClip) {
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenSpeech(kSentence, "roa/es"), S_OK);
  EXPECT_TRUE(player.HasFile());
  EXPECT_EQ(player.IsRunning(), 0);
  EXPECT_EQ(player.SetStopTime(1.0), E_FAIL) << "speech has no stop time";
  RunMainContextFor(0.2);
  EXPECT_EQ(capture.SampleCount(), 0u) << "paused at its start until Play";
  EXPECT_EQ(events.Pending(), 0u);
  // Opens the sentence anew over the paused one. The single event expected next shows that the
  // replaced speech reported no end of its own.
  const std::vector<std::int16_t> heard = SpeakToEnd(player, kSentence);
  ASSERT_EQ(events.received.size(), 1u);
  EXPECT_EQ(events.received[0].kind, PlayerEventKind::EndOfClip);
  EXPECT_TRUE(events.received[0].file.empty());
  EXPECT_GT(Seconds(heard), 1.0);
  EXPECT_LT(Seconds(heard), 4.0);
  EXPECT_GT(Loudest(heard), 3000);
  // The running state stays after the end, as at a clip's stop time.
  EXPECT_EQ(player.IsRunning(), 1);
}

TEST_F(SpeechEngineTest, FasterRatesAreShorterInProportion) {
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  const double normal = Seconds(SpeakToEnd(player, kSentence));
  // A voice that gave little or no sound would make the ratios below meaningless.
  ASSERT_GT(normal, 1.0);
  // Pauses shorten a little less than speech: within 20 % of the proportion.
  for (const int percent : {200, 300}) {
    ASSERT_EQ(player.SetRatePercent(percent), S_OK);
    const double faster = Seconds(SpeakToEnd(player, kSentence));
    // At 200 % the ratio may lie between 1.6 and 2.4, at 300 % between 2.4 and 3.6.
    EXPECT_NEAR(normal / faster, percent / 100.0, 0.2 * percent / 100.0) << percent << " %";
    EXPECT_EQ(player.GetRatePercent(), percent);
  }
  ASSERT_EQ(player.SetRatePercent(50), S_OK);
  const double slower = Seconds(SpeakToEnd(player, kSentence));
  EXPECT_NEAR(slower / normal, 2.0, 0.4);
}

TEST_F(SpeechEngineTest, TheVolumeAppliesToTheVoice) {
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.SetAudioVolume(kQuietestVolume), S_OK);
  const std::vector<std::int16_t> silent = SpeakToEnd(player, kSentence);
  // The length shows that the voice did run, so the low peak comes from the volume and not from an
  // empty capture.
  ASSERT_GT(Seconds(silent), 1.0);
  EXPECT_LE(Loudest(silent), 1);
  ASSERT_EQ(player.SetAudioVolume(-600), S_OK);
  const std::vector<std::int16_t> quieter = SpeakToEnd(player, kSentence);
  ASSERT_EQ(player.SetAudioVolume(0), S_OK);
  const std::vector<std::int16_t> full = SpeakToEnd(player, kSentence);
  EXPECT_NEAR(static_cast<double>(Loudest(quieter)) / Loudest(full), VolumeToGain(-600), 0.05);
}

TEST_F(SpeechEngineTest, NewSpeechCancelsTheOneSpeakingWhoseEndNeverComes) {
  std::string longText;
  for (int i = 0; i < 20; ++i) longText += "Esta frase larga no se oye hasta el final. ";
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenSpeech(longText, "roa/es"), S_OK);
  ASSERT_EQ(player.Play(), S_OK);
  // Waits until sound has come out, so the next text interrupts a voice that is really speaking.
  ASSERT_TRUE(WaitForSamples(capture, 4410, 10.0));
  ASSERT_EQ(player.OpenSpeech("Hola.", "roa/es"), S_OK);
  ASSERT_EQ(player.Play(), S_OK);
  ASSERT_TRUE(WaitForEnd(events, 20.0));
  // Leaves time for a late end of the cancelled text to show up. The recorder keeps taken events
  // in its list, so the size counts every end so far.
  RunMainContextFor(0.3);
  EXPECT_EQ(events.received.size(), 1u);
  // Opening a file in its place cancels it too.
  ASSERT_EQ(player.OpenSpeech(longText, "roa/es"), S_OK);
  ASSERT_EQ(player.Play(), S_OK);
  // The capture is not cleared here, so the new samples are counted on top of those already held.
  ASSERT_TRUE(WaitForSamples(capture, capture.SampleCount() + 4410, 10.0));
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  RunMainContextFor(0.3);
  EXPECT_EQ(events.received.size(), 1u);
}

TEST_F(SpeechEngineTest, WordsAreToldInOrderAsTheyAreHeard) {
  AudioCapture realTime(true);
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  std::vector<std::size_t> offsets;
  std::vector<std::size_t> heardWhenTold;
  player.SetSpokenWordListener([&](std::size_t offset) {
    offsets.push_back(offset);
    // Filled in step with the offsets: the same index gives a word and how much sound had come out
    // when it was told.
    heardWhenTold.push_back(realTime.SampleCount());
  });
  const std::string text = kSentence;
  ASSERT_EQ(player.OpenSpeech(text, "roa/es"), S_OK);
  RunMainContextFor(0.3);
  EXPECT_TRUE(offsets.empty()) << "no word is heard while paused";
  ASSERT_EQ(player.Play(), S_OK);
  ASSERT_TRUE(WaitForEnd(events, 20.0));
  const std::size_t total = realTime.SampleCount();
  // Also guards the front, back and index accesses below.
  ASSERT_GE(offsets.size(), 10u);
  EXPECT_EQ(offsets.front(), 0u);
  EXPECT_EQ(offsets.back(), text.find("libro"));
  EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end()));
  // Sorted and without equal neighbours means strictly rising: no word is told twice at a steady
  // rate.
  EXPECT_EQ(std::adjacent_find(offsets.begin(), offsets.end()), offsets.end());
  // Synthesis is done long before: words told by it would all come at the start.
  EXPECT_GT(heardWhenTold.back(), total / 2);
  // With the check before it, this ties the words to the sound: the second comes in the first
  // half, the last in the second half.
  EXPECT_LT(heardWhenTold[1], total / 2);
}

TEST_F(SpeechEngineTest, ANewRateSpeaksOnFromTheWordHeard) {
  AudioCapture realTime(true);
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  std::vector<std::size_t> offsets;
  player.SetSpokenWordListener([&](std::size_t offset) { offsets.push_back(offset); });
  const std::string text = kSentence;
  ASSERT_EQ(player.OpenSpeech(text, "roa/es"), S_OK);
  ASSERT_EQ(player.Play(), S_OK);
  ASSERT_TRUE(RunMainContextUntil([&] { return offsets.size() >= 3; }, 10.0));
  // Read before the rate changes. If the offsets are 0, 5 and 8 by then, 8 ("una") must turn up
  // again from index 3 on.
  const std::size_t atChange = offsets.back();
  ASSERT_EQ(player.SetRatePercent(250), S_OK);
  ASSERT_TRUE(WaitForEnd(events, 20.0));
  // Speaking on at the new rate must not report an end for the voice it replaces.
  EXPECT_EQ(events.received.size(), 1u);
  EXPECT_EQ(offsets.back(), text.find("libro"));
  // The word heard at the change is told again as the faster voice begins with it.
  const auto again = std::find(offsets.begin() + 3, offsets.end(), atChange);
  EXPECT_NE(again, offsets.end());
  EXPECT_EQ(player.IsRunning(), 1);
}

}  // namespace
