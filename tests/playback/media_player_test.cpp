/*
 * Tests the audio engine by recording what it sends to its sink and finding those samples in
 * generated tone files, where each second has its own pitch. The usual path is to register the
 * event listener, open a file, set a stop time and a position, play, wait for the end event and
 * then read the capture. PlayClip wraps that path, and tests that must act in the middle of a clip
 * write it out with a capture that runs in real time. Events arrive through the main context, so a
 * test has to run it for an end or an error to reach the listener.
 */
#include "playback/media_player.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "main_context.h"
#include "playback/audio_sink_for_tests.h"
#include "playback_fixture.h"

namespace {

// A length in samples, used as the tolerance for clip edges and durations. The division is between
// whole numbers and drops any fraction.
constexpr std::int64_t kOneMillisecond = kToneSampleRate / 1000;

// Gives each test a recording sink next to the event listener and tone file of the base fixture.
class MediaPlayerTest : public PlaybackTest {
 protected:
  // Plays [begin, end) to its completion event and gives what was heard.
  std::vector<std::int16_t> PlayClip(MediaPlayer& player, double begin, double end) {
    // The stop time goes first: on a running engine the position starts sounding at once and needs
    // its own end already in place. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_EQ(player.SetStopTime(end), S_OK);
    EXPECT_EQ(player.SetPosition(begin), S_OK);
    // Cleared after positioning, so that the count starts with this Play. On an engine already
    // running this would also drop the first samples of the clip; such tests clear before
    // SetPosition themselves.
    capture.Clear();
    EXPECT_EQ(player.Play(), S_OK);
    EXPECT_TRUE(WaitForEnd(events, 10.0));
    RunMainContextFor(0.1);  // the last buffers reach the sink after the end is read
    return capture.Samples();
  }

