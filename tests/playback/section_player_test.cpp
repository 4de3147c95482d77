/*
 * Drives SectionPlayer through sections built in memory and checks its return codes, clip numbers,
 * end states and the samples it plays. A test sets the book folder, selects a section, starts the
 * player and then turns the main context until the wanted end state shows, since ends are noticed
 * only while that loop runs. Heard audio is compared with the tone files by position, which tells
 * which file and time each stretch came from. Where audio is captured, the capture is declared
 * before the player and so outlives it.
 */
#include "playback/section_player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "main_context.h"
#include "playback_fixture.h"

namespace {

// Integer division gives whole samples; this is the tolerance for lengths and positions below.
constexpr std::int64_t kOneMillisecond = kToneSampleRate / 1000;

struct Clip {
  const char* src;
  double begin;
  double end;
};

// The fixture owns the section nodes, and each player is local to a test body, so the nodes
// outlive the player that keeps pointers to them.
class SectionPlayerTest : public PlaybackTest {
 protected:
  // A heading whose clips are already read, as after its first selection.
  SectionNode* Section(std::initializer_list<Clip> clipList) {
    // Numbers start at 1 because the size is read before the push. Holding nodes by unique_ptr
    // keeps earlier pointers valid when the vector grows.
    nodes.push_back(std::make_unique<SectionNode>(static_cast<std::uint32_t>(nodes.size() + 1), 1,
                                                  SectionKindHeading, "Capítulo", folder + "/none.smil"));
    for (const Clip& c : clipList) nodes.back()->clips->Append(ClipKindAudio, c.src, c.begin, c.end);
    return nodes.back().get();
  }

  // Turns the loop as the main window would; the player records each end as it comes.
  bool WaitForEndState(SectionPlayer& player, EndState wanted, double timeoutSeconds) {
    // Only the wanted state ends the wait: EndOfClip where EndOfSection is expected runs into the
    // timeout and returns false.
    return RunMainContextUntil([&] { return player.GetEndState() == wanted; }, timeoutSeconds);
  }

  // Plays the section through, stepping to the next clip the moment one ends.
  void PlayThrough(SectionPlayer& player) {
    ASSERT_EQ(player.Player().Play(), S_OK);
    // With three clips this selects 2, then 3, and leaves on EndOfSection. It relies on SelectClip
    // clearing the end state, as a stale EndOfClip would make the loop skip clips. A failed ASSERT
    // here returns from this helper only; the calling test carries on.
    for (;;) {
      ASSERT_TRUE(RunMainContextUntil([&] { return player.GetEndState() != EndNone; }, 10.0));
      if (player.GetEndState() == EndOfSection) break;
      ASSERT_EQ(player.SelectClip(static_cast<std::uint16_t>(player.CurrentClipIndex() + 1)), S_OK);
    }
    RunMainContextFor(0.2);
  }

