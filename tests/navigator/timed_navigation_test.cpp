// Moves by time and by printed page, the time and page fields, the place resumed to the
// millisecond, and the sleep timer, on a book whose every second sounds its own tone.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "navigator/book_place.h"
#include "navigator/sleep_timer.h"
#include "navigator/time_text.h"
#include "tests/navigator/navigator_fixture.h"
#include "tests/support/main_context.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tone_files.h"

namespace {

struct Clip {
  const char* file;
  double begin;
  double end;
};

// to_string writes six decimals and no exponent, so 8 becomes 8.000000 between npt= and the s.
std::string Seconds(double value) {
  return std::to_string(value);
}

// One par a clip, each with its id, outside any bare seq: the line reader and the tolerant
// reading see the same clips.
std::string SmilWith(const std::vector<Clip>& clips, const std::string& head = "") {
  std::string smil = "<smil>\n<head>\n" + head + "</head>\n<body>\n";
  for (std::size_t k = 0; k < clips.size(); ++k) {
    // The ids count from 1 (p1, t1, a1, then p2 and so on). The links in the NCC built by
    // TimedBook name them, so a change here must be made there too.
    const std::string n = std::to_string(k + 1);
    smil += "<par id=\"p" + n + "\">\n<text src=\"ncc.html#x\" id=\"t" + n + "\"/>\n<seq>\n<audio src=\"" +
            clips[k].file + "\" clip-begin=\"npt=" + Seconds(clips[k].begin) +
            "s\" clip-end=\"npt=" + Seconds(clips[k].end) + "s\" id=\"a" + n + "\"/>\n</seq>\n</par>\n";
  }
  return smil + "</body>\n</smil>\n";
}

// Heading 1 «Uno»: a.wav 0–8 and 8–20 s; heading 2 «Vacío» without clips; heading 3 «Dos»:
// b.wav (tones of seconds 20 on) 0–15 and 15–30 s. The book lasts 50 s. Pages «i» and «1» lie
// in heading 1 (at its clips 1 and 2), «2» and «A» in heading 3 (clips 1 and 2).
class TimedBook {
 public:
  // Writes the whole book on construction. Without pages the page spans are left out and the
  // headings and sounds stay the same; nccHead adds lines to the NCC's head, such as a total time
  // that differs from the 50 s of the clips.
  explicit TimedBook(bool withPages = true, const std::string& nccHead = "") {
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    // The last argument is the second whose tone comes first, so b.wav goes on where a.wav ends.
    EXPECT_TRUE(WriteToneWav(folder.Path() + "/a.wav", 20.0, 0));
    EXPECT_TRUE(WriteToneWav(folder.Path() + "/b.wav", 30.0, 20));
    folder.Write("s1.smil", SmilWith({{"a.wav", 0, 8}, {"a.wav", 8, 20}}));
    folder.Write("s2.smil", "<smil>\n<body>\n</body>\n</smil>\n");
    folder.Write("s3.smil", SmilWith({{"b.wav", 0, 15}, {"b.wav", 15, 30}}));
    std::string ncc = "<html>\n<head>\n<meta name=\"dc:title\" content=\"Tonos\" />\n" + nccHead +
                      "</head>\n<body>\n"
                      "<h1 id=\"h1\"><a href=\"s1.smil#t1\">Uno</a></h1>\n";
    // The links go to a par (p1) for one page and to a text (t2) for the other, so a page must be
    // found by either kind of target.
    if (withPages) {
      ncc +=
          "<span class=\"page-front\" id=\"g1\"><a href=\"s1.smil#p1\">i</a></span>\n"
          "<span class=\"page-normal\" id=\"g2\"><a href=\"s1.smil#t2\">1</a></span>\n";
    }
    ncc +=
        "<h2 id=\"h2\"><a href=\"s2.smil#x\">Vacío</a></h2>\n"
        "<h1 id=\"h3\"><a href=\"s3.smil#t1\">Dos</a></h1>\n";
    if (withPages) {
      ncc +=
          "<span class=\"page-normal\" id=\"g3\"><a href=\"s3.smil#p1\">2</a></span>\n"
          "<span class=\"page-special\" id=\"g4\"><a href=\"s3.smil#p2\">A</a></span>\n";
    }
    folder.Write("NCC.HTML", ncc + "</body>\n</html>\n");
  }

  const std::string& Folder() const { return folder.Path(); }

