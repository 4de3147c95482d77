/*
 * Checks how the page marks of an NCC become the page targets of a volume, each with its kind,
 * label, SMIL file, fragment and section. Most tests write an ncc.html, load it, build the section
 * tree and compare the volume's pages with an expected list. The order matters, because the pages
 * are read from the volume after BuildSectionTree has run on it. One test gives bytes straight to
 * ReadNccPages, and the last one runs over real books when the corpus folder is there.
 */
#include "book/page_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/book_loader.h"
#include "book/clip_reader.h"
#include "book/ncc_pages.h"
#include "book/section_tree.h"
#include "book/smil_fragments.h"
#include "temp_folder.h"
#include "tests/book/book_warnings_fixture.h"

namespace {

struct ExpectedPage {
  PageKind kind;
  std::string label;
  std::string smilFile;  // inside the book's folder; empty when the link is refused
  std::string fragment;
  // Heading ids start at 1; 0 means that no section was found, as for a refused link or a file
  // that no heading has.
  std::uint32_t sectionId;
};

// Searches depth first, the given node included, and returns null when no node has the id.
SectionNode* FindNode(SectionNode* node, std::uint32_t id) {
  if (node->id == id) return node;
  for (SectionNode* child = node->FirstChild(); child; child = child->NextSibling()) {
    if (SectionNode* found = FindNode(child, id)) return found;
  }
  return nullptr;
}

class PageTargetTest : public BookWarningsTest {
 protected:
  // Loads a single book whose NCC body is this and builds its tree.
  BookVolume* Build(const std::string& body, ReadingChoice* choice) {
    // The body tag stands bare on a line of its own. The line reader does not find one with
    // attributes, and it does not read a heading that shares the tag's line.
    book.Write("ncc.html", "<html><head><meta name=\"dc:title\" content=\"Libro\"/></head>\r\n<body>\r\n" +
                               body + "</body></html>\r\n");
    VolumeList* list = LoadBook(book.Path());
    // Tested left to right, so a failed load or an empty list is caught before the head is used.
    // Null stands for any of these failures, and callers must check for it.
    if (!list || !list->head || BuildSectionTree(list->head, nullptr, choice) != 1) return nullptr;
    return list->head;
  }

  void ExpectPages(const BookVolume& volume, const std::vector<ExpectedPage>& expected) {
    // A fatal failure here keeps the loop from indexing past the shorter list. It leaves this
    // helper only; the calling test goes on.
    ASSERT_EQ(volume.pages.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE("page " + std::to_string(i));
      const PageTarget& page = volume.pages[i];
      const ExpectedPage& want = expected[i];
      EXPECT_EQ(page.kind, want.kind);
      EXPECT_EQ(page.label, want.label);
      // A refused link leaves the path empty, without even the folder in it.
      EXPECT_EQ(page.smilRef, want.smilFile.empty() ? "" : book.Path() + "/" + want.smilFile);
      EXPECT_EQ(page.fragment, want.fragment);
      EXPECT_EQ(page.sectionId, want.sectionId);
    }
  }

