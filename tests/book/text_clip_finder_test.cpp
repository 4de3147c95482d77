// Finding the clip that speaks a picked element of the text, in DAISY 2.02 and DAISY 3
// books whose headings share SMIL files or have their own.
#include "book/text_clip_finder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/book_loader.h"
#include "book/clip_reader.h"
#include "book/section_tree.h"
#include "temp_folder.h"
#include "tests/book/book_warnings_fixture.h"
#include "tests/book/small_text_books.h"

namespace {

// Each test writes its own small book into a temporary folder, opens it and compares places
// written as a heading's title and a clip number counted from 1.
class TextClipFinderTest : public BookWarningsTest {
 protected:
  BookVolume* Open(const std::string& path) {
    VolumeList* list = LoadBookAt(path);
    if (!list || !list->head) return nullptr;
    return BuildSectionTree(list->head, nullptr) == 1 ? list->head : nullptr;
  }

  // The heading titled so, in document order.
  static SectionNode* Heading(const BookVolume& volume, std::string_view title) {
    // Looks only at the root's direct children, which is enough because the books here have
    // nothing but h1 headings or flat navigation points.
    for (SectionNode* node = volume.root->FirstChild(); node; node = node->NextSibling()) {
      if (std::string_view(node->title) == title) return node;
    }
    return nullptr;
  }

  // "title clip", or "none".
  static std::string Found(const BookVolume& volume, SectionNode* from, std::string_view file,
                           const std::vector<std::string>& ids) {
    const std::optional<TextClipPlace> place = FindTextClip(volume, from, file, ids);
    if (!place) return "none";
    return std::string(place->section->title) + " " + std::to_string(place->clip);
  }

  // Has to outlive the searches, since FindTextClip reads the headings' SMIL files when asked.
  TempFolder book;
};

TEST_F(TextClipFinderTest, Daisy202HeadingsInOneAndInSeveralFiles) {
  // A and B share s1.smil, and each is searched over the whole file: B starts at p3, yet its clips
  // count from the first par. That is why a1 is found as "B 1" when the walk starts at B, and a2
  // as "A 3" from A. E points to a file that is not written.
  book.Write("ncc.html", NccOfHeadings({{"A", "s1.smil#p1"},
                                        {"B", "s1.smil#p3"},
                                        {"C", "s2.smil#p1"},
                                        {"D", "s3.smil#p1"},
                                        {"E", "none.smil#p1"}}));
  // The id a1 is linked by two clips in a row, and the first must win.
  book.Write("s1.smil", SmilOfTextLinks({"c.html#a1", "c.html#a1", "c.html#a2"}));
  book.Write("s2.smil", SmilOfTextLinks({"c.html#x", "c.html#sec", "otro.html#x"}));
  // Here sec comes before x, the reverse of s2.smil, so that the order of the ids can be told from
  // the order of the clips.
  book.Write("s3.smil", SmilOfTextLinks({"c.html#sec", "c.html#x"}));
  BookVolume* volume = Open(book.Path() + "/ncc.html");
  ASSERT_NE(volume, nullptr);
  SectionNode* a = Heading(*volume, "A");
  SectionNode* b = Heading(*volume, "B");
  SectionNode* d = Heading(*volume, "D");
  SectionNode* e = Heading(*volume, "E");
  ASSERT_TRUE(a && b && d && e);
  struct Case {
    const char* name;
    SectionNode* from;
    const char* file;
    std::vector<std::string> ids;
    const char* found;
  } cases[] = {
      {"the first clip of the id", a, "c.html", {"a2"}, "A 3"},
      {"a heading sharing the file from which the walk starts", b, "c.html", {"a1"}, "B 1"},
      {"the innermost id first", a, "c.html", {"x", "sec"}, "C 1"},
      {"an outer id where the inner one is spoken by no clip", a, "c.html", {"nowhere", "sec"}, "C 2"},
      {"within a heading the innermost id wins over an earlier clip", d, "c.html", {"x", "sec"}, "D 2"},
      {"the walk wraps to the first heading", d, "c.html", {"a1"}, "A 1"},
      {"from the last heading, a file missing on the way", e, "c.html", {"a2"}, "A 3"},
      {"no heading to start from: the first", nullptr, "c.html", {"sec"}, "C 2"},
      {"the file's letter case does not matter", a, "C.HTML", {"x"}, "C 1"},
      {"another file with the same id", a, "otro.html", {"x"}, "C 3"},
      {"an id of another file", a, "otro.html", {"sec"}, "none"},
      {"no id", a, "c.html", {}, "none"},
      {"ids compare with their letter case", a, "c.html", {"A1"}, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(*volume, c.from, c.file, c.ids), c.found) << c.name;

  // The walk reads the headings' files without loading their clips into the model; clips
  // already loaded are the ones looked at, even when the file has gone since.
  EXPECT_EQ(d->clips->count, 0);
  // If the finder went back to the file once it is removed, D would yield nothing and the walk
  // would go on past E, A and B to answer "C 1".
  ASSERT_EQ(LoadSectionClips(d), 2);
  std::filesystem::remove(book.Path() + "/s3.smil");
  EXPECT_EQ(Found(*volume, d, "c.html", {"x"}), "D 2");
}

// Unlike the NCC book, headings sharing a file are cut where the next begins: Uno has pars 1 and 2
// of s1.smil, Dos has 3 and 4, and clip numbers restart in each. So e4, the fourth clip of the
// file, is "Dos 2".
TEST_F(TextClipFinderTest, Daisy3RangesInOneFile) {
  book.Write("book.opf", OpfOfSpine({"s1.smil", "s2.smil"}));
  book.Write("book.ncx", NcxOfPoints({{"Uno", "s1.smil#p1"}, {"Dos", "s1.smil#p3"}, {"Tres", "s2.smil#p1"}}));
  book.Write("s1.smil", SmilOfTextLinks({"b.xml#e1", "b.xml#e2", "b.xml#e3", "b.xml#e4"}));
  book.Write("s2.smil", SmilOfTextLinks({"b.xml#e5", "b.xml#e1"}));
  BookVolume* volume = Open(book.Path() + "/book.opf");
  ASSERT_NE(volume, nullptr);
  SectionNode* uno = Heading(*volume, "Uno");
  SectionNode* tres = Heading(*volume, "Tres");
  ASSERT_TRUE(uno && tres);
  EXPECT_EQ(Found(*volume, uno, "b.xml", {"e4"}), "Dos 2");
  EXPECT_EQ(Found(*volume, uno, "b.xml", {"e2"}), "Uno 2");
  EXPECT_EQ(Found(*volume, uno, "b.xml", {"e1"}), "Uno 1");
  // Both files link e1, so the starting heading decides: from Tres its own second clip is met
  // before the walk wraps round to Uno.
  EXPECT_EQ(Found(*volume, tres, "b.xml", {"e1"}), "Tres 2");
  // Tres has no e3, so the walk wraps to the first heading, passes Uno and stops at the first clip
  // of Dos.
  EXPECT_EQ(Found(*volume, tres, "b.xml", {"e3"}), "Dos 1");
  EXPECT_EQ(uno->clips->count, 0);
}

}  // namespace
