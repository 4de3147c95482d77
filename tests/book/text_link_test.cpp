// Each clip's text link: which par's text an audio element takes in the tolerant reading,
// when the line reading's clips may take those links, and the links made relative to the
// book folder in DAISY 2.02 and DAISY 3 books and in the corpus.
#include "book/text_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/book_loader.h"
#include "book/clip_reader.h"
#include "book/content_files.h"
#include "book/section_tree.h"
#include "book/tolerant_smil.h"
#include "temp_folder.h"
#include "tests/book/book_warnings_fixture.h"
#include "tests/book/small_text_books.h"

namespace {

std::vector<std::string> TextsOf(const std::vector<TolerantClip>& clips) {
  std::vector<std::string> texts;
  for (const TolerantClip& clip : clips) texts.push_back(clip.text);
  return texts;
}

std::vector<std::string> TextsOf(const ClipList& clips) {
  std::vector<std::string> texts;
  for (const AudioClip* clip = clips.head; clip; clip = clip->next) texts.push_back(clip->text);
  return texts;
}

TEST(TolerantTextLinkTest, EachAudioTakesItsParsLastText) {
  const std::string a = "<audio src=\"a.mp3\"/>";
  struct Case {
    const char* name;
    std::string smil;
    std::vector<std::string> texts;
  } cases[] = {
      {"a par with a seq of audio",
       "<par><text src=\"c.html#a\"/><seq>" + a + a + "</seq></par>",
       {"c.html#a", "c.html#a"}},
      {"the text after the audio", "<par>" + a + "<text src=\"c.html#b\"/></par>", {"c.html#b"}},
      {"the last of two texts",
       "<par><text src=\"c.html#1\"/>" + a + "<text src=\"c.html#2\"/></par>",
       {"c.html#2"}},
      {"a par without text, and none after a par ends",
       "<par>" + a + "</par><par><text src=\"c.html#c\"/>" + a + "</par>" + a,
       {"", "c.html#c", ""}},
      {"a text outside any par holds until the next par or text",
       "<text src=\"c.html#x\"/>" + a + a + "<text src=\"c.html#y\"/>" + a + "<par>" + a + "</par>" + a,
       {"c.html#x", "c.html#x", "c.html#y", "", ""}},
      {"nested pars: the innermost",
       "<par><text src=\"c.html#out\"/><seq><par><text src=\"c.html#in\"/>" + a + "</par>" + a +
           "</seq></par>",
       {"c.html#in", "c.html#out"}},
      {"an empty par changes nothing after it", "<text src=\"c.html#x\"/><par/>" + a, {""}},
      {"references decoded, comments skipped",
       "<PAR><TEXT SRC='a&amp;b.html#c&#33;'/><!-- <text src=\"c.html#no\"/> -->" + a + "</PAR>",
       {"a&b.html#c!"}},
      {"a text without src, and a par left open",
       "<par><text src=\"c.html#a\"/><text/>" + a + "</par><par><text src=\"c.html#z\"/>" + a,
       {"", "c.html#z"}},
  };
  for (const Case& c : cases) EXPECT_EQ(TextsOf(ReadTolerantClips(c.smil)), c.texts) << c.name;
}

TEST(RelativeTextLinkTest, RelativeToTheBookFolderOrNone) {
  struct Case {
    const char* written;
    const char* from;
    const char* link;
  } cases[] = {
      {"c.html#a", "", "c.html#a"},
      {" c.html#a\n", "", "c.html#a"},
      {"sub\\c.html#a", "", "sub/c.html#a"},
      {"c.html#a", "smil/", "smil/c.html#a"},
      {"../c.html#a", "smil/", "c.html#a"},
      {"./x/../c.html#a#b", "", "c.html#a#b"},
      {"c%20d.html#a", "", "c%20d.html#a"},
      {"../c.html#a", "", ""},
      {"smil\\..\\..\\c.html#a", "", ""},
      {"/etc/c.html#a", "", ""},
      {"http://example.org/c.html#a", "", ""},
      {"file:c.html#a", "", ""},
      {"C:\\c.html#a", "", ""},
      {"c.html", "", ""},
      {"c.html#", "", ""},
      {"#a", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BookTextLink(c.written, c.from), c.link) << c.written << " from " << c.from;
}

TEST(LineTextLinkTest, TheLineReadingTakesTheLinksOnlyOfTheSameAudio) {
  const std::string standing = SmilOfTextLinks({"c.html#a", "sub\\c.html#b", "http://x/c.html#c"});
  ClipList clips;
  ReadingChoice choice = ReadSmilClips(standing, clips, "smil/");
  EXPECT_EQ(choice.reader, BookReader::Line);
  EXPECT_EQ(TextsOf(clips), (std::vector<std::string>{"smil/c.html#a", "smil/sub/c.html#b", ""}));

  // An audio name with a reference: the line reading keeps it as written, the tolerant one
  // decodes it; they are still the same audio.
  clips.Clear();
  const std::string referenced =
      "<seq dur=\"2s\">\r\n<par>\r\n<text src=\"c.html#r\"/>\r\n<seq>\r\n"
      "<audio src=\"b&amp;c.mp3\" clip-begin=\"npt=1.5s\" clip-end=\"npt=2s\"/>\r\n"
      "</seq>\r\n</par>\r\n</seq>\r\n";
  choice = ReadSmilClips(referenced, clips);
  EXPECT_EQ(choice.reader, BookReader::Line);
  EXPECT_EQ(TextsOf(clips), (std::vector<std::string>{"c.html#r"}));

  // A commented-out audio line is a clip to the line reading alone: its clips are not
  // the file's audio elements one to one, and none takes a link.
  clips.Clear();
  const std::string commented =
      "<seq dur=\"2s\">\r\n<par>\r\n<text src=\"c.html#a\"/>\r\n<seq>\r\n"
      "<!-- <audio src=\"x.mp3\" clip-begin=\"npt=0s\" clip-end=\"npt=1s\"/> -->\r\n"
      "<audio src=\"a.mp3\" clip-begin=\"npt=0s\" clip-end=\"npt=1s\"/>\r\n"
      "</seq>\r\n</par>\r\n</seq>\r\n";
  choice = ReadSmilClips(commented, clips);
  EXPECT_EQ(choice.reader, BookReader::Line);
  EXPECT_EQ(TextsOf(clips), (std::vector<std::string>{"", ""}));

  // Where the tolerant reading stands, each clip takes its own par's link.
  clips.Clear();
  choice = ReadSmilClips(
      "<par><text src=\"c.html#t\"/><audio src=\"a.mp3\"/><audio src=\"b.mp3\"/></par>"
      "<par><audio src=\"c.mp3\"/><text src=\"..\\c.html#u\"/></par>",
      clips, "smil/");
  EXPECT_EQ(choice.reader, BookReader::Tolerant);
  EXPECT_EQ(TextsOf(clips), (std::vector<std::string>{"smil/c.html#t", "smil/c.html#t", "c.html#u"}));
}

class BookTextLinkTest : public BookWarningsTest {
 protected:
  BookVolume* Open(const std::string& path) { return OpenBuiltVolume(path); }

  TempFolder book;
};

// A DAISY 2.02 SMIL file in a subfolder of the NCC's writes its links from there.
TEST_F(BookTextLinkTest, Daisy202LinksAreRelativeToTheNccFolder) {
  book.Write("ncc.html", NccOfHeadings({{"Uno", "smil/a.smil#p1"}}));
  book.Write("smil/a.smil", SmilOfTextLinks({"../c.html#a", "d.html#b", "../../fuera.html#c"}));
  BookVolume* volume = Open(book.Path() + "/ncc.html");
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(TextLinkFolder(*volume), book.Path() + "/");
  SectionNode* heading = volume->root->FirstChild();
  ASSERT_EQ(LoadSectionClips(heading), 3);
  EXPECT_EQ(TextsOf(*heading->clips), (std::vector<std::string>{"c.html#a", "smil/d.html#b", ""}));
}

// Text that points back at the NCC is the navigation's, not the book's: no content file.
TEST_F(BookTextLinkTest, LinksToTheNccAreNoTextOfTheBook) {
  book.Write("NCC.HTML", NccOfHeadings({{"Uno", "a.smil#p1"}}));
  book.Write("a.smil", SmilOfTextLinks({"ncc.html#h1", "texto.html#a"}));
  BookVolume* volume = Open(book.Path() + "/NCC.HTML");
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(LinksTheNavigation(*volume, "ncc.html#h1"));
  EXPECT_TRUE(LinksTheNavigation(*volume, "NCC.HTML"));
  EXPECT_FALSE(LinksTheNavigation(*volume, "texto.html#a"));
  EXPECT_FALSE(LinksTheNavigation(*volume, "sub/ncc.html#h1"));
  EXPECT_FALSE(LinksTheNavigation(*volume, ""));
  EXPECT_EQ(ContentFilesOf(SmilFilesOf(*volume)), std::vector<std::string>{book.Path() + "/texto.html"});
}

// A DAISY 3 range's clips take their links across its files; the spoken title played
// before them has none.
TEST_F(BookTextLinkTest, Daisy3RangesTakeTheLinksOfTheirFiles) {
  book.Write("book.opf", OpfOfSpine({"s1.smil", "smil/s2.smil"}));
  book.Write("book.ncx",
             "<ncx><docTitle><text>Libro</text><audio src=\"t.mp3\" clipBegin=\"0s\" clipEnd=\"1s\"/>"
             "</docTitle><navMap><navPoint playOrder=\"1\"><navLabel><text>Uno</text></navLabel>"
             "<content src=\"s1.smil#p2\"/></navPoint></navMap></ncx>");
  book.Write("s1.smil", SmilOfTextLinks({"b.xml#e1", "b.xml#e2", "sub\\b.xml#e3"}));
  book.Write("smil/s2.smil", SmilOfTextLinks({"../b.xml#e4", "http://x/b.xml#e5"}));
  BookVolume* volume = Open(book.Path() + "/book.opf");
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(TextLinkFolder(*volume), book.Path() + "/");
  std::vector<std::vector<std::string>> texts;
  for (SectionNode* node = volume->root->FirstChild(); node; node = node->NextSibling()) {
    (void)LoadSectionClips(node);
    texts.push_back(TextsOf(*node->clips));
  }
  // The title node plays its spoken title, then s1.smil up to the heading's p2.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], (std::vector<std::string>{"", "b.xml#e1"}));
  EXPECT_EQ(texts[1], (std::vector<std::string>{"b.xml#e2", "sub/b.xml#e3", "b.xml#e4", ""}));
}

TEST_F(BookTextLinkTest, CorpusBooksLinkTheirFirstClipToTheirText) {
  if (!std::filesystem::is_directory(PARLAVOZ_CORPUS_DIR))
    GTEST_SKIP() << "no corpus at " << PARLAVOZ_CORPUS_DIR;
  struct Case {
    const char* book;
    const char* firstLink;
  } cases[] = {
      {"p1-dontworrybehappy", "content.html#h1classtitle"},
      {"d3-dontworrybehappy", "dontworrybehappy.xml#dtb1"},
  };
  for (const Case& c : cases) {
    BookVolume* volume = Open(std::string(PARLAVOZ_CORPUS_DIR) + "/" + c.book);
    ASSERT_NE(volume, nullptr) << c.book;
    SectionNode* first = volume->root->FirstChild();
    ASSERT_GT(LoadSectionClips(first), 0) << c.book;
    EXPECT_EQ(first->clips->head->text, c.firstLink) << c.book;
  }
}

}  // namespace