  // With false the samples are not held to the clock, so clips are tested faster than they last.
  // Tests that must act while sound is under way make their own capture with true and read that
  // one.
  AudioCapture capture{false};
};

// One stretch of the six-second tone file, in seconds. The name becomes part of the test's name,
// so it may hold letters, digits and underscores but no blanks.
struct ClipCase {
  const char* name;
  double begin;
  double end;
};
// GoogleTest finds this by the argument's type, so it must stay in the namespace of ClipCase;
// without it a failure would print the raw bytes.
void PrintTo(const ClipCase& clip, std::ostream* out) {
  *out << clip.name;
}

class ClipBoundaryTest : public MediaPlayerTest, public ::testing::WithParamInterface<ClipCase> {};

// Checks the length and then both edges on their own, since a clip shifted as a whole would still
// have the right length.
TEST_P(ClipBoundaryTest, PlaysExactlyTheClipOfTheFile) {
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  const ClipCase& clip = GetParam();
  const std::vector<std::int16_t> heard = PlayClip(player, clip.begin, clip.end);
  const std::int64_t expectedCount = SampleAt(clip.end) - SampleAt(clip.begin);
  // The checks below read 441 samples from either end of the recording, so a shorter one must stop
  // the test here.
  ASSERT_GT(heard.size(), 441u);
  EXPECT_NEAR(static_cast<double>(heard.size()), static_cast<double>(expectedCount), kOneMillisecond);
  const std::int64_t start = LocateInToneFile(heard.data(), 441, SampleAt(clip.begin), 2000);
  EXPECT_NEAR(static_cast<double>(start), static_cast<double>(SampleAt(clip.begin)), kOneMillisecond);
  // The last 441 samples should begin 441 before the clip's end; adding them back gives the place
  // where the sound stopped.
  const std::int64_t last =
      LocateInToneFile(heard.data() + heard.size() - 441, 441, SampleAt(clip.end) - 441, 2000);
  EXPECT_NEAR(static_cast<double>(last + 441), static_cast<double>(SampleAt(clip.end)), kOneMillisecond);
}

// The cases cover the start of the file, a stretch inside one tone, one across the change of tone
// at second 3, and one whose stop time is the end of the file itself.
INSTANTIATE_TEST_SUITE_P(Clips, ClipBoundaryTest,
                         ::testing::Values(ClipCase{"FirstSecond", 0.0, 1.0}, ClipCase{"Inside", 1.25, 1.75},
                                           ClipCase{"AcrossSeconds", 2.5, 3.5},
                                           ClipCase{"LastHalfSecond", 5.5, 6.0}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The encodings differ in how a time maps to a place in the file: bit rate, constant or not, and a
// tag in front of the sound.
struct Mp3Case {
  const char* name;
  Mp3Kind kind;
  bool id3;
};
void PrintTo(const Mp3Case& encoding, std::ostream* out) {
  *out << encoding.name;
}

class Mp3Test : public MediaPlayerTest, public ::testing::WithParamInterface<Mp3Case> {};

// Plays second 3 to 4. A seek that misjudged the bit rate or counted the tag as sound would land
// on another tone or off the expected sample. The tolerance is twice that of the WAV clips.
TEST_P(Mp3Test, PlaysTheClipAtItsPlaceInTheRecording) {
  if (!LameAvailable()) GTEST_SKIP() << "lame is not installed";
  const std::string mp3 = Path("tone.mp3");
  ASSERT_TRUE(WriteToneMp3(mp3, 6.0, GetParam().kind, GetParam().id3));
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenAudioFile(mp3), S_OK);
  const std::vector<std::int16_t> heard = PlayClip(player, 3.0, 4.0);
  EXPECT_NEAR(static_cast<double>(heard.size()), kToneSampleRate, 2 * kOneMillisecond);
  ASSERT_GT(heard.size(), 4410u);
  // Both the beginning and the end must carry the tone of second 3, so that neither neighbour
  // leaks in.
  EXPECT_EQ(StrongestToneSecond(heard.data(), 4410, 6), 3);
  EXPECT_EQ(StrongestToneSecond(heard.data() + heard.size() - 4410, 4410, 6), 3);
  const std::int64_t start = LocateInToneFile(heard.data(), 2205, SampleAt(3.0), 2000);
  EXPECT_NEAR(static_cast<double>(start), static_cast<double>(SampleAt(3.0)), 2 * kOneMillisecond);
}

INSTANTIATE_TEST_SUITE_P(Encodings, Mp3Test,
                         ::testing::Values(Mp3Case{"ConstantBitRate", Mp3Kind::kConstantBitRate, false},
                                           Mp3Case{"VariableBitRate", Mp3Kind::kVariableBitRate, false},
                                           Mp3Case{"ConstantWithId3", Mp3Kind::kConstantBitRate, true},
                                           Mp3Case{"VariableWithId3", Mp3Kind::kVariableBitRate, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Stop and Pause without a file succeed and do nothing; in particular no end event is sent for
// sound that never ran.
TEST_F(MediaPlayerTest, ANewPlayerIsStoppedWithDefaultsAndNoEvents) {
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  EXPECT_EQ(player.Stop(), S_OK);
  EXPECT_EQ(player.IsRunning(), 0);
  EXPECT_EQ(events.Pending(), 0u);
  EXPECT_EQ(player.GetAudioVolume(), 0);
  EXPECT_EQ(player.GetRatePercent(), 100);
  EXPECT_EQ(player.Pause(), S_OK);
}

TEST_F(MediaPlayerTest, PlayFailsWhenNoFileIsLoaded) {
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  EXPECT_EQ(player.Play(), E_FAIL);
  EXPECT_EQ(player.IsRunning(), 0);
  // A failed open leaves nothing to play, so Play goes on failing.
  EXPECT_EQ(player.OpenAudioFile(Path("missing.wav")), E_FAIL);
  EXPECT_EQ(player.Play(), E_FAIL);
}

TEST_F(MediaPlayerTest, FilesThatAreNotPlayableAudioFailToOpen) {
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // player looks at it.
  std::ofstream(Path("notes.wav")) << "not audio at all\n";
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  // The last two are a folder and an empty path.
  for (const std::string& path : {Path("missing.wav"), Path("notes.wav"), folder, std::string()}) {
    EXPECT_EQ(player.OpenAudioFile(path), E_FAIL) << path;
  }
}

TEST_F(MediaPlayerTest, NamesWithUriCharactersAreLocalFiles) {
  // Put unescaped into a URI, this name would break: # and ? would cut it short and %41 would turn
  // into A.
  const std::string odd = Path("a #1 %41?x=y&z.wav");
  ASSERT_TRUE(WriteToneWav(odd, 1.0));
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  EXPECT_EQ(player.OpenAudioFile(odd), S_OK);
  // The argument is taken as a plain path, so a URI names no file even when what it points to
  // exists.
  EXPECT_EQ(player.OpenAudioFile("file://" + ToneWav()), E_FAIL);
}

// Opening the same path must leave the running sound alone; half a second is heard before and
// after to show it.
TEST_F(MediaPlayerTest, OpeningTheLoadedFileAgainKeepsItRunning) {
  AudioCapture timed(true);
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  ASSERT_EQ(player.Play(), S_OK);
  ASSERT_TRUE(WaitForSamples(timed, kToneSampleRate / 2, 5.0));
  EXPECT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  EXPECT_EQ(player.IsRunning(), 1);
  EXPECT_EQ(player.Play(), S_OK);
  const std::size_t before = timed.SampleCount();
  ASSERT_TRUE(WaitForSamples(timed, before + kToneSampleRate / 2, 5.0));
  // Nothing was rendered afresh: the sound goes on from where it was, not from the start.
  const std::vector<std::int16_t> heard = timed.Samples();
  // Playback began at sample 0 without a gap, so the sample at index `before` must also be sample
  // `before` of the file. The search range of 0 allows no shift at all.
  EXPECT_EQ(LocateInToneFile(heard.data() + before, 441, static_cast<std::int64_t>(before), 0),
            static_cast<std::int64_t>(before));
}

TEST_F(MediaPlayerTest, AFileThatFailedToOpenLeavesTheOtherToBeRenderedAgain) {
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  // The failed open also drops the tone file. Opening that path again must therefore load it anew
  // and not treat it as the file already loaded.
  EXPECT_EQ(player.OpenAudioFile(Path("missing.wav")), E_FAIL);
  EXPECT_EQ(player.Play(), E_FAIL);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  const std::vector<std::int16_t> heard = PlayClip(player, 1.0, 1.5);
  EXPECT_NEAR(static_cast<double>(heard.size()), kToneSampleRate / 2, kOneMillisecond);
}

TEST_F(MediaPlayerTest, StopTimesThatAreNotAfterTheStartPlayToTheEndOfTheFile) {
  // Zero, a negative time and not-a-number all mean no stop: from 5.5 s the six-second file has
  // half a second left. Each value gets a new player, so no earlier stop time remains.
  for (const double stop : {0.0, -1.0, std::nan("")}) {
    MediaPlayer player;
    player.RegisterNotifyWindow(&events);
    ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
    const std::vector<std::int16_t> heard = PlayClip(player, 5.5, stop);
    EXPECT_NEAR(static_cast<double>(heard.size()), kToneSampleRate / 2, kOneMillisecond) << stop;
  }
}

TEST_F(MediaPlayerTest, AfterItsStopTimeTheEngineRunsOnAndPlaysTheNextPositionWithoutPlay) {
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  PlayClip(player, 1.0, 1.2);
  // Reaching the stop time does not pause the engine. The caller can go to the next clip by
  // setting its stop time and position alone.
  EXPECT_EQ(player.IsRunning(), 1);
  // Cleared before the position is set, because the sound starts with SetPosition here.
  capture.Clear();
  ASSERT_EQ(player.SetStopTime(4.3), S_OK);
  ASSERT_EQ(player.SetPosition(4.0), S_OK);
  ASSERT_TRUE(WaitForEnd(events, 10.0));
  RunMainContextFor(0.1);
  const std::vector<std::int16_t> heard = capture.Samples();
  EXPECT_NEAR(static_cast<double>(heard.size()), 0.3 * kToneSampleRate, kOneMillisecond);
  EXPECT_EQ(StrongestToneSecond(heard.data(), heard.size(), 6), 4);
}

TEST_F(MediaPlayerTest, APositionSetAgainDropsTheEndOfTheOneBefore) {
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  PlayClip(player, 1.0, 1.1);
  // An end not yet delivered belongs to the old position.
  ASSERT_EQ(player.SetStopTime(1.2), S_OK);
  ASSERT_EQ(player.SetPosition(1.1), S_OK);
  RunMainContextUntil([&] { return player.IsRunning() == 1 && capture.SampleCount() > 0; }, 1.0);
  ASSERT_EQ(player.SetStopTime(2.0), S_OK);
  ASSERT_EQ(player.SetPosition(1.2), S_OK);
  // Ends in flight from short positions set one after another must not end the last one.
  for (int i = 0; i < 20; ++i) {
    // Clips of 10 ms follow one another, 3.00 to 3.01 up to 3.19 to 3.20, with 5 ms of main
    // context between them, so ends and new positions overlap.
    ASSERT_EQ(player.SetStopTime(3.0 + 0.01 * (i + 1)), S_OK);
    ASSERT_EQ(player.SetPosition(3.0 + 0.01 * i), S_OK);
    RunMainContextFor(0.005);
  }
  // Ends heard so far belong to positions the loop has passed; the next one must be the last's.
  for (PlayerEvent passed; events.Take(&passed);) {
  }
  ASSERT_EQ(player.SetStopTime(5.0), S_OK);
  ASSERT_EQ(player.SetPosition(4.5), S_OK);
  ASSERT_TRUE(WaitForEnd(events, 10.0));
  // The end that came is that of the last position: all of it has been played.
  const std::vector<std::int16_t> heard = capture.Samples();
  // The capture still holds the earlier clips, so the check looks at the last half second, which
  // must begin at 4.5 s. An end left over from an earlier position would have cut it short.
  const std::size_t clipLength = static_cast<std::size_t>(kToneSampleRate / 2);
  ASSERT_GE(heard.size(), clipLength);
  EXPECT_NEAR(static_cast<double>(
                  LocateInToneFile(heard.data() + heard.size() - clipLength, 441, SampleAt(4.5), 2000)),
              static_cast<double>(SampleAt(4.5)), kOneMillisecond);
}

TEST_F(MediaPlayerTest, EventsOfAReplacedFileAreGone) {
  ASSERT_TRUE(WriteToneWav(Path("other.wav"), 2.0));
  MediaPlayer player;
  ASSERT_EQ(player.RegisterNotifyWindow(&events), S_OK);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  PlayClip(player, 0.0, 0.1);
  // Starts one more short clip. The thread then sleeps without running the main context, so an end
  // can be posted but not delivered.
  ASSERT_EQ(player.SetStopTime(0.2), S_OK);
  ASSERT_EQ(player.SetPosition(0.1), S_OK);
  // Its end may already be on the bus, not yet handed over.
  g_usleep(150000);
  ASSERT_EQ(player.OpenAudioFile(Path("other.wav")), S_OK);
  // Gives a leftover event of the first file time to turn up, so that the check for none means
  // something.
  RunMainContextFor(0.3);
  EXPECT_EQ(events.Pending(), 0u);
  // The listener stays registered with the new pipeline, and hears which file ended.
  PlayClip(player, 0.0, 0.1);
  ASSERT_FALSE(events.received.empty());
  EXPECT_EQ(events.received.back().file, Path("other.wav"));
}

// Repeated calls succeed and leave the running state as it was, so callers need not ask for it
// first. Stop also works from the paused state.
TEST_F(MediaPlayerTest, PlayOnARunningEngineAndPauseOnAPausedOneChangeNothing) {
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  EXPECT_EQ(player.Pause(), S_OK);
  EXPECT_EQ(player.IsRunning(), 0);
  ASSERT_EQ(player.Play(), S_OK);
  EXPECT_EQ(player.Play(), S_OK);
  EXPECT_EQ(player.IsRunning(), 1);
  ASSERT_EQ(player.Pause(), S_OK);
  EXPECT_EQ(player.IsRunning(), 0);
  EXPECT_EQ(player.Pause(), S_OK);
  ASSERT_EQ(player.Stop(), S_OK);
  EXPECT_EQ(player.IsRunning(), 0);
}

TEST_F(MediaPlayerTest, StopRewindsToTheStart) {
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  PlayClip(player, 2.0, 2.1);
  ASSERT_EQ(player.Stop(), S_OK);
  // No position is set after Stop, so Play has to begin at 0 by itself. Without the rewind it
  // would go on near 2.1 s, already past this stop time.
  ASSERT_EQ(player.SetStopTime(0.2), S_OK);
  capture.Clear();
  ASSERT_EQ(player.Play(), S_OK);
  ASSERT_TRUE(WaitForEnd(events, 10.0));
  RunMainContextFor(0.1);
  const std::vector<std::int16_t> heard = capture.Samples();
  ASSERT_GT(heard.size(), 441u);
  EXPECT_EQ(LocateInToneFile(heard.data(), 441, 0, 2000), 0);
}

TEST_F(MediaPlayerTest, EveryVolumeFromSilentToFullReadsBack) {
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  // Exact equality at each step: a volume read back through a rounded linear factor would be off
  // by one somewhere along the range.
  for (std::int32_t volume = -4000; volume <= 0; ++volume) {
    ASSERT_EQ(player.SetAudioVolume(volume), S_OK);
    ASSERT_EQ(player.GetAudioVolume(), volume);
  }
}

TEST_F(MediaPlayerTest, VolumeOutsideTheEnginesRangeIsRefusedAndNotRecorded) {
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.SetAudioVolume(-1500), S_OK);
  // One above full, far above it, and two below the range. A refused value must not replace the
  // -1500 recorded before, which was accepted without a file.
  for (const std::int32_t volume : {1, 2000, -10001, INT32_MIN})
    EXPECT_EQ(player.SetAudioVolume(volume), E_FAIL);
  EXPECT_EQ(player.GetAudioVolume(), -1500);
}

TEST_F(MediaPlayerTest, VolumeScalesTheSound) {
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  // The unit is a hundredth of a decibel: -2000 is -20 dB, and 10^(-20/20) makes the amplitude
  // 0.1.
  ASSERT_EQ(player.SetAudioVolume(-2000), S_OK);
  const std::vector<std::int16_t> heard = PlayClip(player, 1.0, 1.5);
  ASSERT_FALSE(heard.empty());
  double heardPower = 0.0, filePower = 0.0;
  // Takes as many samples as were heard, so both sums run over the same length.
  const std::vector<std::int16_t> original =
      ToneSamples(SampleAt(1.0), static_cast<std::int64_t>(heard.size()));
  for (std::size_t i = 0; i < heard.size(); ++i) {
    heardPower += static_cast<double>(heard[i]) * heard[i];
    filePower += static_cast<double>(original[i]) * original[i];
  }
  // The sums are of squares, so the root of their ratio is the ratio of amplitudes.
  EXPECT_NEAR(std::sqrt(heardPower / filePower), 0.1, 0.005);
}

TEST_F(MediaPlayerTest, EveryRateFromSeventyToOneHundredFiftyReadsBack) {
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  for (std::int32_t percent = 70; percent <= 150; ++percent) {
    ASSERT_EQ(player.SetRatePercent(percent), S_OK);
    ASSERT_EQ(player.GetRatePercent(), percent);
  }
  // Zero, negative, just below 10 and just above 1000 are refused, and the 150 set last in the
  // loop stays.
  for (const std::int32_t percent : {0, -100, 9, 1001}) EXPECT_EQ(player.SetRatePercent(percent), E_FAIL);
  EXPECT_EQ(player.GetRatePercent(), 150);
}

// The parameter is the speed in percent.
class RateTest : public MediaPlayerTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(RateTest, ChangesTheSpeedAndKeepsThePitch) {
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  ASSERT_EQ(player.SetRatePercent(GetParam()), S_OK);
  const std::vector<std::int16_t> heard = PlayClip(player, 2.0, 3.0);
  const double rate = GetParam() / 100.0;
  // One second of the file lasts 1/0.7, about 1.43 s, at 70 and about 0.67 s at 150. The 0.08 s
  // leave room for the time stretcher.
  EXPECT_NEAR(static_cast<double>(heard.size()) / kToneSampleRate, 1.0 / rate, 0.08);
  ASSERT_GT(heard.size(), 20000u);
  // Skips the first 4410 samples and measures the next 8820, which the length checked above
  // covers. Plain resampling would move the pitch with the speed: at 150 the tone would be half as
  // high again.
  EXPECT_NEAR(EstimateFrequency(heard.data() + 4410, 8820), ToneFrequency(2), 3.0);
}

// 70 and 150 are the ends of the range that is read back above; 100 is the case without a change
// of speed.
INSTANTIATE_TEST_SUITE_P(Rates, RateTest, ::testing::Values(70, 150, 100));

TEST_F(MediaPlayerTest, ChangingTheRateWhilePlayingKeepsThePlaceAndTheStopTime) {
  AudioCapture timed(true);
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  // Set once, before playing. It has to survive three changes of speed, each made while the sound
  // runs.
  ASSERT_EQ(player.SetStopTime(2.5), S_OK);
  ASSERT_EQ(player.SetPosition(1.0), S_OK);
  ASSERT_EQ(player.Play(), S_OK);
  RunMainContextFor(0.3);
  // Into the time stretcher and out of it again: the pipeline is built anew each time.
  ASSERT_EQ(player.SetRatePercent(150), S_OK);
  RunMainContextFor(0.3);
  ASSERT_EQ(player.SetRatePercent(120), S_OK);
  RunMainContextFor(0.2);
  ASSERT_EQ(player.SetRatePercent(100), S_OK);
  EXPECT_EQ(player.IsRunning(), 1);
  ASSERT_TRUE(WaitForEnd(events, 10.0));
  RunMainContextFor(0.2);
  const std::vector<std::int16_t> heard = timed.Samples();
  const std::size_t tail = 4410;
  ASSERT_GT(heard.size(), tail);
  // The last samples heard must still end at 2.5 s, whatever the changes of speed did in between.
  EXPECT_NEAR(static_cast<double>(
                  LocateInToneFile(heard.data() + heard.size() - tail, tail, SampleAt(2.5) - tail, 2000)),
              static_cast<double>(SampleAt(2.5) - tail), kOneMillisecond);
  // Faster for a while, so shorter than the 1.5 s of the clip (the stretcher repeats some
  // tens of milliseconds at each change), but nothing skipped and nothing played again.
  EXPECT_LT(static_cast<double>(heard.size()) / kToneSampleRate, 1.55);
  // About 0.3 s at 100, 0.3 at 150 and 0.2 at 120 cover 0.3 + 0.45 + 0.24 = 0.99 s of the clip.
  // The other 0.51 at normal speed make some 1.31 s in all, well between the two limits.
  EXPECT_GT(static_cast<double>(heard.size()) / kToneSampleRate, 1.2);
}

TEST_F(MediaPlayerTest, AStopTimeSetAloneWhilePlayingEndsPlaybackThere) {
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  ASSERT_EQ(player.SetPosition(1.0), S_OK);
  // The stop time follows the position here, the reverse of PlayClip: set by itself, it has to
  // hold for the position already chosen.
  ASSERT_EQ(player.SetStopTime(1.5), S_OK);
  ASSERT_EQ(player.Play(), S_OK);
  ASSERT_TRUE(WaitForEnd(events, 10.0));
  RunMainContextFor(0.1);
  const std::vector<std::int16_t> heard = capture.Samples();
  ASSERT_GT(heard.size(), 441u);
  EXPECT_NEAR(static_cast<double>(
                  LocateInToneFile(heard.data() + heard.size() - 441, 441, SampleAt(1.5) - 441, 2000)),
              static_cast<double>(SampleAt(1.5) - 441), kOneMillisecond);
}

TEST_F(MediaPlayerTest, ANewFileTakesTheRecordedVolumeAndRate) {
  ASSERT_TRUE(WriteToneWav(Path("other.wav"), 3.0));
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  // Volume and speed are set before any file is open and must carry over to the first file and
  // then to its replacement.
  ASSERT_EQ(player.SetAudioVolume(-1234), S_OK);
  ASSERT_EQ(player.SetRatePercent(150), S_OK);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  ASSERT_EQ(player.OpenAudioFile(Path("other.wav")), S_OK);
  EXPECT_EQ(player.GetAudioVolume(), -1234);
  EXPECT_EQ(player.GetRatePercent(), 150);
  const std::vector<std::int16_t> heard = PlayClip(player, 1.0, 2.5);
  // The clip of 1.5 s lasts 1.0 s at 150 percent, so the speed is applied and not just reported.
  EXPECT_NEAR(static_cast<double>(heard.size()) / kToneSampleRate, 1.0, 0.08);
}

TEST_F(MediaPlayerTest, WithoutAFileTheLastRequestedVolumeAndRateAreReported) {
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.SetAudioVolume(-700), S_OK);
  ASSERT_EQ(player.SetRatePercent(85), S_OK);
  // The failed open must not reset what was asked for.
  EXPECT_EQ(player.OpenAudioFile(Path("missing.wav")), E_FAIL);
  EXPECT_EQ(player.GetAudioVolume(), -700);
  EXPECT_EQ(player.GetRatePercent(), 85);
}

TEST_F(MediaPlayerTest, WithoutARealAudioOutputOpeningFails) {
  // With a sound device present, opening could succeed, and the test would say nothing.
  if (std::filesystem::exists("/dev/snd") || std::filesystem::exists("/dev/dsp")) {
    GTEST_SKIP() << "this machine has a sound device";
  }
  SetAudioSinkForTests("");
  // Points PulseAudio at a socket path in the test's folder where no server listens; the next line
  // keeps the JACK library from starting a server of its own.
  setenv("PULSE_SERVER", ("unix:" + Path("no-server")).c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  EXPECT_EQ(player.OpenAudioFile(ToneWav()), E_FAIL);
  EXPECT_EQ(player.Play(), E_FAIL);
}

TEST_F(MediaPlayerTest, AFileThatPrerollsSlowlyPlaysFromThePositionSetMeanwhile) {
  // Each buffer takes 150 ms to reach the output: opening returns before the preroll ends.
  AudioCapture slow(false, 150000);
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  // These calls come while the file may still be prerolling, so the player has to keep them and
  // apply them once it is ready.
  ASSERT_EQ(player.SetStopTime(1.3), S_OK);
  ASSERT_EQ(player.SetPosition(1.0), S_OK);
  ASSERT_EQ(player.Play(), S_OK);
  EXPECT_EQ(player.IsRunning(), 1);
  ASSERT_TRUE(WaitForEnd(events, 10.0));
  RunMainContextFor(0.3);
  // From 1.0 s, not from the file's start.
  EXPECT_NEAR(static_cast<double>(slow.SampleCount()) / kToneSampleRate, 0.3, 0.1);
  for (const PlayerEvent& event : events.received) EXPECT_NE(event.kind, PlayerEventKind::Error);
}

TEST_F(MediaPlayerTest, AFileThatNeverPrerollsEndsInAnErrorNamingIt) {
  // The delay is in microseconds: one minute a buffer, far longer than the 10 s waited below, so
  // the player itself has to give up.
  AudioCapture stalled(false, 60 * 1000 * 1000);
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  ASSERT_EQ(player.Play(), S_OK);
  ASSERT_TRUE(RunMainContextUntil([&] { return !events.received.empty(); }, 10.0));
  EXPECT_EQ(events.received[0].kind, PlayerEventKind::Error);
  EXPECT_EQ(events.received[0].file, ToneWav());
  EXPECT_EQ(player.IsRunning(), 0);
}

TEST_F(MediaPlayerTest, OnlyReadableRegularFilesAreOpened) {
  std::filesystem::create_directory(Path("folder.wav"));
  // Opening a pipe to read waits for a writer, and none comes, so it must be refused by its kind
  // before anything reads from it.
  ASSERT_EQ(mkfifo(Path("fifo.wav").c_str(), 0600), 0);
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  for (const char* name : {"folder.wav", "fifo.wav", "missing.wav"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(player.OpenAudioFile(Path(name)), E_FAIL);
  }
  // The refusals leave the player fit for a proper file.
  EXPECT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
}

// Root reads any file: this runs as an ordinary user through its own ctest entry.
TEST_F(MediaPlayerTest, AFileThatCannotBeReadFailsToOpen) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  std::filesystem::copy_file(ToneWav(), Path("locked.wav"));
  std::filesystem::permissions(Path("locked.wav"), std::filesystem::perms::none);
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  EXPECT_EQ(player.OpenAudioFile(Path("locked.wav")), E_FAIL);
  EXPECT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
}

// A name for the trace and the action on the playing file. The action is a plain function pointer,
// so the lambdas given for it cannot capture anything.
struct FileChange {
  const char* name;
  void (*apply)(const std::string& path);
};

// The file a clip plays is changed while it plays: the clip ends (early) or fails, never hangs,
// and the player opens the next file.
TEST_F(MediaPlayerTest, AFileChangedWhileItPlaysEndsOrFailsButNeverHangs) {
  const FileChange changes[] = {
      {"removed", [](const std::string& path) { std::filesystem::remove(path); }},
      {"cut to its header", [](const std::string& path) { std::filesystem::resize_file(path, 44); }},
      {"cut to nothing", [](const std::string& path) { std::filesystem::resize_file(path, 0); }},
      {"overwritten with zeros",
       [](const std::string& path) {
         // Rewrites the file in place, so the player's open file shrinks to 4096 zero bytes in the
         // middle of playing.
         std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(4096, '\0');
       }},
  };
  // Real time matters here: unpaced, the clip could be over before the file is changed.
  AudioCapture realTime(true);
  for (const FileChange& change : changes) {
    SCOPED_TRACE(change.name);
    // The rounds before have removed, cut or overwritten the copy, so each one starts from a whole
    // file.
    std::filesystem::copy_file(ToneWav(), Path("changing.wav"), std::filesystem::copy_options::overwrite_existing);
    MediaPlayer player;
    player.RegisterNotifyWindow(&events);
    ASSERT_EQ(player.OpenAudioFile(Path("changing.wav")), S_OK);
    ASSERT_EQ(player.SetStopTime(3.0), S_OK);
    ASSERT_EQ(player.SetPosition(0.5), S_OK);
    ASSERT_EQ(player.Play(), S_OK);
    // Some 0.3 s of the 2.5 s clip have played when the change is made.
    RunMainContextFor(0.3);
    change.apply(Path("changing.wav"));
    // Any event will do, an end or an error: on Linux a removed file stays readable while it is
    // open, so that case may well play to its end.
    EXPECT_TRUE(RunMainContextUntil([&] { return !events.received.empty(); }, 10.0));
    // Otherwise the next round's wait would be met at once by this round's event.
    events.received.clear();
    EXPECT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  }
}

TEST_F(MediaPlayerTest, AStuckSinkStillEndsTheClip) {
  // A sink that takes one buffer and then blocks: the end of the clip is never read.
  SetAudioSinkForTests("appsink max-buffers=1 sync=false");
  MediaPlayer player;
  player.RegisterNotifyWindow(&events);
  ASSERT_EQ(player.OpenAudioFile(ToneWav()), S_OK);
  ASSERT_EQ(player.SetStopTime(1.3), S_OK);
  ASSERT_EQ(player.SetPosition(1.0), S_OK);
  ASSERT_EQ(player.Play(), S_OK);
  // The sink holds one buffer and nobody takes it out, so the end of the stream never gets
  // through. The event has to come from the player's own watch over the clip.
  EXPECT_TRUE(WaitForEnd(events, 5.0));
  // Positioning after it neither hangs nor fails, and ends again.
  ASSERT_EQ(player.SetStopTime(2.2), S_OK);
  // The engine still counts as running, so this position needs no Play, as after an ordinary end.
  ASSERT_EQ(player.SetPosition(2.0), S_OK);
  EXPECT_EQ(player.IsRunning(), 1);
  EXPECT_TRUE(WaitForEnd(events, 5.0));
  SetAudioSinkForTests("");
}

}  // namespace
