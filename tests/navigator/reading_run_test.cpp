#include <vector>

#include "tests/navigator/book_fixture.h"
#include "tests/navigator/navigator_fixture.h"
#include "tests/support/main_context.h"

namespace {

class ReadingRunTest : public NavigatorTest {
 protected:
  // Each position the clip field shows while the book plays, with the stored position
  // that stands once the controller is done with it.
  void RecordSteps(const std::string& bookKey) {
    view.onClipStatus = [this, bookKey] {
      const std::string standing = Standing();
      const std::string stored = StoredString(bookKey, "UltimoParrafo").value_or("-");
      if (!steps.empty() && steps.back().first == standing) {
        steps.back().second = stored;
      } else {
        steps.emplace_back(standing, stored);
      }
    };
  }

  std::vector<std::string> Steps() const {
    std::vector<std::string> texts;
    for (const auto& [standing, stored] : steps) texts.push_back(standing + " stored " + stored);
    return texts;
  }

  std::vector<std::pair<std::string, std::string>> steps;
};

// The controller plays a whole book by itself, on the player's events and its tick.
TEST_F(ReadingRunTest, PlaysFromOpenToTheEndAndResumesWhereItStopped) {
  BookFixture book(
      "Libro", {{1, "Uno", 2}, {2, "Sin audio", 0, SectionAudio::NoClips}, {1, "Dos", 1}, {1, "Tres", 2}});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  ASSERT_EQ(navigator->SelectSectionItem(navigator->FindSectionItem(0, 1, nullptr)), S_OK);
  ASSERT_EQ(navigator->Sections().SelectClip(2), S_OK);
  ASSERT_EQ(navigator->DefineBookmark(), S_OK);
  ASSERT_EQ(navigator->Sections().SelectClip(1), S_OK);
  RecordSteps(book.BookKey());
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  EXPECT_TRUE(view.showsPlaying);
  EXPECT_TRUE(view.TickRunning());

  ASSERT_TRUE(RunMainContextUntil([this] { return !controller->Playback().IsPlaying(); }, 20.0)) << Standing();
  EXPECT_EQ(Steps(), (std::vector<std::string>{
                         "2;2;1 stored 1;2;1",
                         // the heading without audio is passed over unselected
                         "1;1;3 stored 1;1;3", "1;2;4 stored 1;2;4", "2;2;4 stored 1;2;4",
                         "1;2;4 stored 2;2;4",  // the end: stopped, ready to play the heading again
                     }));
  EXPECT_EQ(services.CaretNode()->id, 4u);
  EXPECT_FALSE(view.showsPlaying);
  EXPECT_FALSE(view.TickRunning());
  EXPECT_NE(navigator->Player().IsRunning(), 1);

  // A new start of the program resumes where the window stood, at the last heading's
  // beginning, and keeps the bookmark.
  view.onClipStatus = nullptr;
  Restart();
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  EXPECT_EQ(Standing(), "1;2;4");
  EXPECT_EQ(navigator->BookmarkCount(), 1u);
  ASSERT_EQ(navigator->NextBookmark(), S_OK);
  EXPECT_EQ(Standing(), "2;2;1");
}

}  // namespace
