// The content documents of a volume, for the search over the whole book.
#include "book/content_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/book_loader.h"
#include "book/section_tree.h"
#include "temp_folder.h"
#include "tests/book/book_warnings_fixture.h"
#include "tests/book/small_text_books.h"

namespace {

class ContentFilesTest : public BookWarningsTest {
 protected:
  BookVolume* Open(const std::string& path) { return OpenBuiltVolume(path); }

  TempFolder book;
};

TEST_F(ContentFilesTest, EachFileOnceInReadingOrder) {
  // Two headings share s1.smil; s2.smil comes before s3.smil in the NCC though not by name.
  book.Write("ncc.html", NccOfHeadings({{"Uno", "s1.smil#p1"},
                                        {"Dos", "s1.smil#p2"},
                                        {"Tres", "s3.smil#p1"},
                                        {"Cuatro", "sub/s2.smil#p1"},
                                        {"Falta", "none.smil#p1"}}));
  book.Write("s1.smil", SmilOfTextLinks({"c1.html#a", "C1.HTML#b", "c2.html#a", "c1.html#c"}));
  book.Write("s3.smil", SmilOfTextLinks({"../fuera.html#a", "http://x/c9.html#a", "c4.html", "c3.html#a"}) +
                            "<par><text src=\"solo%20texto.html#t\"/></par>");
  book.Write("sub/s2.smil", SmilOfTextLinks({"../c2.html#b", "c5.html#a"}));
  BookVolume* volume = Open(book.Path() + "/ncc.html");
  ASSERT_NE(volume, nullptr);

  const VolumeSmilFiles files = SmilFilesOf(*volume);
  const std::string folder = book.Path() + "/";
  EXPECT_EQ(files.textFolder, folder);
  EXPECT_EQ(files.smilPaths, (std::vector<std::string>{folder + "s1.smil", folder + "s3.smil",
                                                       folder + "sub/s2.smil", folder + "none.smil"}));
  // Links out of the folder, URIs and links without a fragment name no content file; a
  // file named only by a par without audio is one.
  EXPECT_EQ(ContentFilesOf(files),
            (std::vector<std::string>{folder + "c1.html", folder + "c2.html", folder + "c3.html",
                                      folder + "solo texto.html", folder + "sub/c5.html"}));
}

TEST_F(ContentFilesTest, CorpusBooks) {
  if (!std::filesystem::is_directory(PARLAVOZ_CORPUS_DIR))
    GTEST_SKIP() << "no corpus at " << PARLAVOZ_CORPUS_DIR;
  struct Case {
    const char* book;
    const char* content;
  } cases[] = {
      {"p1-dontworrybehappy", "content.html"},
      {"d3-dontworrybehappy", "dontworrybehappy.xml"},
  };
  for (const Case& c : cases) {
    const std::string folder = std::string(PARLAVOZ_CORPUS_DIR) + "/" + c.book;
    BookVolume* volume = Open(folder);
    ASSERT_NE(volume, nullptr) << c.book;
    EXPECT_EQ(ContentFilesOf(SmilFilesOf(*volume)), std::vector<std::string>{folder + "/" + c.content})
        << c.book;
  }
}

}  // namespace