 private:
  TempFolder folder;
};

class TimedNavigationTest : public NavigatorTest {
 protected:
  // Opens and plays the book, and waits until its times are known.
  void Start(const TimedBook& book) {
    // A failed ASSERT in this helper ends the helper and not the test that called it.
    ASSERT_EQ(controller->Opening().OnPlayerStart(book.Folder()), S_OK);
    // The total and its « de » are shown once the length of the book is known; with an unknown
    // total the text holds the elapsed time alone. The main loop has to run for that to happen,
    // hence the wait of up to ten seconds.
    ASSERT_TRUE(RunMainContextUntil([this] { return view.timeText.find(" de ") != std::string::npos; }, 10.0))
        << view.timeText;
    // Said hands over what was spoken since its last call and empties the list, so calling it here
    // drops the texts of the opening.
    Said();
  }

  std::string Key() const { return navigator->BookKey(); }

  // «clip;count;section @ seconds into the clip», the offset to the tenth.
  std::string Place() {
    const double offset = navigator->Sections().ClipOffset();
    // Adding 0.5 before the cut to int rounds to the nearest tenth: 4.0 s gives @40, and 3.96 s
    // gives @40 too.
    return Standing() + " @" + std::to_string(static_cast<int>(offset * 10.0 + 0.5));
  }

  // While playing, the clock runs on between a move and its reading: the place stands at least
  // where the move put it, and not a second beyond.
  void ExpectPlayingFrom(const std::string& standing, double seconds) {
    EXPECT_EQ(Standing(), standing);
    const double offset = navigator->Sections().ClipOffset();
    // The hundredth of a second below allows for rounding in the player's clock.
    EXPECT_GE(offset, seconds - 0.01) << standing;
    EXPECT_LT(offset, seconds + 1.0) << standing;
  }

