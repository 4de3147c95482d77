/*
 * Checks how a path or link written inside a talking book turns into a real file, against small
 * trees built in a TempFolder. FindBookFile, BookFileExists and OpenBookFile share one lookup
 * behaviour: an exact name first, then a match that ignores ASCII case, and then only regular
 * files. ConfineBookLink, JoinBookLink and FolderOf are tested as text alone, with no files on
 * disk. The only state that outlives a lookup is a BookFolderListings object, which keeps folder
 * names until its scope ends.
 */
#include "book/book_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "temp_folder.h"

namespace {

// Both spellings must exist side by side, so this needs a case-sensitive file system. The tie goes
// to NCC.HTML because 'N' (0x4E) sorts before 'n' (0x6E).
TEST(BookFilesTest, ExactNameWinsOverOtherCases) {
  TempFolder book;
  book.Write("NCC.HTML", "upper");
  book.Write("ncc.html", "lower");
  EXPECT_EQ(FindBookFile(book.Path() + "/ncc.html"), book.Path() + "/ncc.html");
  EXPECT_EQ(FindBookFile(book.Path() + "/NCC.HTML"), book.Path() + "/NCC.HTML");
  // Without an exact match, ties go to the first name in sorted order.
  EXPECT_EQ(FindBookFile(book.Path() + "/Ncc.Html"), book.Path() + "/NCC.HTML");
}

TEST(BookFilesTest, EachComponentIsMatchedIgnoringAsciiCase) {
  TempFolder book;
  book.Write("Vol1/Sub/ncc.html", "x");
  EXPECT_EQ(FindBookFile(book.Path() + "/VOL1/sub/NCC.HTML"), book.Path() + "/Vol1/Sub/ncc.html");
  // The result corrects the case but is not normalised: "." and ".." stay in place, and "sub"
  // becomes "Sub" before the ".." is applied.
  EXPECT_EQ(FindBookFile(book.Path() + "/vol1/./sub/../Sub/Ncc.html"),
            book.Path() + "/Vol1/./Sub/../Sub/ncc.html");
  EXPECT_FALSE(FindBookFile(book.Path() + "/vol2/ncc.html"));
  // The trailing slash asks for a folder, which is no book file even though it exists.
  EXPECT_FALSE(FindBookFile(book.Path() + "/vol1/sub/"));
}

// É and é differ only in their last UTF-8 byte, 0x89 against 0xA9. That is the same 0x20 step as
// between ASCII cases, so folding bytes blindly would wrongly match them.
TEST(BookFilesTest, NonAsciiLettersMustMatchExactly) {
  TempFolder book;
  book.Write("\xC3\xA9t\xC3\xA9.smil", "x");  // "été" in UTF-8
  EXPECT_TRUE(BookFileExists(book.Path() + "/\xC3\xA9T\xC3\xA9.SMIL"));
  EXPECT_FALSE(BookFileExists(book.Path() + "/\xC3\x89T\xC3\x89.SMIL"));  // "ÉTÉ"
}

TEST(BookFilesTest, OnlyRegularFilesCount) {
  TempFolder book;
  std::filesystem::create_directories(book.Path() + "/ncc.html");
  std::filesystem::create_directory_symlink(book.Path() + "/ncc.html", book.Path() + "/link.html");
  ASSERT_EQ(mkfifo((book.Path() + "/fifo.smil").c_str(), 0600), 0);
  std::string target = book.Write("real.html", "x");
  std::filesystem::create_symlink(target, book.Path() + "/alias.html");

  EXPECT_FALSE(BookFileExists(book.Path() + "/ncc.html"));
  EXPECT_FALSE(BookFileExists(book.Path() + "/NCC.HTML"));
  EXPECT_FALSE(BookFileExists(book.Path() + "/link.html"));
  EXPECT_FALSE(BookFileExists(book.Path() + "/fifo.smil"));
  // Opening a FIFO for reading waits for a writer, so a lookup that opened first and checked later
  // would hang the test here.
  EXPECT_EQ(OpenBookFile(book.Path() + "/FIFO.SMIL", "rb"), nullptr);
  EXPECT_FALSE(BookFileExists("/dev/null"));
  // A link counts as what it points to, here a regular file.
  EXPECT_TRUE(BookFileExists(book.Path() + "/ALIAS.HTML"));
}

TEST(BookFilesTest, WithinListingsAFolderIsReadOnceWithTheSameRules) {
  TempFolder book;
  book.Write("ncc.html", "lower");
  book.Write("Ncc.html", "mixed");
  book.Write("Vol1/a.smil", "x");
  std::filesystem::create_directories(book.Path() + "/disc.html");
  {
    BookFolderListings listings;
    BookFolderListings inner;
    // This miss makes the lookup read the folder's names, before DISCINFO.html is written below.
    // That order is what lets the later checks tell kept names from fresh ones.
    EXPECT_FALSE(FindBookFile(book.Path() + "/DISCINFO.HTML"));
    EXPECT_EQ(FindBookFile(book.Path() + "/NCC.HTML"), book.Path() + "/Ncc.html");
    EXPECT_EQ(FindBookFile(book.Path() + "/vol1/A.SMIL"), book.Path() + "/Vol1/a.smil");
    EXPECT_FALSE(FindBookFile(book.Path() + "/DISC.HTML"));
    // A file that appears later is not in the names already read, unless named exactly.
    book.Write("DISCINFO.html", "x");
    book.Write("B.SMIL", "x");
    EXPECT_FALSE(FindBookFile(book.Path() + "/discinfo.html"));
    EXPECT_EQ(FindBookFile(book.Path() + "/B.SMIL"), book.Path() + "/B.SMIL");
  }
  // With both listings gone the folder is read anew, so the late file is now found in another
  // case.
  EXPECT_EQ(FindBookFile(book.Path() + "/discinfo.html"), book.Path() + "/DISCINFO.html");
  EXPECT_EQ(FindBookFile(book.Path() + "/ncc.HTML"), book.Path() + "/Ncc.html");
}

TEST(BookFilesTest, OverlongAndOddPathsAreSimplyAbsent) {
  EXPECT_FALSE(BookFileExists(""));
  EXPECT_FALSE(BookFileExists("/"));
  EXPECT_FALSE(BookFileExists(std::string(4000, 'a') + "/NCC.HTML"));
  EXPECT_FALSE(BookFileExists("/tmp/" + std::string(300, 'b')));
  EXPECT_FALSE(BookFileExists("http://example.org/ncc.html"));
}

TEST(BookFilesTest, LinksAreConfinedToTheirFolder) {
  const std::string folder = "/libros/uno/";
  struct Case {
    const char* link;
    const char* confined;  // none: refused
  } cases[] = {
      {"a.smil", "/libros/uno/a.smil"},
      {"./cap/./a.smil", "/libros/uno/cap/a.smil"},
      {"cap\\01\\a.mp3", "/libros/uno/cap/01/a.mp3"},
      {"cap//a.mp3", "/libros/uno/cap/a.mp3"},
      {"cap/../a.mp3", "/libros/uno/a.mp3"},
      {"cap/sub/../../a.mp3", "/libros/uno/a.mp3"},
      {"a b:c/x.mp3", nullptr},
      {"cap/a:b.mp3", "/libros/uno/cap/a:b.mp3"},
      {"../a.mp3", nullptr},
      {"cap/../../uno/a.mp3", nullptr},
      {"..\\a.mp3", nullptr},
      {"/etc/passwd", nullptr},
      {"\\\\server\\share\\a.mp3", nullptr},
      {"file:///etc/passwd", nullptr},
      {"http://example.org/a.mp3", nullptr},
      {"C:\\libro\\a.mp3", nullptr},
      {"c:a.mp3", nullptr},
      {"", nullptr},
      {".", nullptr},
      {"cap/..", nullptr},
      {"cap/", nullptr},
  };
  // Dots are resolved as text, step by step: "cap/sub/../../a.mp3" ends at the folder itself and
  // passes, while "cap/../../uno/a.mp3" is refused because it leaves the folder midway, though it
  // would come back. A colon refuses a link only in its first component.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    std::optional<std::string> confined = ConfineBookLink(folder, c.link);
    if (c.confined) {
      EXPECT_EQ(confined, std::string(c.confined));
    } else {
      EXPECT_FALSE(confined);
    }
  }
  // The explicit length carries the NUL into the view; without it the text would end at "a.mp3",
  // which is accepted.
  EXPECT_FALSE(ConfineBookLink(folder, std::string_view("a.mp3\0/../../x", 15)));
  EXPECT_EQ(ConfineBookLink("/", "a/../b"), "/b");
  EXPECT_FALSE(ConfineBookLink("/", "../b"));
}

