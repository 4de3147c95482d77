#include "navigator/reading_controller.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <vector>

#include "navigator/book_settings.h"
#include "settings/registry_store.h"
#include "tests/navigator/book_fixture.h"
#include "tests/navigator/navigator_fixture.h"
#include "tests/support/book_text.h"
#include "tests/support/failing_output.h"
#include "tests/support/main_context.h"
#include "tests/support/temp_folder.h"

namespace {

class ReadingControllerTest : public NavigatorTest {
 protected:
  // Playing exactly while the tick runs and the view shows the pause bars.
  void ExpectPlaying(bool playing) const {
    EXPECT_EQ(controller->Playback().IsPlaying(), playing);
    EXPECT_EQ(view.showsPlaying, playing);
    EXPECT_EQ(view.TickRunning(), playing);
    EXPECT_EQ(navigator->Player().IsRunning() == 1, playing);
  }

  // Writes the heading's SMIL file anew: `clips` clips of the tone, those listed naming a
  // file that is not there.
  static void WriteClipsMissing(const BookFixture& book, std::uint32_t id, int clips,
                                std::initializer_list<int> missing) {
    std::string smil = SmilText("tone.wav", clips, kClipSeconds);
    std::size_t at = 0;
    for (int clip = 1; clip <= clips; ++clip) {
      at = smil.find("tone.wav", at);
      if (std::find(missing.begin(), missing.end(), clip) != missing.end()) smil.replace(at, 8, "gone.wav");
      at += 8;
    }
    std::ofstream(book.Folder() + "/" + SmilName(id)) << smil;
  }

