#include "book/book_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "temp_folder.h"

namespace {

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
  EXPECT_EQ(FindBookFile(book.Path() + "/vol1/./sub/../Sub/Ncc.html"),
            book.Path() + "/Vol1/./Sub/../Sub/ncc.html");
  EXPECT_FALSE(FindBookFile(book.Path() + "/vol2/ncc.html"));
  EXPECT_FALSE(FindBookFile(book.Path() + "/vol1/sub/"));
}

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
  EXPECT_EQ(OpenBookFile(book.Path() + "/FIFO.SMIL", "rb"), nullptr);
  EXPECT_FALSE(BookFileExists("/dev/null"));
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

TEST(BookFilesTest, JoinTurnsBackslashesIntoSlashes) {
  EXPECT_EQ(JoinBookLink("/libros/uno/", "cap\\01\\a.smil"), "/libros/uno/cap/01/a.smil");
  EXPECT_EQ(JoinBookLink("/libros/uno/", "a.smil"), "/libros/uno/a.smil");
  EXPECT_EQ(FolderOf("/libros/uno/vol1/NCC.HTML"), "/libros/uno/vol1/");
  EXPECT_EQ(FolderOf("NCC.HTML"), "");
}

}  // namespace
