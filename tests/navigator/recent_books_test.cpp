// The list of recent books: kept newest first as books are put on show, ten at most, with
// their titles and folders; a book opened from it plays where it was left.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "navigator/book_settings.h"
#include "navigator/message_text.h"
#include "navigator/reading_controller.h"
#include "navigator/recent_books.h"
#include "resources/string_ids.h"
#include "settings/registry_store.h"
#include "tests/navigator/book_fixture.h"
#include "tests/navigator/navigator_fixture.h"
#include "tests/navigator/store_write_fault.h"

namespace {

std::vector<std::string> Titles() {
  std::vector<std::string> titles;
  for (const RecentBook& book : ReadRecentBooks()) titles.push_back(book.title);
  return titles;
}

class RecentBooksTest : public NavigatorTest {
 protected:
  void Open(const BookFixture& book) { ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK); }
};

TEST_F(RecentBooksTest, NewestFirstAndABookOpenedAgainMovesToTheTop) {
  BookFixture first("Cap&iacute;tulos", {{1, "Uno", 2}});
  BookFixture second("Segundo", {{1, "Uno", 2}});
  BookFixture third("Tercero &amp; último", {{1, "Uno", 2}});
  EXPECT_TRUE(ReadRecentBooks().empty());
  Open(first);
  Open(second);
  Open(third);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Tercero & último", "Segundo", "Capítulos"}));
  const std::vector<RecentBook> books = ReadRecentBooks();
  EXPECT_EQ(books[1].folder, second.Folder());
  EXPECT_TRUE(books[1].folderPresent);

  // Once in the list, whatever the number of openings; the store holds the fingerprints.
  Open(first);
  Open(first);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Capítulos", "Tercero & último", "Segundo"}));
  const std::string firstKey = first.BookKey();
  EXPECT_EQ(StoredString(kRecentBooksKey, "Libro1"), firstKey.substr(firstKey.rfind('\\') + 1));
  EXPECT_EQ(StoredString(first.BookKey(), kBookTitleValue), "Capítulos");
}

TEST_F(RecentBooksTest, TheEleventhBookFallsOff) {
  std::vector<std::unique_ptr<BookFixture>> books;
  for (int i = 1; i <= 12; ++i) {
    books.push_back(
        std::make_unique<BookFixture>("Libro " + std::to_string(i), std::vector<HeadingSpec>{{1, "Uno", 1}}));
    Open(*books.back());
  }
  std::vector<std::string> expected;
  for (int i = 12; i >= 3; --i) expected.push_back("Libro " + std::to_string(i));
  EXPECT_EQ(Titles(), expected);
  EXPECT_FALSE(StoredString(kRecentBooksKey, "Libro11").has_value());
  // A book that had fallen off comes back at the top and pushes out the oldest.
  Open(*books[0]);
  expected.insert(expected.begin(), "Libro 1");
  expected.pop_back();
  EXPECT_EQ(Titles(), expected);
}

// A folder that is gone keeps its place in the list, marked; a book with no folder stored, or
// without its title (opened before titles were kept), is shown as best it can be.
TEST_F(RecentBooksTest, GoneFoldersAndMissingTitles) {
  BookFixture kept("Sigue", {{1, "Uno", 2}});
  BookFixture untitled("Sin título", {{1, "Uno", 2}});
  std::string goneFolder;
  {
    BookFixture gone("Borrado", {{1, "Uno", 2}});
    goneFolder = gone.Folder();
    Open(gone);
  }
  Open(untitled);
  Open(kept);
  ASSERT_EQ(RegDeleteNamedValue(HKEY_CURRENT_USER, untitled.BookKey().c_str(), kBookTitleValue), 1);
  StoreString(kRecentBooksKey, "Libro4", "12345");  // a book key without a folder

  const std::vector<RecentBook> books = ReadRecentBooks();
  ASSERT_EQ(books.size(), 3u);
  EXPECT_EQ(books[0].title, "Sigue");
  EXPECT_TRUE(books[0].folderPresent);
  EXPECT_EQ(books[1].title, std::filesystem::path(untitled.Folder()).filename().string());
  EXPECT_EQ(books[2].title, "Borrado");
  EXPECT_EQ(books[2].folder, goneFolder);
  EXPECT_FALSE(books[2].folderPresent);
}

