// The tolerant reading inside the book reader: when it replaces the line reader's
// result and when the line reader's result stands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_loader.h"
#include "book/clip_reader.h"
#include "book/display_text.h"
#include "book/section_tree.h"
#include "logging/log.h"
#include "temp_folder.h"

namespace {

// "id:level:kind:title" per node in tree order, children in brackets.
std::string Tree(const SectionNode* node) {
  // The node passed in is not printed itself, so the root of a tree without headings gives an
  // empty string.
  std::string text;
  for (const SectionNode* child = node->FirstChild(); child; child = child->NextSibling()) {
    if (!text.empty()) text += ",";
    // The kind prints as its number: in the expected strings below, 1 goes with class title and 2
    // with a plain heading.
    text += std::to_string(child->id) + ":" + std::to_string(child->level) + ":" +
            std::to_string(child->kind) + ":" + std::string(child->title);
    if (child->FirstChild()) text += "[" + Tree(child) + "]";
  }
  return text;
}

// Keeps the second argument of each progress message in order of arrival, so that a test compares
// the whole sequence at once and also notices a missing or doubled message.
class ProgressRecorder : public LoadProgressSink {
 public:
  void OnLoadProgress(std::uint32_t, std::uint32_t lParam) override { lParams.push_back(lParam); }
  std::vector<std::uint32_t> lParams;
};

// Runs the book reader on files written to a temporary folder. Load and Section use the same file
// name at each call, so a test that needs two books or sections finishes with the first before
// writing the second.
class TolerantReadingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // A test's handler may hold a reference to a local vector that is gone by now. It is removed
    // first, so that nothing logged while unloading can reach it.
    SetLogHandler(nullptr);
    UnloadBook();
    ReleaseSupersededBooks();
  }

  // Null when the book does not load, so callers assert on the result before using it. The volume
  // is not the test's to delete: TearDown unloads the book.
  BookVolume* Load(const std::string& ncc) {
    book.Write("ncc.html", ncc);
    VolumeList* list = LoadBook(book.Path());
    return list ? list->head : nullptr;
  }

  // Makes a node that stands in no tree and belongs to the test, so clip reading can be checked
  // without an NCC. The last argument is the path of the SMIL file just written, which the node
  // carries as its smilRef.
  std::unique_ptr<SectionNode> Section(const std::string& smil) {
    return std::make_unique<SectionNode>(1, 1, SectionKindHeading, "h", book.Write("s.smil", smil));
  }

  TempFolder book;
};

TEST_F(TolerantReadingTest, HeadingsOverSeveralLinesMakeTheTree) {
  BookVolume* volume = Load(
      "<html>\r\n<body>\r\n"
      "\t<h1 class=\"title\" id=\"t\">\r\n\t\t<a href=\"t.smil#t\">Mountains</a>\r\n\t</h1>\r\n"
      "\t<span class=\"page-normal\" id=\"p\">\r\n\t\t<a href=\"t.smil#p\">1</a>\r\n\t</span>\r\n"
      "\t<h1 id=\"c\">\r\n\t\t<a href=\"c.smil#c\">Chapter</a>\r\n\t</h1>\r\n"
      "\t<h2 id=\"s\">\r\n\t\t<a href=\"s.smil#s\">Section</a>\r\n\t</h2>\r\n"
      "\t<h3\r\n id=\"n\"><a\r\n href=\"n.smil#n\">Sub</a></h3>\r\n"
      "\t<h1 id=\"e\"><a href=\"e.smil\">no fragment, no node</a></h1>\r\n"
      "\t<h2 id=\"f\"><a href=\"f.smil#f\">Back up</a></h2>\r\n"
      "</body>\r\n</html>\r\n");
  ASSERT_NE(volume, nullptr);
  ReadingChoice choice;
  // Each recorded value holds the total in its upper 16 bits and the running number in its lower
  // 16: 0x50003 is node 3 of 5.
  ProgressRecorder progress;
  ASSERT_EQ(BuildSectionTree(volume, &progress, &choice), 1);
  EXPECT_EQ(choice.reader, BookReader::Tolerant);
  EXPECT_EQ(choice.lineCount, 1u);  // only the last heading stands on one line
  EXPECT_EQ(choice.tolerantCount, 5u);
  // One message per node, counted against the headings the tolerant reading found.
  EXPECT_EQ(progress.lParams, (std::vector<std::uint32_t>{0x50001, 0x50002, 0x50003, 0x50004, 0x50005}));
  // Levels decide the nesting: the h2 Section goes under the h1 Chapter and the h3 Sub under
  // Section, then the next h2 climbs back to Chapter. Ids run from 1 to 5 in document order across
  // all levels.
  EXPECT_EQ(Tree(volume->root), "1:1:1:Mountains,2:1:2:Chapter[3:2:2:Section[4:3:2:Sub],5:2:2:Back up]");
  // The last child is Chapter and its first child Section, whose link s.smil#s is stored as a full
  // path without the fragment.
  EXPECT_EQ(volume->root->lastChild->FirstChild()->smilRef, book.Path() + "/s.smil");
}

