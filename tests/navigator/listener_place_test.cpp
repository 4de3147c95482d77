// The place where the listener is survives what is not the book's fault (no sound output), a
// book with nothing to hear, and a kill right after any move.
#include <gst/gst.h>

#include <string>
#include <vector>

#include "navigator/book_settings.h"
#include "playback/audio_sink_for_tests.h"
#include "tests/navigator/book_fixture.h"
#include "tests/navigator/navigator_fixture.h"
#include "tests/support/main_context.h"

namespace {

class ListenerPlaceTest : public NavigatorTest {
 protected:
  ~ListenerPlaceTest() override { SetAudioSinkForTests("fakesink sync=true"); }

  // No sink can be made, as when no sound server answers.
  static void TakeTheOutputAway() {
    SetAudioSinkFactoryForTests([]() -> GstElement* { return nullptr; });
  }
  static void BringTheOutputBack() { SetAudioSinkForTests("fakesink sync=true"); }

  std::string StoredPlace(const BookFixture& book) const {
    return StoredString(book.BookKey(), kOffsetValue).value_or("-");
  }
  // The stored place without its milliseconds, as Standing() shows a place.
  std::string StoredClip(const BookFixture& book) const {
    const std::string place = StoredPlace(book);
    return place.substr(0, place.rfind(';'));
  }
};

TEST_F(ListenerPlaceTest, AStartWithoutOutputKeepsThePlaceAndPlaysThereOnceTheOutputIsBack) {
  BookFixture book("Libro", {{1, "Uno", 3}, {1, "Dos", 3}, {1, "Tres", 3}});
  StoreString(book.BookKey(), kPositionValue, "1;3;2");
  StoreString(book.BookKey(), kOffsetValue, "2;3;2;50");
  TakeTheOutputAway();
  Restart();

  EXPECT_EQ(controller->Opening().OnPlayerStart(book.Folder()), E_FAIL);
  EXPECT_FALSE(controller->Playback().IsPlaying());
  EXPECT_EQ(Standing(), "2;3;2");
  ASSERT_EQ(view.laterTexts.size(), 1u);
  EXPECT_NE(view.laterTexts[0].find("salida de sonido"), std::string::npos);
  EXPECT_TRUE(view.playbackErrors.empty());
  EXPECT_TRUE(services.messages.empty());
  // Some time without an output passes nothing over and writes nothing of the place.
  RunMainContextFor(2.5);
  EXPECT_EQ(Standing(), "2;3;2");
  EXPECT_EQ(StoredPlace(book), "2;3;2;50");
  EXPECT_EQ(StoredString(book.BookKey(), kPositionValue), "1;3;2");
  // Leaving the program now (which stores the moment) keeps the place too.
  ASSERT_EQ(navigator->SaveOffset(), S_OK);
  EXPECT_EQ(StoredPlace(book), "2;3;2;50");

  // Play while it is still gone: said briefly, not a second message.
  Said();
  EXPECT_EQ(controller->Playback().TogglePlay(), E_FAIL);
  EXPECT_EQ(Said(), std::vector<std::string>{"No hay salida de sonido"});
  EXPECT_EQ(view.laterTexts.size(), 1u);

  BringTheOutputBack();
  ASSERT_TRUE(RunMainContextUntil([this] { return controller->Playback().IsPlaying(); }, 6.0));
  EXPECT_EQ(StoredClip(book), "2;3;2");
  const std::string place = StoredPlace(book);
  EXPECT_GE(std::stoul(place.substr(place.rfind(';') + 1)), 50u) << place;
  EXPECT_EQ(view.laterTexts.size(), 1u);
}

TEST_F(ListenerPlaceTest, AListenerWhoMovedWhileTheOutputWasGoneIsNotStartedByItsReturn) {
  BookFixture book("Libro", {{1, "Uno", 3}, {1, "Dos", 3}});
  TakeTheOutputAway();
  EXPECT_EQ(controller->Opening().OnPlayerStart(book.Folder()), E_FAIL);
  controller->Moves().OnNextHeading();
  BringTheOutputBack();
  RunMainContextFor(3.0);
  EXPECT_FALSE(controller->Playback().IsPlaying());
  EXPECT_EQ(Standing(), "1;3;2");
  // Play then plays where the listener went.
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  EXPECT_EQ(Standing(), "1;3;2");
}

TEST_F(ListenerPlaceTest, ABookWithNothingToHearStaysWhereItWasAndSaysSoAtOnce) {
  const struct {
    const char* what;
    SectionAudio audio;
    bool removeTheSound;
  } cases[] = {
      {"every audio file missing", SectionAudio::Clips, true},
      {"a text-only book", SectionAudio::NoAudioElement, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BookFixture book("Libro", {{1, "Uno", 2, c.audio}, {1, "Dos", 2, c.audio}, {1, "Tres", 2, c.audio}});
    if (c.removeTheSound) std::remove((book.Folder() + "/tone.wav").c_str());
    StoreString(book.BookKey(), kOffsetValue, "1;2;2;0");
    services.messages.clear();
    view.laterMessages.clear();
    Restart();
    EXPECT_EQ(controller->Opening().OnPlayerStart(book.Folder()), E_FAIL);
    RunMainContextFor(0.5);
    EXPECT_FALSE(controller->Playback().IsPlaying());
    EXPECT_EQ(services.CaretNode()->id, 2u);
    EXPECT_EQ(StoredPlace(book), "1;2;2;0");
    EXPECT_EQ(view.laterMessages, std::vector<int>{128});
    EXPECT_TRUE(view.playbackErrors.empty());
  }
}

// A kill right after a move resumes where the listener went: the place is on disk before the
// program goes on, paused or playing.
TEST_F(ListenerPlaceTest, EveryMoveStoresWhereTheListenerIsNow) {
  BookFixture book("Libro", {{1, "Uno", 3}, {1, "Dos", 3}, {1, "Tres", 3}});
  struct Move {
    const char* what;
    void (ReadingMoves::*command)();
  };
  const Move moves[] = {
      {"P", &ReadingMoves::OnNextClip},
      {"P again", &ReadingMoves::OnNextClip},
      {"Mayúscula+P", &ReadingMoves::OnPreviousClip},
      {"H", &ReadingMoves::OnNextHeading},
      {"P in the new heading", &ReadingMoves::OnNextClip},
      {"Mayúscula+H", &ReadingMoves::OnPreviousHeading},
  };
  for (const bool playing : {false, true}) {
    SCOPED_TRACE(playing ? "playing" : "paused");
    Restart();
    ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
    ASSERT_EQ(navigator->SelectSectionItem(navigator->FindSectionItem(0, 1, nullptr)), S_OK);
    if (playing) {
      ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
    }
    for (const Move& move : moves) {
      SCOPED_TRACE(move.what);
      (controller->Moves().*move.command)();
      EXPECT_EQ(StoredClip(book), Standing());
    }
    if (playing) controller->Playback().TogglePlay();
  }

  // Clips that run on store the clip now heard, not the one finished.
  Restart();
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  ASSERT_EQ(navigator->SelectSectionItem(navigator->FindSectionItem(0, 1, nullptr)), S_OK);
  std::vector<std::string> mismatches;
  view.onClipStatus = [&] {
    if (controller->Playback().IsPlaying() && StoredClip(book) != Standing()) {
      mismatches.push_back(Standing() + " stored " + StoredClip(book));
    }
  };
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  ASSERT_TRUE(RunMainContextUntil([this] { return !controller->Playback().IsPlaying(); }, 20.0));
  view.onClipStatus = nullptr;
  EXPECT_EQ(mismatches, std::vector<std::string>{});
}

}  // namespace