TEST_F(RecentBooksTest, ClearingForgetsTheListButNotTheBooks) {
  BookFixture book("Libro", {{1, "Uno", 2}});
  Open(book);
  Said();
  controller->Opening().OnClearRecentBooks();
  EXPECT_TRUE(ReadRecentBooks().empty());
  EXPECT_EQ(Said(), std::vector<std::string>{"Lista de libros recientes borrada"});
  EXPECT_EQ(StoredString(book.BookKey(), kBookFolderValue), book.Folder());
  // Clearing an empty list is no failure.
  controller->Opening().OnClearRecentBooks();
  EXPECT_TRUE(view.laterMessages.empty());
  Open(book);
  EXPECT_EQ(Titles(), std::vector<std::string>{"Libro"});
}

// The title and the list land together or not at all; the book opens either way, and the
// listener hears once that settings are not being saved.
TEST_F(RecentBooksTest, AStoreThatTakesNoWriteStillOpensTheBookAndKeepsTheList) {
  BookFixture before("Antes", {{1, "Uno", 2}});
  BookFixture after("Después", {{1, "Uno", 2}});
  Open(before);
  // The last book and its folder land, then the title, then the list's first write fails.
  {
    StoreWriteFault fault(3, StoreWriteFault::Outcome::kFail);
    ASSERT_EQ(controller->Opening().OnPlayerStart(after.Folder()), S_OK);
    EXPECT_TRUE(controller->Playback().IsPlaying());
    controller->Playback().StopPlayback();
  }
  EXPECT_EQ(Titles(), std::vector<std::string>{"Antes"});
  EXPECT_FALSE(StoredString(after.BookKey(), kBookTitleValue).has_value());
  EXPECT_EQ(view.laterMessages, std::vector<int>{kSettingsNotSavedString});
}

TEST_F(RecentBooksTest, ABookChosenFromTheListPlaysWhereItWasLeft) {
  BookFixture first("Primero", {{1, "Uno", 2}, {1, "Dos", 3}});
  BookFixture second("Segundo", {{1, "Uno", 4}});
  Open(first);
  StoreString(first.BookKey(), kPositionValue, "2;3;2");
  Restart();
  ASSERT_EQ(controller->Opening().OnPlayerStart(second.Folder()), S_OK);
  ASSERT_EQ(Titles(), (std::vector<std::string>{"Segundo", "Primero"}));

  ASSERT_EQ(controller->Opening().OnOpenRecent(1), S_OK);
  EXPECT_TRUE(controller->Playback().IsPlaying());
  EXPECT_EQ(navigator->Player().IsRunning(), 1);
  EXPECT_EQ(navigator->BookKey(), first.BookKey());
  EXPECT_EQ(Standing(), "2;3;2");
  EXPECT_EQ(view.titleText, "Primero (de Ana Prueba)");
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Primero", "Segundo"}));
  EXPECT_TRUE(services.messages.empty());
  controller->Playback().StopPlayback();
}

// A choice that opens nothing is said, and the book on show goes on as it was.
TEST_F(RecentBooksTest, AChoiceThatCannotBeOpenedIsSaidAndTheReadingGoesOn) {
  BookFixture shown("A la vista", {{1, "Uno", 4}});
  {
    BookFixture gone("Borrado", {{1, "Uno", 2}});
    Open(gone);
  }
  Restart();
  ASSERT_EQ(controller->Opening().OnPlayerStart(shown.Folder()), S_OK);
  ASSERT_EQ(ReadRecentBooks().size(), 2u);
  const struct {
    const char* what;
    std::size_t index;
    std::string said;
  } cases[] = {
      {"a folder that is gone", 1,
       FillText(services.LoadString(kRecentBookGoneString), {"Borrado", ReadRecentBooks()[1].folder})},
      {"a number past the list", 5, services.LoadString(kOpenFailedString)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    services.messages.clear();
    EXPECT_EQ(controller->Opening().OnOpenRecent(c.index), E_FAIL);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, c.said);
    EXPECT_EQ(services.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(controller->Playback().IsPlaying());
    EXPECT_EQ(navigator->BookKey(), shown.BookKey());
  }
  controller->Playback().StopPlayback();
}

}  // namespace