TEST_F(TolerantReadingTest, CompleteLineReadingStandsUnchanged) {
  // One heading per line, as the line reader expects: its own results, quirks included
  // (a level it cannot read is the previous one), but a title it cannot read (none after
  // the last ">") is the tolerant reading's.
  BookVolume* volume = Load(
      "<body>\r\n"
      "<h1 class=\"title\"><a href=\"a.smil#1\">Uno</a></h1>\r\n"
      "<span class=\"page-normal\"><a href=\"a.smil#p\">1</a></span>\r\n"
      "<h3><a href=\"b.smil#2\"><b>Dos</b></a>\r\n</h3>\r\n"
      "<h2><a href=\"c.smil#3\">Tr&eacute;s</a></h2>\r\n"
      "</body>\r\n");
  ReadingChoice choice;
  ASSERT_EQ(BuildSectionTree(volume, nullptr, &choice), 1);
  EXPECT_EQ(choice.reader, BookReader::Line);
  EXPECT_EQ(choice.lineCount, 3u);
  EXPECT_EQ(choice.tolerantCount, 3u);
  EXPECT_EQ(Tree(volume->root), "1:1:1:Uno,2:1:2:Dos[3:2:2:Tr&eacute;s]");
}

TEST_F(TolerantReadingTest, AudioDirectlyInParAndNoteGroups) {
  // A note group in a bare seq: the line reader takes its par and text lines as clips
  // and misses the audio elements that stand directly in par.
  auto section = Section(
      "<smil><body>\n<seq dur=\"20s\">\n"
      "  <par endsync=\"last\">\n    <text src=\"c.html#1\"/>\n"
      "    <audio src=\"a.mp3\" clip-begin=\"npt=0.000s\" clip-end=\"npt=2.0s\"/>\n  </par>\n"
      "  <seq>\n    <par>\n      <text src=\"c.html#2\"/>\n"
      "      <audio src=\"a.mp3\" clip-begin=\"npt=2.0s\" clip-end=\"npt=3.5s\"/>\n    </par>\n  </seq>\n"
      "  <par>\n    <text src=\"c.html#3\"/>\n"
      "    <audio src=\"a.mp3\" clipBegin=\"3.5s\" clipEnd=\"0:00:05\"/>\n  </par>\n"
      "</seq>\n</body></smil>\n");
  ReadingChoice choice;
  ASSERT_EQ(LoadSectionClips(section.get(), &choice), 3);
  EXPECT_EQ(choice.reader, BookReader::Tolerant);
  EXPECT_EQ(choice.lineCount, 4u);  // par, text, audio, </par>
  EXPECT_EQ(choice.tolerantCount, 3u);
  double begins[] = {0.0, 2.0, 3.5};
  double ends[] = {2.0, 3.5, 5.0};
  for (std::uint16_t i = 1; i <= 3; ++i) {
    AudioClip* clip = section->clips->ClipAt(i);
    EXPECT_EQ(clip->src, "a.mp3");
    EXPECT_DOUBLE_EQ(clip->clipBegin, begins[i - 1]);
    EXPECT_DOUBLE_EQ(clip->clipEnd, ends[i - 1]);
  }
  // Read once, as before.
  ReadingChoice untouched{BookReader::Line, 99, 99};
  EXPECT_EQ(LoadSectionClips(section.get(), &untouched), 3);
  EXPECT_EQ(untouched.lineCount, 99u);
}

TEST_F(TolerantReadingTest, CompleteSeqBlocksStandUnchanged) {
  // The line reader's own time reading stands where it read every audio element: a time
  // without S is 0 for it.
  auto section = Section(
      "<seq>\r\n<audio src=\"a.mp3\" clip-begin=\"npt=1.5S\" clip-end=\"npt=0:00:03\"/>\r\n"
      "<audio src=\"b.mp3\" clip-begin=\"npt=3s\" clip-end=\"npt=4s\"/>\r\n</seq>\r\n");
  ReadingChoice choice;
  ASSERT_EQ(LoadSectionClips(section.get(), &choice), 2);
  EXPECT_EQ(choice.reader, BookReader::Line);
  EXPECT_DOUBLE_EQ(section->clips->ClipAt(1)->clipBegin, 1.5);
  // The end is written 0:00:03, which the tolerant time reading takes as 3 seconds. The 0.0
  // therefore proves that the line reader's values were kept.
  EXPECT_DOUBLE_EQ(section->clips->ClipAt(1)->clipEnd, 0.0);
}

