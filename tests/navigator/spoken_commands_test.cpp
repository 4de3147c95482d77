// What the controller has the screen reader say after each command, and what it leaves
// unsaid (the clip steps of the reading running on by itself).
#include <gtest/gtest.h>

#include "tests/navigator/book_fixture.h"
#include "tests/navigator/navigator_fixture.h"
#include "tests/support/main_context.h"

namespace {

class SpokenCommandsTest : public NavigatorTest {
 protected:
  // The announcements made since the last call.
  std::vector<std::string> Said() {
    std::vector<std::string> said = std::move(view.announcements);
    view.announcements.clear();
    return said;
  }
  using Texts = std::vector<std::string>;
};

TEST_F(SpokenCommandsTest, EachCommandSaysWhatItDid) {
  BookFixture book("Libro", {{1, "Uno", 3}, {2, "Dos &amp; tres", 2}});
  ASSERT_EQ(controller->OnPlayerStart(book.Folder()), S_OK);
  EXPECT_EQ(Said(), Texts{"Libro, de Ana Prueba. Uno, nivel 1"});
  ASSERT_EQ(navigator->SelectSectionItem(navigator->FindSectionItem(0, 1, nullptr)), S_OK);
  Said();

  controller->OnPreviousClip();
  EXPECT_EQ(Said(), Texts{"Primer párrafo"});
  controller->OnNextClip();
  controller->OnNextClip();
  EXPECT_EQ(Said(), (Texts{"Párrafo 2 de 3", "Párrafo 3 de 3"}));
  controller->OnNextClip();
  EXPECT_EQ(Said(), Texts{"Último párrafo"});

  controller->AnnounceCurrentHeading();
  EXPECT_EQ(Said(), Texts{"Uno, nivel 1"});
  controller->OnReselect();
  EXPECT_EQ(Said(), Texts{"Uno, nivel 1, párrafo 3 de 3"});
  controller->OnWhereAmI();
  EXPECT_EQ(Said(), Texts{"Libro, de Ana Prueba. Uno, nivel 1. Párrafo 3 de 3. Sin marcadores"});
  EXPECT_TRUE(controller->IsPlaying());

  ASSERT_EQ(controller->OnDefineBookmark(), S_OK);
  ASSERT_EQ(navigator->SelectSectionItem(navigator->FindSectionItem(0, 2, nullptr)), S_OK);
  Said();
  ASSERT_EQ(controller->OnNextBookmark(), S_OK);
  EXPECT_EQ(Said(), Texts{"Marcador 1 de 1. Uno, nivel 1"});
  ASSERT_EQ(controller->OnNextBookmark(), S_OK);
  EXPECT_EQ(Said(), Texts{"Marcador 1 de 1"});

  ASSERT_EQ(controller->TogglePlay(), S_OK);
  EXPECT_EQ(Said(), Texts{"Pausa"});
  ASSERT_EQ(controller->TogglePlay(), S_OK);
  EXPECT_TRUE(Said().empty());
  controller->OnStop();
  EXPECT_EQ(Said(), Texts{"Detenido"});
}

TEST_F(SpokenCommandsTest, TheReadingRunsOnInSilenceAndSaysTheEndOfTheBook) {
  BookFixture book("Libro", {{1, "Uno", 2}, {1, "Dos", 2}});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  ASSERT_EQ(controller->TogglePlay(), S_OK);
  ASSERT_TRUE(RunMainContextUntil([this] { return !controller->IsPlaying(); }, 10.0));
  EXPECT_EQ(Said(), Texts{"Fin del libro"});
}

}  // namespace