  std::vector<std::unique_ptr<SectionNode>> nodes;
};

TEST_F(SectionPlayerTest, BeforeAnySectionThereIsNoClip) {
  SectionPlayer player(&events);
  EXPECT_EQ(player.CurrentSection(), nullptr);
  EXPECT_EQ(player.CurrentClipIndex(), 0);
  EXPECT_EQ(player.ClipCount(), 0);
  // Clip numbers start at 1 and 0 means no clip, so with a count of 0 even the first number is out
  // of range.
  EXPECT_EQ(player.SelectClip(1), E_INVALIDARG);
  EXPECT_EQ(player.GetEndState(), EndNone);
}

TEST_F(SectionPlayerTest, ContiguousClipsOfOneFileJoinWithoutAGapAndEndTheSection) {
  // An output's buffer, as the desktop's has, gives a busy machine its time to join on.
  AudioCapture capture(true, 0, 200000);
  SectionPlayer player(&events);
  ASSERT_EQ(player.SetBookFolder(folder), S_OK);
  SectionNode* section = Section({{"tone.wav", 1.0, 1.4}, {"tone.wav", 1.4, 1.8}, {"tone.wav", 1.8, 2.3}});
  ASSERT_EQ(player.SelectSection(section), S_OK);
  EXPECT_EQ(player.CurrentSection(), section);
  EXPECT_EQ(player.ClipCount(), 3);
  EXPECT_EQ(player.CurrentClipIndex(), 1);
  // 0 and 4 lie just outside the three clips; a refused number must leave the current clip alone.
  for (const std::uint16_t index : {0, 4}) EXPECT_EQ(player.SelectClip(index), E_INVALIDARG);
  EXPECT_EQ(player.CurrentClipIndex(), 1);
  PlayThrough(player);
  EXPECT_EQ(player.CurrentClipIndex(), 3);
  // Reaching the end does not stop the run, which is why later clips need only SelectClip and no
  // further Play.
  EXPECT_EQ(player.Player().IsRunning(), 1);
  const std::vector<std::int16_t> expected = ToneSamples(SampleAt(1.0), SampleAt(2.3) - SampleAt(1.0));
  // The end is told while the output's buffer still holds the last of it.
  RunMainContextUntil([&] { return capture.SampleCount() >= expected.size(); }, 2.0);
  RunMainContextFor(0.1);
  const std::vector<std::int16_t> heard = capture.Samples();
  EXPECT_NEAR(static_cast<double>(heard.size()), static_cast<double>(expected.size()), kOneMillisecond);
  // No sample lost or repeated at the joins, and no silence between them.
  std::size_t differing = 0;
  // The lengths may differ slightly, so only the common part is compared. A sample lost at the
  // first join would shift all the audio after it and push the count far over the limit.
  for (std::size_t i = 0; i < std::min(heard.size(), expected.size()); ++i)
    differing += heard[i] != expected[i];
  EXPECT_LE(differing, static_cast<std::size_t>(kOneMillisecond));
  EXPECT_LT(LongestGap(capture.Chunks()), 0.001);
}

TEST_F(SectionPlayerTest, TheEndOfEachClipTellsWhetherTheSectionGoesOn) {
  AudioCapture capture(false);
  SectionPlayer player(&events);
  ASSERT_EQ(player.SetBookFolder(folder), S_OK);
  SectionNode* three = Section({{"tone.wav", 0.0, 0.1}, {"tone.wav", 0.5, 0.6}, {"tone.wav", 1.0, 1.1}});
  SectionNode* one = Section({{"tone.wav", 2.0, 2.1}});
  ASSERT_EQ(player.SelectSection(three), S_OK);
  ASSERT_EQ(player.Player().Play(), S_OK);
  const struct {
    std::uint16_t clip;
    EndState end;
  } steps[] = {{2, EndOfClip}, {3, EndOfSection}, {1, EndOfClip}};
  // Play was called once, before the loop. Clip 3 is the last and ends the section; going back to
  // clip 1 must report EndOfClip again.
  for (const auto& step : steps) {
    ASSERT_EQ(player.SelectClip(step.clip), S_OK);
    EXPECT_EQ(player.GetEndState(), EndNone);
    EXPECT_TRUE(WaitForEndState(player, step.end, 5.0)) << step.clip;
  }
  ASSERT_EQ(player.SelectSection(one), S_OK);
  ASSERT_EQ(player.Player().Play(), S_OK);
  EXPECT_TRUE(WaitForEndState(player, EndOfSection, 5.0));
}

TEST_F(SectionPlayerTest, SelectingTheCurrentSectionAgainChangesNothing) {
  AudioCapture capture(false);
  SectionPlayer player(&events);
  ASSERT_EQ(player.SetBookFolder(folder), S_OK);
  SectionNode* section = Section({{"tone.wav", 0.0, 0.1}, {"tone.wav", 0.2, 0.3}});
  ASSERT_EQ(player.SelectSection(section), S_OK);
  ASSERT_EQ(player.SelectClip(2), S_OK);
  ASSERT_EQ(player.Player().Play(), S_OK);
  ASSERT_TRUE(WaitForEndState(player, EndOfSection, 5.0));
  // A fresh selection would start at clip 1 with EndNone, so clip 2 and EndOfSection show that
  // nothing was reset.
  EXPECT_EQ(player.SelectSection(section), S_OK);
  EXPECT_EQ(player.CurrentClipIndex(), 2);
  EXPECT_EQ(player.GetEndState(), EndOfSection);
}

TEST_F(SectionPlayerTest, EachClipPlaysFromItsOwnFileAndTheRunGoesOn) {
  ASSERT_TRUE(WriteToneWav(Path("second.wav"), 2.0, 8));
  AudioCapture capture(false);
  SectionPlayer player(&events);
  ASSERT_EQ(player.SetBookFolder(folder), S_OK);
  SectionNode* section = Section({{"tone.wav", 1.0, 1.2}, {"second.wav", 0.5, 0.7}, {"tone.wav", 3.0, 3.2}});
  ASSERT_EQ(player.SelectSection(section), S_OK);
  PlayThrough(player);
  const std::vector<std::int16_t> heard = capture.Samples();
  const std::size_t clipLength = static_cast<std::size_t>(SampleAt(0.2));
  ASSERT_NEAR(static_cast<double>(heard.size()), 3.0 * clipLength, 3 * kOneMillisecond);
  // The tones of second.wav start at second 8, so 0.5 seconds into it is matched as 8.5, a
  // position that tone.wav with its six seconds cannot supply.
  const std::int64_t starts[] = {SampleAt(1.0), SampleAt(8.5), SampleAt(3.0)};
  for (std::size_t i = 0; i < 3; ++i) {
    // The cap keeps 441 samples readable after the offset. The length check above must come first,
    // because a shorter capture would make the unsigned subtraction wrap.
    const std::size_t at = std::min(i * clipLength, heard.size() - 441);
    EXPECT_NEAR(static_cast<double>(LocateInToneFile(heard.data() + at, 441, starts[i], 2000)),
                static_cast<double>(starts[i]), 3 * kOneMillisecond)
        << "clip " << i + 1;
  }
}

TEST_F(SectionPlayerTest, ClipsThatPlayNothingCompleteAtOnceAndKeepTheirNumbers) {
  AudioCapture capture(false);
  SectionPlayer player(&events);
  ASSERT_EQ(player.SetBookFolder(folder), S_OK);
  // No file name; an end before the begin; an end equal to the begin; then real audio.
  SectionNode* section =
      Section({{"", 0.0, 0.0}, {"tone.wav", 2.0, 1.0}, {"tone.wav", 3.0, 3.0}, {"tone.wav", 4.0, 4.1}});
  ASSERT_EQ(player.SelectSection(section), S_OK);
  EXPECT_EQ(player.ClipCount(), 4);
  PlayThrough(player);
  EXPECT_EQ(player.CurrentClipIndex(), 4);
  const std::vector<std::int16_t> heard = capture.Samples();
  // Only the fourth clip adds samples: 4.0 to 4.1 is a tenth of a second.
  EXPECT_NEAR(static_cast<double>(heard.size()), 0.1 * kToneSampleRate, kOneMillisecond);
  ASSERT_GT(heard.size(), 441u);
  EXPECT_NEAR(static_cast<double>(LocateInToneFile(heard.data(), 441, SampleAt(4.0), 2000)),
              static_cast<double>(SampleAt(4.0)), kOneMillisecond);
}

TEST_F(SectionPlayerTest, ASectionWithoutAnyAudioEndsAtOnce) {
  SectionPlayer player(&events);
  ASSERT_EQ(player.SetBookFolder(folder), S_OK);
  // No Play is needed: a lone clip with nothing to sound ends the section by itself.
  ASSERT_EQ(player.SelectSection(Section({{"", 0.0, 0.0}})), S_OK);
  EXPECT_TRUE(WaitForEndState(player, EndOfSection, 2.0));
}

TEST_F(SectionPlayerTest, AClipWithoutAnEndPlaysToTheEndOfTheFile) {
  AudioCapture capture(false);
  SectionPlayer player(&events);
  ASSERT_EQ(player.SetBookFolder(folder), S_OK);
  ASSERT_EQ(player.SelectSection(Section({{"tone.wav", 5.7, 0.0}})), S_OK);
  ASSERT_EQ(player.Player().Play(), S_OK);
  ASSERT_TRUE(WaitForEndState(player, EndOfSection, 5.0));
  RunMainContextFor(0.1);
  // An end of 0.0 means the end of the file, unlike other ends before the begin: 5.7 to 6.0 leaves
  // 0.3 seconds.
  EXPECT_NEAR(static_cast<double>(capture.SampleCount()), 0.3 * kToneSampleRate, kOneMillisecond);
}

TEST_F(SectionPlayerTest, FileNamesMatchWhateverTheirCaseAndFoldersMayBeLong) {
  std::string deep = folder;
  while (deep.size() < 400) deep += "/carpeta-de-un-libro-largo";
  std::filesystem::create_directories(deep);
  ASSERT_TRUE(WriteToneWav(deep + "/tone.wav", 1.0));
  AudioCapture capture(false);
  SectionPlayer player(&events);
  ASSERT_EQ(player.SetBookFolder(deep), S_OK);
  // The file on disk is tone.wav in lower case, so opening it depends on the name being matched
  // without regard to case.
  ASSERT_EQ(player.SelectSection(Section({{"TONE.WAV", 0.2, 0.4}})), S_OK);
  ASSERT_EQ(player.Player().Play(), S_OK);
  EXPECT_TRUE(WaitForEndState(player, EndOfSection, 5.0));
}

TEST_F(SectionPlayerTest, AMissingAudioFileFailsTheSelectionButKeepsTheSection) {
  SectionPlayer player(&events);
  ASSERT_EQ(player.SetBookFolder(folder), S_OK);
  SectionNode* section = Section({{"missing.wav", 0.0, 1.0}});
  // The section becomes current even though its first clip cannot be opened, and Play then fails
  // too.
  EXPECT_EQ(player.SelectSection(section), E_FAIL);
  EXPECT_EQ(player.CurrentSection(), section);
  EXPECT_EQ(player.ClipCount(), 1);
  EXPECT_EQ(player.CurrentClipIndex(), 1);
  EXPECT_EQ(player.Player().Play(), E_FAIL);
}

TEST_F(SectionPlayerTest, ASectionWhoseClipsCannotBeReadKeepsTheEndStateAndTheOldAudioEndsNothing) {
  AudioCapture capture(false);
  SectionPlayer player(&events);
  ASSERT_EQ(player.SetBookFolder(folder), S_OK);
  ASSERT_EQ(player.SelectSection(Section({{"tone.wav", 0.0, 0.1}})), S_OK);
  ASSERT_EQ(player.Player().Play(), S_OK);
  ASSERT_TRUE(WaitForEndState(player, EndOfSection, 5.0));
  // A node without clips makes the selection fail, yet it replaces the current section. Selecting
  // it again returns S_OK because it is already current.
  SectionNode* unreadable = Section({});
  EXPECT_EQ(player.SelectSection(unreadable), E_FAIL);
  EXPECT_EQ(player.GetEndState(), EndOfSection);
  EXPECT_EQ(player.CurrentSection(), unreadable);
  EXPECT_EQ(player.ClipCount(), 0);
  EXPECT_EQ(player.SelectClip(1), E_INVALIDARG);
  EXPECT_EQ(player.SelectSection(unreadable), S_OK);

  // Audio of the section before ends while no clip is current: nothing has ended.
  ASSERT_EQ(player.SelectSection(Section({{"tone.wav", 1.0, 1.2}})), S_OK);
  ASSERT_EQ(player.Player().Play(), S_OK);
  EXPECT_EQ(player.SelectSection(Section({})), E_FAIL);
  // The clip lasts 0.2 seconds, so half a second is long enough for a wrongly reported end to
  // show.
  RunMainContextFor(0.5);
  EXPECT_EQ(player.GetEndState(), EndNone);
}

}  // namespace