TEST_F(TolerantReadingTest, OneWarningNamesEachFileTheTolerantReadingTakesOver) {
  std::vector<std::string> warnings;
  // The handler stays set for the whole test, so it also catches warnings from the first half,
  // where none may come.
  SetLogHandler([&warnings](LogArea area, std::string_view message) {
    EXPECT_EQ(area, LogArea::Book);
    warnings.emplace_back(message);
  });
  // Heading and audio element each stand on one line here, so the line reader finds them all and
  // nothing is logged.
  BookVolume* lineBook = Load("<body>\r\n<h1><a href=\"a.smil#1\">Uno</a></h1>\r\n</body>\r\n");
  ASSERT_NE(lineBook, nullptr);
  ASSERT_EQ(BuildSectionTree(lineBook, nullptr), 1);
  auto lineSection =
      Section("<seq>\r\n<audio src=\"a.mp3\" clip-begin=\"npt=0s\" clip-end=\"npt=1s\"/>\r\n</seq>\r\n");
  ASSERT_EQ(LoadSectionClips(lineSection.get()), 1);
  EXPECT_TRUE(warnings.empty());

  // The heading's tag and its link stand on different lines, which is enough for the tolerant
  // reading to take over the NCC.
  BookVolume* spread = Load("<body>\r\n<h1>\r\n<a href=\"a.smil#1\">Secreto</a>\r\n</h1>\r\n</body>\r\n");
  ASSERT_NE(spread, nullptr);
  ASSERT_EQ(BuildSectionTree(spread, nullptr), 1);
  // The seq has an attribute and the audio stands directly in par, so this file goes to the
  // tolerant reading too. The word occurs as Secreto in the heading and secreto in the file name;
  // the search for "ecreto" below covers both.
  auto parSection = Section("<seq dur=\"1s\">\r\n<par><audio src=\"secreto.mp3\"/></par>\r\n</seq>\r\n");
  ASSERT_EQ(LoadSectionClips(parSection.get()), 1);
  // Stops the test on a wrong count, since the next lines index both entries. Their order is that
  // of the calls: the tree's file first, then the section's.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find(spread->nccPath), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find(parSection->smilRef), std::string::npos) << warnings[1];
  // The file's name, never the book's text.
  for (const std::string& warning : warnings) EXPECT_EQ(warning.find("ecreto"), std::string::npos) << warning;
}

TEST_F(TolerantReadingTest, LoaderKeepsTheDeclaredCharset) {
  struct Case {
    std::string head;
    const char* charset;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<html><head>", "shift_jis"},
      {"<html><head><meta http-equiv=\"Content-type\" content=\"text/html; charset=ISO-8859-2\"/>",
       "iso-8859-2"},
      {"<html><head>", ""},
  };
  for (const Case& c : cases) {
    // Each pass loads over the book of the pass before without unloading it; TearDown releases
    // those superseded books together.
    BookVolume* volume =
        Load(c.head + "\r\n<meta name=\"dc:title\" content=\"T\"/></head><body>\r\n</body>\r\n");
    ASSERT_NE(volume, nullptr);
    // The charset is kept in lower case however the file writes it, and is empty when neither the
    // XML declaration nor a meta element names one.
    EXPECT_EQ(volume->charset, c.charset);
  }
}

TEST(DisplayTitleTest, ShowsTitlesInTheirCharsetWithReferencesDecoded) {
  // Numeric references are code points whatever the charset: &#1605; is U+0645 even under
  // us-ascii. References are decoded once only, so &amp;lt; shows as &lt; and not as a bare angle
  // bracket. With no charset declared, the bytes C3 A9 are read as UTF-8.
  struct Case {
    std::string bytes;
    const char* charset;
    std::string display;
  } cases[] = {
      {"Caf&#233; &#x41;&hellip;", "", "Café A…"},
      {"&#1605;&#1575; (AMIS)&#1567;", "us-ascii", "\u0645\u0627 (AMIS)\u061F"},
      {"1.3 The \xabGaldh\xf8piggen\xbb", "windows-1252", "1.3 The «Galdhøpiggen»"},
      {"\xe3\x81\x94\xe3\x82\x93\xe7\x8b\x90", "utf-8", "ごん狐"},
      {"\x93\xfa\x96\x7b&#x6587;", "shift_jis", "日本文"},
      {"\xc3\xa9", "iso-8859-2", "ĂŠ"},  // the declaration decides, even over bytes that look like UTF-8
      {"\xc3\xa9", "", "é"},
      {"&amp;lt; &Aring;", "", "&lt; Å"},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayTitle(c.bytes, c.charset), c.display) << c.bytes;
}

}  // namespace