  SectionNode* Heading(std::uint32_t id) const {
    // Ids count from 1 and the list from 0, and the title is not in the list, so Heading(3) is the
    // element at 2, «Dos». A book must be open, since the current volume is read without a check.
    return HeadingsInBookOrder(navigator->CurrentVolume()->root).at(id - 1);
  }
};

TEST(ClockTextTest, ReadsAndWritesTimes) {
  // Parts of a second are cut off, not rounded: 754.9 s is 12 minutes and 34 s. A negative time
  // shows as zero, but a negative total means that it is not known and is left out.
  EXPECT_EQ(FormatClock(0.0), "0:00:00");
  EXPECT_EQ(FormatClock(754.9), "0:12:34");
  EXPECT_EQ(FormatClock(9910.0), "2:45:10");
  EXPECT_EQ(FormatClock(-3.0), "0:00:00");
  EXPECT_EQ(TimeStatusText(754.0, 9910.0), "0:12:34 de 2:45:10");
  EXPECT_EQ(TimeStatusText(754.0, -1.0), "0:12:34");
  // The fields are read from the right, so 12:34 is 754 s and 2:5 is 125 s. Spaces around the time
  // are accepted and spaces inside are not. A field after a colon must be below 60, and a number
  // too large is refused rather than cut.
  const struct {
    const char* typed;
    std::optional<double> seconds;
  } cases[] = {
      {"1:02:03", 3723.0},           {"12:34", 754.0},      {"45", 45.0},
      {" 0:00:12 ", 12.0},           {"2:5", 125.0},        {"1:60", std::nullopt},
      {"1:2:3:4", std::nullopt},     {"", std::nullopt},    {"1:", std::nullopt},
      {"a", std::nullopt},           {"1 2", std::nullopt}, {"-5", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseClock(c.typed), c.seconds) << c.typed;
}

TEST(SleepTimerTest, WarnsOnceAFadeAndTheEnd) {
  using std::chrono::seconds;
  SleepTimer timer;
  EXPECT_EQ(timer.Advance(seconds(10)), SleepTimer::Due::Nothing);
  timer.Set(std::chrono::minutes(2));
  EXPECT_EQ(timer.Advance(seconds(59)), SleepTimer::Due::Nothing);
  // Sixty of the 120 s have passed, so the warning comes with exactly one minute left. The next
  // second must not bring it again.
  EXPECT_EQ(timer.Advance(seconds(1)), SleepTimer::Due::Warning);
  EXPECT_EQ(timer.Advance(seconds(1)), SleepTimer::Due::Nothing);
  EXPECT_DOUBLE_EQ(timer.Loudness(), 1.0);
  // 59 + 1 + 1 + 56.5 s make 117.5 s, which leaves 2.5 s: the fade has begun and the loudness is
  // down to half.
  EXPECT_EQ(timer.Advance(seconds(56) + std::chrono::milliseconds(500)), SleepTimer::Due::Nothing);
  EXPECT_NEAR(timer.Loudness(), 0.5, 1e-9);
  // The step of 3 s is longer than the 2.5 s left; passing the end counts as reaching it, and the
  // timer turns itself off.
  EXPECT_EQ(timer.Advance(seconds(3)), SleepTimer::Due::End);
  EXPECT_FALSE(timer.Running());
  // Shorter than the warning: nothing to warn of; off, nothing at all.
  timer.Set(seconds(30));
  EXPECT_EQ(timer.Advance(seconds(29)), SleepTimer::Due::Nothing);
  timer.Off();
  // One second was left when the timer was turned off, so these five would have ended it.
  EXPECT_EQ(timer.Advance(seconds(5)), SleepTimer::Due::Nothing);
  timer.SetAtHeadingEnd();
  EXPECT_TRUE(timer.AtHeadingEnd());
  // In this mode no length of time makes anything due; the end of the heading has to be noticed by
  // whoever drives the timer.
  EXPECT_EQ(timer.Advance(std::chrono::hours(2)), SleepTimer::Due::Nothing);
}

TEST_F(TimedNavigationTest, SkipsWalkClipsAndHeadingsToTheirEnds) {
  TimedBook book;
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  SectionNode* uno = Heading(1);
  SectionNode* dos = Heading(3);
  ASSERT_EQ(navigator->SelectSectionItem(navigator->FindSectionItem(0, 1, nullptr)), S_OK);
  // Clips begin at seconds 0, 8, 20 and 35 of the book. From second 1, a skip of 7 lands on 8,
  // which is the start of clip 2 and not the end of clip 1. From second 13, a skip of 10 gives 23,
  // or 3 s into «Dos». Beyond an end the place is held at that end and metEnd is set; a skip of
  // zero at the very start does not set it.
  const struct {
    BookPlace from;
    double seconds;
    std::uint32_t section;
    std::uint16_t clip;
    double offset;
    bool metEnd;
  } cases[] = {
      {{uno, 1, 1.0}, 2.0, 1, 1, 3.0, false},   {{uno, 1, 1.0}, 7.0, 1, 2, 0.0, false},
      {{uno, 1, 1.0}, 10.0, 1, 2, 3.0, false},  {{uno, 2, 5.0}, 10.0, 3, 1, 3.0, false},  // past «Vacío»
      {{dos, 1, 2.0}, -10.0, 1, 2, 4.0, false}, {{dos, 2, 1.0}, -1.0, 3, 2, 0.0, false},
      {{dos, 2, 1.0}, 60.0, 3, 2, 15.0, true},  {{uno, 2, 1.0}, -60.0, 1, 1, 0.0, true},
      {{uno, 1, 0.0}, 0.0, 1, 1, 0.0, false},
  };
  for (const auto& c : cases) {
    const SkipResult skip = SkipAlongBook(c.from, c.seconds);
    SCOPED_TRACE(std::to_string(c.from.section->id) + "/" + std::to_string(c.from.clip) + " by " +
                 std::to_string(c.seconds));
    EXPECT_EQ(skip.place.section->id, c.section);
    EXPECT_EQ(skip.place.clip, c.clip);
    EXPECT_NEAR(skip.place.offset, c.offset, 1e-9);
    EXPECT_EQ(skip.metEnd, c.metEnd);
  }
}

TEST_F(TimedNavigationTest, SkipsPlayFromTheSecondReachedAndResumeThereAfterARestart) {
  TimedBook book;
  Start(book);
  // The NCC names no total time here, so the 50 s are the sum of the clips: 20 s from a.wav and 30
  // s from b.wav.
  EXPECT_EQ(view.timeText, "0:00:00 de 0:00:50");
  // From the very beginning, however long the start took.
  ASSERT_EQ(navigator->Sections().SelectClip(1), S_OK);
  controller->Moves().SeekBy(10.0);
  // Second 10 lies 2 s into clip 2, which begins at second 8.
  ExpectPlayingFrom("2;2;1", 2.0);
  EXPECT_EQ(Said(), std::vector<std::string>{"0:00:10"});
  EXPECT_TRUE(controller->Playback().IsPlaying());
  controller->Moves().SeekBy(60.0 - 45.0);  // 25 s: into «Dos», past the heading without clips
  ExpectPlayingFrom("1;2;3", 5.0);
  EXPECT_EQ(view.clipText, "1 de 2");
  // A move to another heading says it first.
  EXPECT_EQ(Said(), std::vector<std::string>{"Dos, nivel 1. 0:00:25"});
  EXPECT_EQ(StoredString(Key(), "UltimoParrafo"), "1;2;3");
  // UltimoInstante holds clip;count;section;milliseconds, one field more than UltimoParrafo. Its
  // first three fields fill six characters with their semicolons, so substr(6) is the time within
  // the clip: about 5000 for 5 s.
  const std::string stored = StoredString(Key(), "UltimoInstante").value_or("");
  ASSERT_EQ(stored.rfind("1;2;3;", 0), 0u) << stored;
  EXPECT_GE(std::stod(stored.substr(6)), 4990.0);
  EXPECT_LT(std::stod(stored.substr(6)), 6000.0);
  controller->Moves().SeekBy(-6.0);
  // 25 s less 6 is 19, which is 11 s into the clip that begins at second 8.
  ExpectPlayingFrom("2;2;1", 11.0);
  EXPECT_EQ(Said(), std::vector<std::string>{"Uno, nivel 1. 0:00:19"});

  // Waiting for a third of a second of real playing shows that the time text follows the clock and
  // not just the moves. The elapsed part, 0:00:19, is the first seven characters.
  ASSERT_TRUE(RunMainContextUntil([this] { return navigator->Sections().ClipOffset() > 11.3; }, 10.0));
  EXPECT_EQ(view.timeText.substr(0, 7), "0:00:19");

  // Paused, and started again: the reading resumes in that clip, where it was paused.
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  Said();
  const std::string paused = *StoredString(Key(), "UltimoInstante");
  ASSERT_EQ(paused.rfind("2;2;1;", 0), 0u) << paused;
  const double pausedAt = std::stod(paused.substr(6)) / 1000.0;
  EXPECT_GE(pausedAt, 11.29);
  // The controller is dropped before the restart, so the new one can learn the place from the
  // store alone.
  controller.reset();
  Restart();
  ASSERT_EQ(controller->Opening().OnPlayerStart(book.Folder()), S_OK);
  EXPECT_EQ(Standing(), "2;2;1");
  EXPECT_NEAR(navigator->Sections().ClipOffset(), pausedAt, 0.05);

  // A place this book does not have, or none (a store of an older version): the position.
  const std::string key = Key();
  // In turn: a clip beyond the count, no milliseconds, a stray letter after them, a heading the
  // book lacks, and an empty value. Each must be refused as a whole, not read as far as it goes.
  for (const char* place : {"2;9;1;5000", "2;2;1;", "2;2;1;5x", "2;2;77;5000", ""}) {
    SCOPED_TRACE(place);
    controller.reset();
    // Written after the old controller is gone, so that nothing it stores can replace these
    // values. The position names another heading than the places do, which shows which of the two
    // was used.
    StoreString(key, "UltimoInstante", place);
    StoreString(key, "UltimoParrafo", "1;2;3");
    Restart();
    ASSERT_EQ(controller->Opening().OnPlayerStart(book.Folder()), S_OK);
    EXPECT_EQ(Standing(), "1;2;3");
    // The offset starts anew with the position: the 5000 ms of a refused place must not be carried
    // over to it.
    EXPECT_LT(navigator->Sections().ClipOffset(), 1.0);
  }
}

TEST_F(TimedNavigationTest, SkipsPastEitherEndBeepAndStandThere) {
  TimedBook book;
  Start(book);
  // The reading is still within the first seconds, so ten back meets the beginning. It goes on
  // playing from there, whereas meeting the end, below, stops it.
  controller->Moves().SeekBy(-10.0);
  EXPECT_EQ(services.beeps, 1);
  EXPECT_EQ(Place(), "1;2;1 @0");
  EXPECT_EQ(Said(), std::vector<std::string>{"Principio del libro"});
  EXPECT_TRUE(controller->Playback().IsPlaying());
  controller->Moves().SeekBy(60.0);
  EXPECT_EQ(services.beeps, 2);
  EXPECT_FALSE(controller->Playback().IsPlaying());
  EXPECT_EQ(Said(), std::vector<std::string>{"Dos, nivel 1. Fin del libro"});
  // The place stored is the last clip of the book, not a place past it.
  EXPECT_EQ(StoredString(Key(), "UltimoParrafo"), "2;2;3");
}

TEST_F(TimedNavigationTest, GoesToATimeTypedAndSaysWhatCannotBe) {
  TimedBook book(true, "<meta name=\"ncc:totalTime\" content=\"00:01:00\" />\n");
  Start(book);
  // The total time stated in the NCC, one minute, is shown in place of the 50 s that the clips add
  // up to.
  EXPECT_EQ(view.timeText, "0:00:00 de 0:01:00");
  // Paused, the place stays exactly where each move put it.
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  Said();
  // A number alone is seconds: 12 is 4 s into the clip that begins at 8, hence @40. 30 is 10 s
  // into «Dos», hence @100. The last two rows repeat the place of the row before them, because a
  // time refused moves nothing.
  const struct {
    const char* typed;
    const char* place;
    const char* said;
    int beeps;
  } cases[] = {
      {"0:00:30", "1;2;3 @100", "Dos, nivel 1. 0:00:30", 0},
      {"12", "2;2;1 @40", "Uno, nivel 1. 0:00:12", 0},
      {"0:00:21", "1;2;3 @10", "Dos, nivel 1. 0:00:21", 0},
      {"doce", "1;2;3 @10", "Tiempo no válido", 1},
      {"1:00:00", "1;2;3 @10", "El libro dura 0:01:00", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The count of beeps runs on through the cases, so each one is judged by the difference.
    const int beeps = services.beeps;
    services.textAnswers.push_back(c.typed);
    controller->Moves().OnGoToTime();
    EXPECT_EQ(Place(), c.place);
    EXPECT_EQ(Said(), std::vector<std::string>{c.said});
    EXPECT_EQ(services.beeps - beeps, c.beeps);
  }
  EXPECT_EQ(services.askRequests.back().title, "Ir al tiempo");
  // Cancelled: nothing moves, nothing is said.
  controller->Moves().OnGoToTime();
  EXPECT_EQ(Place(), "1;2;3 @10");
  EXPECT_TRUE(Said().empty());
}

TEST_F(TimedNavigationTest, PagesByKeyAndByLabel) {
  TimedBook book;
  Start(book);
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  Said();
  // The page's label comes first, then its rank among all four pages, since labels such as «i» and
  // «A» do not tell how far along the book one is.
  EXPECT_EQ(view.pageText, "i (1 de 4)");
  controller->Moves().OnNextPage();
  EXPECT_EQ(Place(), "2;2;1 @0");
  EXPECT_EQ(view.pageText, "1 (2 de 4)");
  controller->Moves().OnNextPage();
  EXPECT_EQ(Place(), "1;2;3 @0");
  controller->Moves().OnNextPage();
  EXPECT_EQ(Place(), "2;2;3 @0");
  EXPECT_EQ(view.pageText, "A (4 de 4)");
  EXPECT_EQ(Said(), (std::vector<std::string>{"Página 1", "Dos, nivel 1. Página 2", "Página A"}));
  controller->Moves().OnNextPage();
  EXPECT_EQ(services.beeps, 1);
  EXPECT_EQ(Said(), std::vector<std::string>{"Última página"});
  controller->Moves().OnPreviousPage();
  EXPECT_EQ(Place(), "1;2;3 @0");
  EXPECT_EQ(Said(), std::vector<std::string>{"Página 2"});

  const struct {
    const char* typed;
    const char* place;
    const char* said;
  } cases[] = {
      {"I", "1;2;1 @0", "Uno, nivel 1. Página i"},
      {" a ", "2;2;3 @0", "Dos, nivel 1. Página A"},
      {"7", "2;2;3 @0", "No hay ninguna página 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    services.textAnswers.push_back(c.typed);
    controller->Moves().OnGoToPage();
    EXPECT_EQ(Place(), c.place);
    EXPECT_EQ(Said(), std::vector<std::string>{c.said});
  }
  controller->OnWhereAmI();
  // This book names no creator, so the title stands alone. Page «A» begins at second 35 of 50,
  // still within the first minute.
  EXPECT_EQ(Said(),
            std::vector<std::string>{"Tonos. Dos, nivel 1. Párrafo 2 de 2. Página A (4 de 4). Minuto 1 de 1. "
                                     "Sin marcadores"});
}

TEST_F(TimedNavigationTest, ABookWithoutPagesSaysSo) {
  TimedBook book(false);
  Start(book);
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  Said();
  EXPECT_EQ(view.pageText, "\u2014");
  // All three commands must answer alike. Going to a page must not even ask for one, which the
  // empty list of requests shows.
  for (auto command :
       {&ReadingMoves::OnNextPage, &ReadingMoves::OnPreviousPage, &ReadingMoves::OnGoToPage}) {
    (controller->Moves().*command)();
  }
  EXPECT_EQ(services.beeps, 3);
  EXPECT_TRUE(services.askRequests.empty());
  EXPECT_EQ(Said(), std::vector<std::string>(3, "El libro no tiene páginas"));
  EXPECT_EQ(Place(), "1;2;1 @0");
}

TEST_F(TimedNavigationTest, TheSleepTimerAtTheHeadingsEndWaitsAtTheNextOne) {
  TimedBook book;
  Start(book);
  // Answers are indexes into the dialog's seven choices, from 0: 5 is the end of the heading, 1 is
  // 30 minutes and 6 is off.
  services.choiceAnswers.push_back(5);
  controller->Sleep().Choose();
  EXPECT_EQ(services.askRequests.back().choices.size(), 7u);
  EXPECT_EQ(Said(), std::vector<std::string>{"Temporizador de apagado: al final de este título"});
  // Lands about 1.5 s before heading 1 ends at second 20, so the test need not play the whole
  // heading.
  controller->Moves().SeekBy(18.5);
  // The last seconds of the heading fade out.
  ASSERT_TRUE(RunMainContextUntil([this] { return navigator->Player().GetAudioVolume() < -1000; }, 10.0));
  // The sound is already faint, but the reading has to run on to the heading's end before it
  // pauses.
  EXPECT_TRUE(controller->Playback().IsPlaying());
  ASSERT_TRUE(RunMainContextUntil([this] { return !controller->Playback().IsPlaying(); }, 10.0));
  // The pause waits at the first clip of «Dos»: heading 2 has no clips and is passed over. The
  // same place is stored, so the next start begins there.
  EXPECT_EQ(Standing(), "1;2;3");
  EXPECT_EQ(StoredString(Key(), "UltimoParrafo"), "1;2;3");
  // The last text is the one checked, as others may have been said on the way.
  EXPECT_EQ(Said().back(), "Lectura en pausa por el temporizador");
  // The volume the listener set stays, for the book and for the next Play.
  EXPECT_EQ(navigator->Player().GetAudioVolume(), view.volume);

  services.choiceAnswers.push_back(1);
  controller->Sleep().Choose();
  // The timer went off when it paused the reading, so the dialog opens with off as the current
  // choice.
  EXPECT_EQ(services.askRequests.back().current, 6);
  EXPECT_EQ(Said(), std::vector<std::string>{"Temporizador de apagado: 30 minutos"});
  services.choiceAnswers.push_back(6);
  controller->Sleep().Choose();
  EXPECT_EQ(Said(), std::vector<std::string>{"Temporizador de apagado desactivado"});
}

// A real book's printed pages: six body pages, each found by its number and reached in turn.
TEST_F(TimedNavigationTest, TheCorpusBooksPages) {
  const std::string folder = std::string(PARLAVOZ_CORPUS_DIR) + "/atdo-gongitsune-ja";
  // The corpus is not needed for the other tests, so a checkout without it skips this one instead
  // of failing.
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no corpus at " << folder;
  ASSERT_EQ(controller->Opening().OnPlayerStart(folder), S_OK);
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  Said();
  services.textAnswers.push_back("1");
  controller->Moves().OnGoToPage();
  // The text from the last semicolon on is the heading's id: page 1 lies in heading 2.
  EXPECT_EQ(Standing().substr(Standing().rfind(';')), ";2");
  // Here the label is the same as the page's rank, so it is shown once; in the tone book, page «1»
  // is second and reads 1 (2 de 4).
  EXPECT_EQ(view.pageText, "1 de 6");
  for (int page = 2; page <= 6; ++page) {
    controller->Moves().OnNextPage();
    EXPECT_EQ(view.pageText, std::to_string(page) + " de 6");
  }
  // One move too many: the place stays on page 6, and the texts below end with the notice that it
  // is the last.
  controller->Moves().OnNextPage();
  EXPECT_EQ(view.pageText, "6 de 6");
  // Each page lies in a heading of its own, said before it.
  EXPECT_EQ(Said(), (std::vector<std::string>{"一, nivel 1. Página 1", "二, nivel 1. Página 2", "三, nivel 1. Página 3",
                                              "四, nivel 1. Página 4", "五, nivel 1. Página 5", "六, nivel 1. Página 6",
                                              "Última página"}));
  controller->Moves().OnPreviousPage();
  EXPECT_EQ(view.pageText, "5 de 6");
}

}  // namespace
