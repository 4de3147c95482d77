// What the controller has the screen reader say after each command, and what it leaves
// unsaid (the clip steps of the reading running on by itself).
#include <gtest/gtest.h>

#include "tests/navigator/book_fixture.h"
#include "tests/navigator/navigator_fixture.h"
#include "tests/support/main_context.h"

namespace {

// Said() hands over the texts spoken since its last call and forgets them, so a bare Said() drops
// what a setup step caused before the command under test.
class SpokenCommandsTest : public NavigatorTest {
 protected:
  using Texts = std::vector<std::string>;
};

TEST_F(SpokenCommandsTest, EachCommandSaysWhatItDid) {
  BookFixture book("Libro", {{1, "Uno", 3}, {2, "Dos &amp; tres", 2}});
  ASSERT_EQ(controller->Opening().OnPlayerStart(book.Folder()), S_OK);
  EXPECT_EQ(Said(), Texts{"Libro, de Ana Prueba. Uno, nivel 1"});
  ASSERT_EQ(navigator->SelectSectionItem(navigator->FindSectionItem(0, 1, nullptr)), S_OK);
  Said();

  controller->Moves().OnPreviousClip();
  EXPECT_EQ(Said(), Texts{"Primer párrafo"});
  controller->Moves().OnNextClip();
  controller->Moves().OnNextClip();
  EXPECT_EQ(Said(), (Texts{"Párrafo 2 de 3", "Párrafo 3 de 3"}));
  controller->Moves().OnNextClip();
  EXPECT_EQ(Said(), Texts{"Último párrafo"});

  // The window giving the tree the focus back just after the book was said does not say its
  // heading again; the listener taking the focus there hears it.
  controller->Notices().AnnounceHeadingOnReturn();
  EXPECT_TRUE(Said().empty());
  controller->Notices().AnnounceHeadingOnReturn();
  controller->Notices().AnnounceCurrentHeading();
  EXPECT_EQ(Said(), (Texts{"Uno, nivel 1", "Uno, nivel 1"}));
  controller->OnReselect();
  EXPECT_EQ(Said(), Texts{"Uno, nivel 1, párrafo 3 de 3"});
  controller->OnWhereAmI();
  EXPECT_EQ(Said(), Texts{"Libro, de Ana Prueba. Uno, nivel 1. Párrafo 3 de 3. Sin marcadores"});
  EXPECT_TRUE(controller->Playback().IsPlaying());

  ASSERT_EQ(controller->Bookmarks().OnDefineBookmark(), S_OK);
  ASSERT_EQ(navigator->SelectSectionItem(navigator->FindSectionItem(0, 2, nullptr)), S_OK);
  Said();
  ASSERT_EQ(controller->Bookmarks().OnNextBookmark(), S_OK);
  EXPECT_EQ(Said(), Texts{"Uno, nivel 1. Marcador 1 de 1"});
  ASSERT_EQ(controller->Bookmarks().OnNextBookmark(), S_OK);
  EXPECT_EQ(Said(), Texts{"Marcador 1 de 1"});
  ASSERT_EQ(controller->Bookmarks().OnDefineBookmark(), S_OK);
  ASSERT_EQ(controller->Bookmarks().OnDeleteBookmark(), S_OK);
  EXPECT_EQ(Said(), Texts{"Marcador borrado. 1 marcador"});
  // Said only once the listener has agreed and they are gone.
  services.answers = {false, true};
  ASSERT_EQ(controller->Bookmarks().OnDeleteAllBookmarks(), S_OK);
  EXPECT_TRUE(Said().empty());
  ASSERT_EQ(controller->Bookmarks().OnDeleteAllBookmarks(), S_OK);
  EXPECT_EQ(Said(), Texts{"Marcadores borrados"});

  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  EXPECT_EQ(Said(), Texts{"Pausa"});
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  EXPECT_TRUE(Said().empty());
  // The command says the resume too: the start of a sound is not always heard at once.
  controller->Playback().OnPlayPause();
  controller->Playback().OnPlayPause();
  EXPECT_EQ(Said(), (Texts{"Pausa", "Reproduciendo"}));
  controller->Playback().OnStop();
  EXPECT_EQ(Said(), Texts{"Detenido"});
}

// H and Mayúscula+H move by heading at the navigation level that L chooses, in book order
// across levels with gaps; at an end the beep and the end said, the place unchanged.
TEST_F(SpokenCommandsTest, HeadingsByLevel) {
  BookFixture book("Libro", {{1, "A", 1}, {2, "B", 1}, {3, "C", 1}, {2, "D", 1}, {1, "E", 1}, {3, "F", 1}});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  ASSERT_EQ(navigator->SelectSectionItem(navigator->FindSectionItem(0, 1, nullptr)), S_OK);
  struct Step {
    void (ReadingMoves::*command)();
    const char* said;
    std::uint32_t at;  // the heading standing after it
    int beeps;
  };
  auto next = &ReadingMoves::OnNextHeading;
  auto previous = &ReadingMoves::OnPreviousHeading;
  auto level = &ReadingMoves::OnNextNavigationLevel;
  const Step steps[] = {
      {next, "E, nivel 1", 5, 0},         {next, "Último título de nivel 1", 5, 1},
      {previous, "A, nivel 1", 1, 1},     {previous, "Primer título de nivel 1", 1, 2},
      {level, "Nivel 2", 1, 2},           {next, "B, nivel 2", 2, 2},
      {next, "D, nivel 2", 4, 2},         {next, "Último título de nivel 2", 4, 3},
      {level, "Nivel 3", 4, 3},           {next, "F, nivel 3", 6, 3},
      {previous, "C, nivel 3", 3, 3},     {level, "Nivel 4", 3, 3},
      {level, "Nivel 5", 3, 3},           {level, "Nivel 6", 3, 3},
      {level, "Todos los niveles", 3, 3}, {next, "D, nivel 2", 4, 3},
      {previous, "C, nivel 3", 3, 3},     {previous, "B, nivel 2", 2, 3},
      {level, "Nivel 1", 2, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.said);
    Said();
    (controller->Moves().*step.command)();
    EXPECT_EQ(Said(), Texts{step.said});
    EXPECT_EQ(services.CaretNode()->id, step.at);
    EXPECT_EQ(navigator->Sections().CurrentSection()->id, step.at);
    EXPECT_EQ(services.beeps, step.beeps);
  }
}

// With the focus in the tree the screen reader says the heading reached itself: each move
// says only what it came to.
TEST_F(SpokenCommandsTest, WhereTheTreeSaysItsHeadingMovesLeaveItOut) {
  BookFixture book("Libro", {{1, "Uno", 2}, {1, "Dos", 2}});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  ASSERT_EQ(navigator->SelectSectionItem(navigator->FindSectionItem(0, 1, nullptr)), S_OK);
  ASSERT_EQ(controller->Bookmarks().OnDefineBookmark(), S_OK);
  view.speaksCurrentHeading = true;
  controller->Moves().OnNextHeading();
  EXPECT_TRUE(Said().empty());
  ASSERT_EQ(controller->Bookmarks().OnNextBookmark(), S_OK);
  EXPECT_EQ(Said(), Texts{"Marcador 1 de 1"});
  view.speaksCurrentHeading = false;
  controller->Moves().OnNextHeading();
  EXPECT_EQ(Said(), Texts{"Dos, nivel 1"});
}

TEST_F(SpokenCommandsTest, TheReadingRunsOnInSilenceAndSaysTheEndOfTheBook) {
  BookFixture book("Libro", {{1, "Uno", 2}, {1, "Dos", 2}});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  ASSERT_TRUE(RunMainContextUntil([this] { return !controller->Playback().IsPlaying(); }, 10.0));
  EXPECT_EQ(Said(), Texts{"Fin del libro"});
}

}  // namespace