  void StandOn(std::uint32_t sectionId, std::uint16_t clip) {
    ASSERT_EQ(navigator->SelectSectionItem(navigator->FindSectionItem(0, sectionId, nullptr)), S_OK);
    ASSERT_EQ(navigator->Sections().SelectClip(clip), S_OK);
  }
};

TEST_F(ReadingControllerTest, PlayWithoutABookStaysStopped) {
  EXPECT_EQ(controller->Playback().TogglePlay(), E_FAIL);
  ExpectPlaying(false);
  EXPECT_TRUE(services.messages.empty());
}

TEST_F(ReadingControllerTest, PauseKeepsTheClipStopReturnsToTheFirstAndPlayStartsAtOnce) {
  BookFixture book("Libro", {{1, "Uno", 3}});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  StandOn(1, 2);
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  ExpectPlaying(true);
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  ExpectPlaying(false);
  EXPECT_EQ(Standing(), "2;3;1");

  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  controller->Playback().StopPlayback();
  ExpectPlaying(false);
  EXPECT_EQ(Standing(), "1;3;1");
  EXPECT_EQ(view.clipText, "1 de 3");
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  ExpectPlaying(true);
}

TEST_F(ReadingControllerTest, OpenPlaysTheChosenBookOrLetsTheReadingGoOnAfterCancel) {
  BookFixture first("Primero", {{1, "Uno", 2}});
  BookFixture second("Segundo", {{1, "Dos", 2}});
  services.fileChoice = HeadlessWindowServices::FileChoice{first.NccPath(), "NCC.HTML"};
  ASSERT_EQ(controller->Opening().OnOpen(), S_OK);
  ExpectPlaying(true);
  EXPECT_EQ(view.titleText, "Primero (de Ana Prueba)");

  services.fileChoice = HeadlessWindowServices::FileChoice{second.NccPath(), "NCC.HTML"};
  ASSERT_EQ(controller->Opening().OnOpen(), S_OK);
  ExpectPlaying(true);
  EXPECT_EQ(view.titleText, "Segundo (de Ana Prueba)");
  EXPECT_EQ(navigator->BookKey(), second.BookKey());

  // A cancel, or a choice that opens nothing, lets the reading go on where it was.
  ASSERT_EQ(navigator->Sections().SelectClip(2), S_OK);
  TempFolder noBook;
  for (const auto& choice :
       {std::optional<HeadlessWindowServices::FileChoice>{},
        std::optional<HeadlessWindowServices::FileChoice>{{noBook.Path() + "/NCC.HTML", "NCC.HTML"}}}) {
    services.fileChoice = choice;
    EXPECT_EQ(controller->Opening().OnOpen(), E_FAIL);
    ExpectPlaying(true);
    EXPECT_EQ(Standing(), "2;2;1");
    EXPECT_EQ(view.titleText, "Segundo (de Ana Prueba)");
    EXPECT_EQ(navigator->BookKey(), second.BookKey());
  }
  // Paused before, paused after.
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  services.fileChoice.reset();
  EXPECT_EQ(controller->Opening().OnOpen(), E_FAIL);
  ExpectPlaying(false);
  EXPECT_EQ(Standing(), "2;2;1");
}

TEST_F(ReadingControllerTest, StartUpOpensTheGivenOrTheLastBookWhereItWasAndPlaysIt) {
  BookFixture last("Último", {{1, "Uno", 2}, {1, "Dos", 3}});
  BookFixture given("Dado", {{1, "Uno", 2}});
  ASSERT_EQ(navigator->OpenBookFolder(last.Folder().c_str()), S_OK);
  StoreString(last.BookKey(), kPositionValue, "2;3;2");
  ASSERT_EQ(
      RegPutDword(HKEY_CURRENT_USER, last.BookKey().c_str(), kVolumeValue, static_cast<std::uint32_t>(-600)),
      1);
  ASSERT_EQ(RegPutDword(HKEY_CURRENT_USER, last.BookKey().c_str(), kSpeedValue, 120), 1);

  Restart();
  ASSERT_EQ(controller->Opening().OnPlayerStart(""), S_OK);
  ExpectPlaying(true);
  EXPECT_EQ(Standing(), "2;3;2");
  EXPECT_EQ(view.titleText, "Último (de Ana Prueba)");
  EXPECT_EQ(view.volume, -600);
  EXPECT_EQ(view.speed, 120);
  // Playing keeps the book's values: the sliders were set from them before Play applied them.
  EXPECT_EQ(StoredNumber(last.BookKey(), kVolumeValue), static_cast<std::uint32_t>(-600));

  Restart();
  ASSERT_EQ(controller->Opening().OnPlayerStart(given.NccPath()), S_OK);
  ExpectPlaying(true);
  EXPECT_EQ(navigator->BookKey(), given.BookKey());
}

// A decoder or output error while a clip plays: the reading stops at once and says why, the
// position stays stored, and Play tries again.
TEST_F(ReadingControllerTest, AnErrorWhilePlayingStopsTheReadingAndIsShown) {
  FailingOutput output;
  BookFixture book("Libro", {{1, "Uno", 3}});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  StandOn(1, 2);
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  ASSERT_TRUE(output.HasPipeline());
  output.FailAfter(1);
  ASSERT_TRUE(RunMainContextUntil([this] { return !controller->Playback().IsPlaying(); }, 5.0));
  ExpectPlaying(false);
  EXPECT_EQ(view.playbackErrors, std::vector<std::string>{book.Folder() + "/tone.wav"});
  // Where it stopped (clip 2, or clip 3 if clip 2 ended first) is where it resumes.
  EXPECT_NE(Standing(), "1;3;1");
  EXPECT_EQ(StoredString(book.BookKey(), kPositionValue), Standing());

  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  ExpectPlaying(true);
}

// Running on by itself, the reading passes over clips whose audio file is missing and goes on
// with the next one that plays, in the section or after it; no beep, no stop on the way.
TEST_F(ReadingControllerTest, TheReadingPassesOverClipsWhoseAudioCannotBePlayed) {
  BookFixture book("Libro", {{1, "Uno", 3}, {1, "Dos", 2}});
  WriteClipsMissing(book, 1, 3, {2, 3});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  StandOn(1, 1);
  std::vector<std::string> standings;
  view.onClipStatus = [this, &standings] {
    if (standings.empty() || standings.back() != Standing()) standings.push_back(Standing());
  };
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  ASSERT_TRUE(RunMainContextUntil([this] { return !controller->Playback().IsPlaying(); }, 10.0)) << Standing();
  view.onClipStatus = nullptr;
  // Both missing clips passed over at once, straight on to the next heading.
  EXPECT_EQ(standings, (std::vector<std::string>{"1;2;2", "2;2;2", "1;2;2"}));
  EXPECT_EQ(StoredString(book.BookKey(), kPositionValue), "2;2;2");
  EXPECT_EQ(services.beeps, 0);
  EXPECT_TRUE(view.playbackErrors.empty());
}

// A heading whose sound cannot be played: passed over when the reading runs on by itself,
// said and waited at when the listener chooses it.
TEST_F(ReadingControllerTest, AnUnplayableHeadingIsPassedOverOnTheRunButSaidWhenChosen) {
  BookFixture book("Libro", {{1, "Uno", 1}, {1, "Dos", 2}, {1, "Tres", 1}});
  WriteClipsMissing(book, 2, 2, {1, 2});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  StandOn(1, 1);
  std::vector<std::string> headings;
  view.onClipStatus = [this, &headings] {
    const std::string id = std::to_string(navigator->Sections().CurrentSection()->id);
    if (headings.empty() || headings.back() != id) headings.push_back(id);
  };
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  ASSERT_TRUE(RunMainContextUntil([this] { return !controller->Playback().IsPlaying(); }, 10.0)) << Standing();
  view.onClipStatus = nullptr;
  EXPECT_EQ(headings, (std::vector<std::string>{"2", "3"}));
  EXPECT_TRUE(view.playbackErrors.empty());
  EXPECT_EQ(Said(), (std::vector<std::string>{"Se salta el título Dos: falta su sonido", "Fin del libro"}));

  StandOn(1, 1);
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  controller->Moves().OnHeadingChosen(HeadingNextTo(HeadingNextTo(navigator->CurrentVolume()->root, true), true));
  ExpectPlaying(false);
  ASSERT_EQ(view.playbackErrors.size(), 1u);
  EXPECT_EQ(view.playbackErrors[0], book.Folder() + "/gone.wav");
  EXPECT_EQ(services.CaretNode()->id, 2u);
}

// The book heard to its end after sound passed over: the message names the file that failed.
TEST_F(ReadingControllerTest, TheEndAfterSoundPassedOverNamesTheFile) {
  BookFixture book("Libro", {{1, "Uno", 1}, {1, "Dos", 2}});
  WriteClipsMissing(book, 2, 2, {1, 2});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  StandOn(1, 1);
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  ASSERT_TRUE(RunMainContextUntil([this] { return !controller->Playback().IsPlaying(); }, 10.0)) << Standing();
  EXPECT_EQ(view.playbackErrors, std::vector<std::string>{book.Folder() + "/gone.wav"});
}

// Many headings without clips: the reading goes straight on to the sound after them, or, with
// none, does not start and says at once that the book has nothing to play.
TEST_F(ReadingControllerTest, ManyHeadingsWithoutClipsArePassedOverToTheEnd) {
  for (const bool soundAtTheEnd : {true, false}) {
    SCOPED_TRACE(soundAtTheEnd ? "sound at the end" : "no sound at all");
    std::vector<HeadingSpec> headings(450, HeadingSpec{1, "Mudo", 0, SectionAudio::NoClips});
    if (soundAtTheEnd) headings.push_back({1, "Con sonido", 2});
    BookFixture book("Libro", headings);
    Restart();
    ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
    EXPECT_EQ(controller->Playback().TogglePlay(), soundAtTheEnd ? S_OK : E_FAIL);
    EXPECT_EQ(controller->Playback().IsPlaying(), soundAtTheEnd);
    if (soundAtTheEnd) {
      EXPECT_EQ(Standing(), "1;2;451");
      EXPECT_TRUE(view.laterMessages.empty());
    } else {
      EXPECT_EQ(view.laterMessages, std::vector<int>{128});
    }
    EXPECT_TRUE(view.playbackErrors.empty());
    controller->Playback().StopPlayback();
    view.laterMessages.clear();
  }
}

struct StartCase {
  const char* name;
  std::vector<std::pair<std::uint32_t, std::vector<int>>> missing;  // heading, its clips without sound
  const char* stored;                                               // stored position, or none
  const char* playsAt;                                              // where sound begins, or none
};

// At start-up the reading begins at the first clip at or after the stored place whose sound
// plays, passing over the rest without a word; with nothing to play it says so once, at once,
// and stays where it was.
TEST_F(ReadingControllerTest, StartUpBeginsAtTheFirstSoundAtOrAfterTheStoredPlace) {
  const StartCase cases[] = {
      {"the first heading's file missing", {{1, {1, 2}}}, nullptr, "1;2;2"},
      {"the stored clip missing, the next there", {{2, {1}}}, "1;2;2", "2;2;2"},
      {"the stored heading missing", {{2, {1, 2}}}, "1;2;2", "1;2;3"},
      {"every clip missing", {{1, {1, 2}}, {2, {1, 2}}, {3, {1, 2}}}, nullptr, nullptr},
  };
  for (const StartCase& start : cases) {
    SCOPED_TRACE(start.name);
    BookFixture book("Libro", {{1, "Uno", 2}, {1, "Dos", 2}, {1, "Tres", 2}});
    for (const auto& [id, clips] : start.missing) {
      std::string smil = SmilText("tone.wav", 2, kClipSeconds);
      std::size_t at = 0;
      for (int clip = 1; clip <= 2; ++clip) {
        at = smil.find("tone.wav", at);
        if (std::find(clips.begin(), clips.end(), clip) != clips.end()) smil.replace(at, 8, "gone.wav");
        at += 8;
      }
      std::ofstream(book.Folder() + "/" + SmilName(id)) << smil;
    }
    // Each case's book has the same key: no place of the last case may stand.
    RegDeleteKeyTree(HKEY_CURRENT_USER, book.BookKey().c_str());
    if (start.stored != nullptr) StoreString(book.BookKey(), kPositionValue, start.stored);
    Restart();
    ASSERT_EQ(controller->Opening().OnPlayerStart(book.Folder()), start.playsAt != nullptr ? S_OK : E_FAIL);
    const bool settled = RunMainContextUntil(
        [this] { return navigator->Player().IsRunning() == 1 || !controller->Playback().IsPlaying(); }, 10.0);
    ASSERT_TRUE(settled) << Standing();
    if (start.playsAt != nullptr) {
      EXPECT_EQ(Standing(), start.playsAt);
      ExpectPlaying(true);
      EXPECT_TRUE(view.playbackErrors.empty());
    } else {
      ExpectPlaying(false);
      EXPECT_TRUE(view.playbackErrors.empty());
      EXPECT_EQ(view.laterMessages, std::vector<int>{128});
      EXPECT_EQ(services.CaretNode()->id, 0u);
    }
    EXPECT_TRUE(services.messages.empty());
    controller->Playback().StopPlayback();
    view.playbackErrors.clear();
    view.laterMessages.clear();
  }
}

// P and Mayúscula+P step over clips whose audio cannot be played; with none playable that way
// they stay, with the beep.
TEST_F(ReadingControllerTest, ClipStepsPassOverClipsThatCannotBePlayed) {
  BookFixture book("Libro", {{1, "Uno", 4}});
  WriteClipsMissing(book, 1, 4, {2, 4});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  StandOn(1, 1);
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  controller->Moves().OnNextClip();
  EXPECT_EQ(Standing(), "3;4;1");
  EXPECT_EQ(navigator->Player().IsRunning(), 1);
  EXPECT_EQ(services.beeps, 0);
  controller->Moves().OnNextClip();
  EXPECT_EQ(Standing(), "3;4;1");
  EXPECT_EQ(services.beeps, 1);
  EXPECT_EQ(navigator->Player().IsRunning(), 1);
  controller->Moves().OnPreviousClip();
  EXPECT_EQ(Standing(), "1;4;1");
  EXPECT_EQ(view.clipText, "1 de 4");
  EXPECT_EQ(navigator->Player().IsRunning(), 1);
}

// The volumes a library could not read are named in one message once it is open, however
// it was opened; then the reading starts. At most ten are named.
TEST_F(ReadingControllerTest, ALibraryNamesTheVolumesItCouldNotReadOnceOpen) {
  TempFolder library;
  library.Write("uno/NCC.HTML", BookFixture::NccText("Tomo uno", {{1, "Primero"}}, ""));
  library.Write("uno/s1.smil", BookFixture::SmilText("tone.wav", 2, SectionAudio::Clips));
  BookFixture::WriteTone(library.Path() + "/uno/tone.wav");
  library.Write("NCC.HTML", BookFixture::NccText("Al lado", {{1, "Primero"}}, ""));
  library.Write("s1.smil", BookFixture::SmilText("tone.wav", 2, SectionAudio::Clips));
  BookFixture::WriteTone(library.Path() + "/tone.wav");
  std::string discinfo =
      "<body>\n<a href=\"uno/NCC.HTML\">1</a>\n<a href=\"dos/ncc.html\">2</a>\n"
      "<a href=\"http://example.org/ncc.html\">3</a>\n</body>\n";
  library.Write("DISCINFO.HTML", discinfo);
  const std::string expected =
      "No se han podido leer estos vol\u00famenes de la biblioteca: dos/ncc.html, "
      "http://example.org/ncc.html";

  ASSERT_EQ(controller->Opening().OnPlayerStart(library.Path()), S_OK);
  ExpectPlaying(true);
  EXPECT_EQ(view.titleText, "Tomo uno (de Ana Prueba)");
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, expected);
  EXPECT_EQ(services.messages[0].kind, MessageKind::Information);