  TempFolder book;
};

// Headings 1 and 2 share a.smil; heading 3 has b.smil.
const std::vector<ExpectedPage> kCraftedPages = {
    // Before any heading: the first heading of its file.
    {PageKind::Front, "i", "a.smil", "f1", 1},
    {PageKind::Normal, "1", "a.smil", "p1", 1},
    {PageKind::Normal, "2 &amp; bis", "a.smil", "p2", 2},
    // After heading 3, whose file is another: the last heading of its own file before it.
    {PageKind::Special, "A-3", "a.smil", "p5", 2},
    {PageKind::Normal, "6", "", "p6", 0},
    // No heading has its file.
    {PageKind::Normal, "7", "c.smil", "p7", 0},
    {PageKind::Normal, "8", "b.smil", "p8", 3},
};

// Ten spans give seven pages: the one without a link, the one whose link has no fragment and the
// one of class "pagenumber" are dropped. The rest show what is accepted: class names in any case
// and among others, single quotes or none, and a nested span that does not end the outer one.
// Label blanks are trimmed and folded while entities stay, so "2 &amp;\tbis" keeps its &amp;. In a
// link the entity is decoded, and "p&#55;" becomes p7. With two links in a span the first counts.
TEST_F(PageTargetTest, PagesOfBothHeadingReadings) {
  // The same pages whichever reading of the headings stands: one heading a line, or each
  // over three lines, which only the tolerant reading reads.
  for (const bool lineLayout : {true, false}) {
    SCOPED_TRACE(lineLayout ? "line layout" : "headings over lines");
    const std::string gap = lineLayout ? "" : "\r\n";
    auto heading = [&](int level, const std::string& link, const std::string& title) {
      const std::string h = std::to_string(level);
      return "<h" + h + ">" + gap + "<a href=\"" + link + "\">" + title + "</a>" + gap + "</h" + h + ">\r\n";
    };
    const std::string body = "<span class=\"page-front\" id=\"s0\"><a href=\"a.smil#f1\">i</a></span>\r\n" +
                             heading(1, "a.smil#h1", "Uno") +
                             "<SPAN CLASS=\"group PAGE-NORMAL\"><A HREF=\"a.smil#p1\">1</A></SPAN>\r\n" +
                             heading(2, "a.smil#h2", "Dos") +
                             "<span class='page-normal'><a href=a.smil#p2>\r\n  2 &amp;\tbis  </a></span>\r\n"
                             "<span class=\"page-normal\">3</span>\r\n"
                             "<span class=\"page-normal\"><a href=\"a.smil\">4</a></span>\r\n" +
                             heading(2, "b.smil#h3", "Tres") +
                             "<span class=\"page-special\"><a href=\"a.smil#p5\">A-3</a></span>\r\n"
                             "<span class=\"page-normal\"><a href=\"../fuera.smil#p6\">6</a></span>\r\n"
                             "<span class=\"page-normal\"><a href=\"c.smil#p&#55;\">7</a></span>\r\n"
                             "<span class=\"pagenumber\"><a href=\"a.smil#x\">x</a></span>\r\n"
                             "<span class=\"page-normal\"><span class=\"n\"></span><a "
                             "href=\"b.smil#p8\">8</a><a href=\"a.smil#y\">y</a>"
                             "</span>\r\n";
    // The second round must be judged by its own warnings, not by those of the first.
    warnings.clear();
    ReadingChoice choice;
    BookVolume* volume = Build(body, &choice);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(choice.reader, lineLayout ? BookReader::Line : BookReader::Tolerant);
    // The tolerant reading is counted in both rounds, even when the line reading is the one
    // chosen.
    EXPECT_EQ(choice.tolerantCount, 3u);
    ExpectPages(*volume, kCraftedPages);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("1 page links"), std::string::npos) << warnings.back();
  }
}

TEST_F(PageTargetTest, ALineHeadingTheTolerantReadingLacksShiftsTheSections) {
  // The line reader takes the rule's line for a heading, so its ids run one ahead of the
  // tolerant count from there on.
  const std::string body =
      "<h1><a href=\"a.smil#1\">Uno</a></h1>\r\n"
      "<hr /><a href=\"x.smil#r\">Regla</a>\r\n"
      "<h1><a href=\"b.smil#2\">Dos</a></h1>\r\n"
      "<h1><a href=\"b.smil#3\">Tres</a></h1>\r\n"
      "<span class=\"page-normal\"><a href=\"b.smil#p\">1</a></span>\r\n";
  ReadingChoice choice;
  BookVolume* volume = Build(body, &choice);
  ASSERT_NE(volume, nullptr);
  ASSERT_EQ(choice.reader, BookReader::Line);
  ASSERT_EQ(choice.lineCount, 4u);
  // Three tolerant headings come before the page, but the third of them is section 4 in the tree.
  // Section 3 has b.smil as well, so a count used unshifted would still give the right file; only
  // the exact id shows the difference.
  ExpectPages(*volume, {{PageKind::Normal, "1", "b.smil", "p", 4}});
}

TEST_F(PageTargetTest, PageInsideAHeadingLiesInThatHeading) {
  BookVolume* volume = Build(
      "<h1><a href=\"a.smil#1\">Uno</a></h1>\r\n"
      "<h1><a href=\"a.smil#2\">Dos</a><span class=\"page-normal\"><a "
      "href=\"a.smil#p\">5</a></span></h1>\r\n",
      nullptr);
  ASSERT_NE(volume, nullptr);
  // The heading that is still open counts as the page's own. Both headings share a.smil, so the
  // file alone would not tell 2 from 1.
  ExpectPages(*volume, {{PageKind::Normal, "5", "a.smil", "p", 2}});
}

TEST_F(PageTargetTest, LongPageLabelsAreWholeUpToTheBoundAndCutAtACharacterBeyondIt) {
  // Five rounds (i = 20, 60, 100, 140 and 180) add a blank and the other 195 a three-byte
  // character, which makes the label longer than one 511-byte piece of a line.
  std::string wide;
  for (int i = 0; i < 200; ++i) wide += i % 40 == 20 ? " " : "\xE9\xA0\x81";  // 600 bytes, blanks too
  // One byte short of the bound, so the three-byte character put after it would cross it. That
  // character is dropped whole and the label ends with the last 9.
  const std::string fits(kMaxBookTextBytes - 1, '9');
  ReadingChoice choice;
  BookVolume* volume = Build(
      "<h1 id=\"h\"><a href=\"a.smil#h\">Uno</a></h1>\r\n"
      "<span class=\"page-normal\"><a href=\"a.smil#p1\">" +
          wide +
          "</a></span>\r\n"
          "<span class=\"page-normal\"><a href=\"a.smil#p2\">" +
          fits + "\xE9\xA0\x81</a></span>\r\n",
      &choice);
  ASSERT_NE(volume, nullptr);
  ExpectPages(*volume,
              {{PageKind::Normal, wide, "a.smil", "p1", 1}, {PageKind::Normal, fits, "a.smil", "p2", 1}});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("a.smil#p2"), std::string::npos) << warnings[0];
  EXPECT_EQ(warnings[0].find("a.smil#p1"), std::string::npos) << warnings[0];
}