// Nothing that could block is opened: FIFOs, devices and symlink loops are refused
// before any open, folders and links to them too.
TEST(BookFilesTest, OpeningRefusesAllButRegularFiles) {
  TempFolder book;
  ASSERT_EQ(mkfifo((book.Path() + "/fifo.smil").c_str(), 0600), 0);
  std::filesystem::create_symlink(book.Path() + "/loop.html", book.Path() + "/loop.html");
  std::filesystem::create_symlink(book.Path() + "/b.html", book.Path() + "/a.html");
  std::filesystem::create_symlink(book.Path() + "/a.html", book.Path() + "/b.html");
  std::filesystem::create_symlink(book.Path() + "/fifo.smil", book.Path() + "/fifo-link.smil");
  std::filesystem::create_directories(book.Path() + "/dir.html");
  // Each element is a std::string because a braced list in a range-for needs one common type.
  // A.HTML reaches the two-link loop through the case-insensitive match.
  for (const std::string& path :
       {book.Path() + "/fifo.smil", book.Path() + "/fifo-link.smil", book.Path() + "/loop.html",
        book.Path() + "/A.HTML", book.Path() + "/dir.html", std::string("/dev/zero"), std::string("/dev/tty"),
        std::string("/proc/self")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(OpenBookFile(path, "rb"), nullptr);
  }
  std::FILE* file = OpenBookFile(book.Write("ok.html", "bytes"), "rb");
  ASSERT_NE(file, nullptr);
  char bytes[8] = {};
  // The buffer is larger than the file, so a count of 5 shows that the whole content was read.
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 5u);
  std::fclose(file);
}

TEST(BookFilesTest, JoinTurnsBackslashesIntoSlashes) {
  EXPECT_EQ(JoinBookLink("/libros/uno/", "cap\\01\\a.smil"), "/libros/uno/cap/01/a.smil");
  EXPECT_EQ(JoinBookLink("/libros/uno/", "a.smil"), "/libros/uno/a.smil");
  // The final slash is kept, so a link can be appended directly; a bare name gives an empty
  // folder.
  EXPECT_EQ(FolderOf("/libros/uno/vol1/NCC.HTML"), "/libros/uno/vol1/");
  EXPECT_EQ(FolderOf("NCC.HTML"), "");
}

}  // namespace