  services.fileChoice = {library.Path() + "/DISCINFO.HTML", "DISCINFO.HTML"};
  ASSERT_EQ(controller->Opening().OnOpen(), S_OK);
  ExpectPlaying(true);
  ASSERT_EQ(services.messages.size(), 2u);
  EXPECT_EQ(services.messages[1].text, expected);

  // The NCC.HTML beside the library, given by name, opens alone and without a word.
  Restart();
  services.messages.clear();
  ASSERT_EQ(controller->Opening().OnPlayerStart(library.Path() + "/NCC.HTML"), S_OK);
  EXPECT_EQ(view.titleText, "Al lado (de Ana Prueba)");
  EXPECT_TRUE(services.messages.empty());

  discinfo = "<body>\n<a href=\"uno/NCC.HTML\">1</a>\n";
  for (int i = 1; i <= 12; ++i) discinfo += "<a href=\"v" + std::to_string(i) + ".html\">v</a>\n";
  library.Write("DISCINFO.HTML", discinfo + "</body>\n");
  Restart();
  services.messages.clear();
  ASSERT_EQ(controller->Opening().OnPlayerStart(library.Path() + "/DISCINFO.HTML"), S_OK);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(
      services.messages[0].text,
      "No se han podido leer estos vol\u00famenes de la biblioteca: v1.html, v2.html, v3.html, v4.html, "
      "v5.html, v6.html, v7.html, v8.html, v9.html, v10.html, \u2026");
}

TEST_F(ReadingControllerTest, StartUpWithoutAnyBookLeavesTheWindowEmptyAndSilent) {
  EXPECT_EQ(controller->Opening().OnPlayerStart(""), E_FAIL);
  ExpectPlaying(false);
  EXPECT_EQ(view.titleText, "");
  // Only the word of how to open a book (reading_notices_test.cpp).
  EXPECT_EQ(services.messages.size(), 1u);
}

}  // namespace
