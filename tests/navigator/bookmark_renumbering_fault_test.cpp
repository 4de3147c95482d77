// Deleting a bookmark renumbers the later ones with several writes. A write that fails,
// or a process that dies between two writes, must leave the whole old list.
#include <spawn.h>
#include <sys/wait.h>

#include "settings/registry_store.h"
#include "tests/navigator/book_fixture.h"
#include "tests/navigator/navigator_fixture.h"
#include "tests/navigator/store_write_fault.h"

// POSIX leaves it to the program to declare environ. Passing it to the child is what hands over
// the settings folder.
extern char** environ;

namespace {

// Clip, clip count and heading id: "3;5;1" is clip 3 of the 5 clips of heading 1.
const std::vector<std::string> kOldList = {"1;5;1", "2;5;1", "3;5;1", "4;5;1"};

// The child inherits this process's settings folder.
int RunChild(const char* phase, const std::string& folder) {
  const char* path = BOOKMARK_CRASH_CHILD;
  char* arguments[] = {const_cast<char*>(path), const_cast<char*>(phase), const_cast<char*>(folder.c_str()),
                       nullptr};
  pid_t child = 0;
  // posix_spawn returns its error number, so any nonzero value means that no child was started.
  if (posix_spawn(&child, path, nullptr, nullptr, arguments, environ) != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal also gives -1, which matches neither 0 nor the crash exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class BookmarkFaultTest : public NavigatorTest {
 protected:
  BookmarkFaultTest() : book("Libro", {{1, "Uno", 5}}) {}

  // Reads as many numbers as the key has values, so a gap in the numbering appears as "?" and
  // fails the comparison.
  std::vector<std::string> StoredList() const {
    std::vector<std::string> list;
    const std::string key = book.BookKey() + "\\Marcadores";
    for (std::uint32_t n = 1; n <= RegCountValues(HKEY_CURRENT_USER, key.c_str()); ++n) {
      list.push_back(StoredString(key, ("Marcador" + std::to_string(n)).c_str()).value_or("?"));
    }
    return list;
  }

  BookFixture book;
};

TEST_F(BookmarkFaultTest, FailedWriteWhileRenumberingKeepsTheOldList) {
  ASSERT_EQ(RunChild("define", book.Folder()), 0);
  ASSERT_EQ(StoredList(), kOldList);
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  ASSERT_EQ(navigator->SelectSectionItem(navigator->FindSectionItem(0, 1, nullptr)), S_OK);
  ASSERT_EQ(navigator->Sections().SelectClip(1), S_OK);

  {
    // The fault is confined to this block because the same deletion is repeated below and must
    // then succeed.
    StoreWriteFault fault(1, StoreWriteFault::Outcome::kFail);  // the first move lands, the second fails
    EXPECT_EQ(navigator->DeleteBookmark(), E_FAIL);
  }
  EXPECT_EQ(StoredList(), kOldList);

  ASSERT_EQ(navigator->DeleteBookmark(), S_OK);
  EXPECT_EQ(StoredList(), (std::vector<std::string>{"2;5;1", "3;5;1", "4;5;1"}));
}

TEST_F(BookmarkFaultTest, CrashWhileRenumberingKeepsTheOldList) {
  ASSERT_EQ(RunChild("define", book.Folder()), 0);
  // The child exits with 13 if DeleteBookmark returns, so this exit code shows that it died inside
  // the deletion.
  ASSERT_EQ(RunChild("crash", book.Folder()), StoreWriteFault::kCrashExitCode);
  EXPECT_EQ(StoredList(), kOldList);
}

}  // namespace