// Writes its own file because Build would add a body. The load succeeds and the tree is what
// fails, leaving the volume without pages.
TEST_F(PageTargetTest, NoBodyNoPages) {
  book.Write("ncc.html", "<html><span class=\"page-normal\"><a href=\"a.smil#p\">1</a></span></html>\r\n");
  VolumeList* list = LoadBook(book.Path());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(BuildSectionTree(list->head, nullptr), 0);
  EXPECT_TRUE(list->head->pages.empty());
}

TEST(NccPagesTest, LongLabelsAreWholeAndCutOffInputReadsWithoutFault) {
  const std::string longLabel(5000, '9');
  const std::string ncc =
      "<body><h1><a href=\"a.smil#h\">T</a></h1><span class=\"page-normal\"><a href=\"a.smil#p\">" +
      longLabel + "</a></span><span class=\"page-front\"><a href=\"a.smil#q\">ii</a></span></body>";
  std::vector<NccPage> pages = ReadNccPages(ncc);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].label, longLabel);
  EXPECT_EQ(pages[0].headingsBefore, 1u);
  EXPECT_EQ(pages[1].label, "ii");
  // A span cut off by the end of the bytes ends there and keeps what it read.
  for (std::size_t size = 0; size <= ncc.size(); ++size) {
    const std::vector<NccPage> cut = ReadNccPages(std::string_view(ncc).substr(0, size));
    ASSERT_LE(cut.size(), 2u);
    // A link cut before its "#" must make no page at all, rather than one with half a link.
    for (const NccPage& page : cut) EXPECT_NE(page.link.find('#'), std::string::npos);
  }
}

TEST(CorpusPagesTest, EveryPageStartsAtAClipOfItsSection) {
  const std::filesystem::path corpus = PARLAVOZ_CORPUS_DIR;
  // The corpus may be absent on a machine, and then the test is skipped instead of failing.
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  struct Case {
    const char* folder;
    std::size_t pages;
    const char* lastLabel;
    // The first and the last page: their section, and the clip of it they start at.
    std::uint32_t firstSection;
    // Clips are numbered from 1 within their section: in the second book, page 1 starts at clip 16
    // of section 4 and page 92 at clip 187 of section 11.
    std::uint16_t firstClip;
    std::uint32_t lastSection;
    std::uint16_t lastClip;
  } cases[] = {
      {"atdo-gongitsune-ja", 6, "6", 2, 2, 25, 2},
      {"nlb-612923", 92, "92", 4, 16, 11, 187},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    VolumeList* list = LoadBook((corpus / c.folder).string());
    ASSERT_NE(list, nullptr);
    BookVolume* volume = list->head;
    ASSERT_EQ(BuildSectionTree(volume, nullptr), 1);
    const std::vector<PageTarget>& pages = volume->pages;
    ASSERT_EQ(pages.size(), c.pages);
    EXPECT_EQ(pages.front().label, "1");
    EXPECT_EQ(pages.back().label, c.lastLabel);
    std::vector<std::uint16_t> clips;
    for (const PageTarget& page : pages) {
      SCOPED_TRACE(page.label);
      EXPECT_EQ(page.kind, PageKind::Normal);
      SectionNode* section = FindNode(volume->root, page.sectionId);
      ASSERT_NE(section, nullptr);
      // 0 marks a page without a section, so it is refused even if some node was found for it.
      ASSERT_NE(page.sectionId, 0u);
      // The clip number below is resolved in the page's file, so it can be held against the
      // section's clip count only when both have the same file.
      EXPECT_EQ(section->smilRef, page.smilRef);
      const std::vector<std::uint16_t> clip = ResolveFragmentClips(page.smilRef, {page.fragment});
      ASSERT_EQ(clip.size(), 1u);
      EXPECT_GE(clip[0], 1);
      // LoadSectionClips returns how many clips the section has, which is also the highest valid
      // number.
      EXPECT_LE(clip[0], LoadSectionClips(section));
      clips.push_back(clip[0]);
    }
    EXPECT_EQ(pages.front().sectionId, c.firstSection);
    EXPECT_EQ(clips.front(), c.firstClip);
    EXPECT_EQ(pages.back().sectionId, c.lastSection);
    EXPECT_EQ(clips.back(), c.lastClip);
    // There is no fixture here to clean up, so each book is let go before the next one loads. The
    // volume, its pages and its nodes are not used after this.
    UnloadBook();
    ReleaseSupersededBooks();
  }
}

}  // namespace
