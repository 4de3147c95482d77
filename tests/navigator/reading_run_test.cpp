#include "tests/navigator/book_fixture.h"
#include "tests/navigator/navigator_fixture.h"

namespace {

using ReadingRunTest = NavigatorTest;

// Plays a whole book as the main window's tick does and follows the stored position.
TEST_F(ReadingRunTest, PlaysFromOpenToTheEndAndResumesWhereItStopped) {
  BookFixture book(
      "Libro", {{1, "Uno", 2}, {2, "Sin audio", 0, SectionAudio::NoClips}, {1, "Dos", 1}, {1, "Tres", 2}});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  ASSERT_TRUE(controller.Play());
  ASSERT_EQ(Standing(), "1;2;1");

  std::vector<std::string> steps;
  while (controller.playing) {
    ASSERT_TRUE(controller.WaitForEnd()) << "no end after " << Standing();
    const EndState end = navigator->GetEndState();
    controller.Tick();
    steps.push_back(std::string(end == EndOfClip ? "clip " : "section ") + Standing() + " stored " +
                    StoredString(book.BookKey(), "UltimoParrafo").value_or("-"));
    if (steps.size() == 1) {
      ASSERT_EQ(navigator->DefineBookmark(), S_OK);
    }
  }
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "clip 2;2;1 stored 1;2;1",
                       "section 0;0;2 stored 1;2;1",  // no audio: the next tick passes on
                       "section 1;1;3 stored 1;1;3", "section 1;2;4 stored 1;2;4", "clip 2;2;4 stored 1;2;4",
                       "section 2;2;4 stored 1;2;4",  // the end of the book
                   }));
  EXPECT_EQ(services.CaretNode()->id, 4u);
  EXPECT_NE(navigator->IsRunning(), 1);

  // A new start of the program resumes at the stored position and keeps the bookmark.
  navigator.reset();
  navigator = std::make_unique<BookNavigator>(&services, &controller);
  controller.Attach(navigator.get());
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  EXPECT_EQ(Standing(), "1;2;4");
  EXPECT_EQ(navigator->BookmarkCount(), 1u);
  ASSERT_EQ(navigator->NextBookmark(), S_OK);
  EXPECT_EQ(Standing(), "2;2;1");
}

}  // namespace
