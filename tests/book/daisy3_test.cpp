// DAISY 3 books read into the book model: the package and navigation file readings,
// crafted books (nesting, several SMIL files a heading, pages, text only, links that
// leave the folder), the loader's choices and the corpus twins.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/book_loader.h"
#include "book/clip_reader.h"
#include "book/daisy3_ncx.h"
#include "book/daisy3_package.h"
#include "book/daisy3_smil.h"
#include "book/section_tree.h"
#include "book/smil_fragments.h"
#include "book_text.h"
#include "temp_folder.h"
#include "tests/book/book_warnings_fixture.h"

namespace {

// A depth of 1 is a top-level point, and src is written as it stands, so it is relative to the
// folder of the navigation file that will hold it.
struct Point {
  int depth;
  std::string label;
  std::string src;
  int playOrder;  // -1: none written
};

// A negative number gives an empty string, so the attribute is left out instead of being written
// as -1. The leading blank lets the result follow the closing quote of the id directly.
std::string PlayOrderAttribute(int playOrder) {
  return playOrder < 0 ? std::string() : " playOrder=\"" + std::to_string(playOrder) + "\"";
}

// A navMap of the points, nested by depth, then the pages and navLists given as markup.
std::string NcxText(const std::string& docTitle, const std::vector<Point>& points,
                    const std::string& tail = "") {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ncx version=\"2005-1\">\n<head/>\n";
  // The two ends use different clock notations on purpose of the readings below: both must come
  // out as seconds, which gives the clip "t.mp3 1-2.5" at the head of the title node.
  text += "<docTitle><text>" + docTitle +
          "</text><audio src=\"t.mp3\" clipBegin=\"0:00:01\" clipEnd=\"2.5s\"/></docTitle>\n";
  text += "<docAuthor><text>Autora</text></docAuthor>\n<navMap>\n";
  // Holds the depth of the innermost navPoint that is still open; 0 means none is.
  int open = 0;
  for (const Point& point : points) {
    // Closes every open point that cannot be the parent of the new one. After a point of depth 8,
    // one of depth 2 closes seven points and leaves the one of depth 1 open. Depths may grow by
    // one at a time only: a jump from 1 to 3 would write more end tags than start tags.
    for (; open >= point.depth; --open) text += "</navPoint>\n";
    // The id is the index in the vector, found from the address of the element. This holds only
    // while the loop variable is a reference; a copy would lie outside the vector.
    text += "<navPoint id=\"n" + std::to_string(&point - points.data()) + "\"" +
            PlayOrderAttribute(point.playOrder) + "><navLabel><text>" + point.label +
            "</text></navLabel><content src=\"" + point.src + "\"/>\n";
    open = point.depth;
  }
  for (; open > 0; --open) text += "</navPoint>\n";
  return text + "</navMap>\n" + tail + "</ncx>\n";
}

// Writes a package whose manifest and spine list the SMIL files in the order given. The spine has
// no toc attribute, so the navigation file must be found by its media type. The total time,
// 0:01:00.5, is what gives 60.5 seconds in the test of the spine, and there is no dc:Creator, so a
// creator can only come from the navigation file.
std::string OpfText(const std::vector<std::string>& smilFiles, const std::string& title = "Libro") {
  std::string text = "<?xml version=\"1.0\"?>\n<package unique-identifier=\"uid\"><metadata><dc-metadata>";
  text += "<dc:Title>" + title + "</dc:Title><dc:Identifier id=\"uid\">ID-1</dc:Identifier>";
  text += "<dc:Language>es</dc:Language></dc-metadata><x-metadata>";
  text += "<meta name=\"dtb:totalTime\" content=\"0:01:00.5\"/><meta name=\"dtb:narrator\" content=\"Voz\"/>";
  text +=
      "</x-metadata></metadata>\n<manifest>\n<item id=\"ncx\" href=\"book.ncx\" "
      "media-type=\"application/x-dtbncx+xml\"/>\n";
  // The ids s0, s1 and so on are made from the index here and again in the spine loop, so the two
  // loops have to count alike or the itemrefs would name nothing.
  for (std::size_t i = 0; i < smilFiles.size(); ++i) {
    text += "<item id=\"s" + std::to_string(i) + "\" href=\"" + smilFiles[i] +
            "\" media-type=\"application/smil\"/>\n";
  }
  text += "</manifest>\n<spine>\n";
  for (std::size_t i = 0; i < smilFiles.size(); ++i)
    text += "<itemref idref=\"s" + std::to_string(i) + "\"/>\n";
  return text + "</spine></package>\n";
}

// One par a clip, ids as given; clip k of audio plays from k to k + 1 seconds. An empty
// audio name gives text-only pars.
std::string SmilPars(const std::vector<std::string>& ids, const std::string& audio = "a.mp3") {
  std::string text = "<smil><body><seq id=\"main\">\n";
  for (std::size_t k = 0; k < ids.size(); ++k) {
    text += "<par id=\"" + ids[k] + "\"><text src=\"b.xml#x\"/>";
    // With no audio element the par still has its id and text, so links to it find their target
    // although there is nothing to play.
    if (!audio.empty()) {
      // The begin is a plain number of seconds and the end has the npt= prefix. For k = 2 the clip
      // is written 2.000s to npt=3.000s and must read as 2-3.
      text += "<audio src=\"" + audio + "\" clipBegin=\"" + std::to_string(k) +
              ".000s\" clipEnd=\"npt=" + std::to_string(k + 1) + ".000s\"/>";
    }
    text += "</par>\n";
  }
  return text + "</seq></body></smil>\n";
}

// Walks the tree depth first with a stack of its own and gives each node before its children. The
// root is not in the result, so index 0 is the first child of the root, and tests can match index
// i with section id i + 1.
std::vector<SectionNode*> InBookOrder(SectionNode* root) {
  std::vector<SectionNode*> nodes;
  std::vector<SectionNode*> stack;
  // Children go on the stack from last to first, so that the first child is the one popped first;
  // the same holds for the inner loop.
  for (SectionNode* child = root->lastChild; child; child = child->prevSibling) stack.push_back(child);
  while (!stack.empty()) {
    SectionNode* node = stack.back();
    stack.pop_back();
    nodes.push_back(node);
    // The children are pushed above the siblings still waiting, so a whole subtree comes out
    // before the next sibling.
    for (SectionNode* child = node->lastChild; child; child = child->prevSibling) stack.push_back(child);
  }
  return nodes;
}

// Each clip as "src begin-end".
std::vector<std::string> ClipTexts(SectionNode* node) {
  std::vector<std::string> texts;
  // The clips have to be loaded before node->clips is read. When the count is 0 the loop below
  // never touches that pointer.
  const std::uint16_t count = LoadSectionClips(node);
  // Clips are numbered from 1, so the count itself is a valid number and 0 is not used here.
  for (std::uint16_t i = 1; i <= count; ++i) {
    const AudioClip* clip = node->clips->ClipAt(i);
    char text[300];
    // %g drops trailing zeros and keeps six significant digits, so 1.000 prints as "1" and 2.814
    // stays "2.814". Expected texts have to be written that way. A source too long for the buffer
    // would be cut, not overflow it.
    std::snprintf(text, sizeof text, "%s %g-%g", clip->src.c_str(), clip->clipBegin, clip->clipEnd);
    texts.emplace_back(text);
  }
  return texts;
}

// Googletest makes a new fixture object for each test, so no test sees the files another one
// wrote.
class Daisy3Test : public BookWarningsTest {
 protected:
  // Loads the book and builds the section tree of its first volume. It gives nullptr both when the
  // load fails and when the tree is not built, so a single check in the test covers both steps.
  // Tests about the loader itself call LoadBookAt directly, to see the list or the failure.
  BookVolume* Open(const std::string& path) {
    VolumeList* list = LoadBookAt(path);
    if (!list || !list->head) return nullptr;
    return BuildSectionTree(list->head, nullptr) == 1 ? list->head : nullptr;
  }

  TempFolder folder;
};

TEST(Daisy3PackageTest, ReadsMetadataSpineAndNavigation) {
  struct Case {
    const char* name;
    std::string opf;
    std::string title, creator, identifier, narrator, totalTime;
    std::vector<std::string> spine;
    std::string navigation;
  };
  // The second.ncx item stands before first.ncx, so the cases can tell a choice by manifest order
  // from one made by the spine's toc. The stylesheet is a manifest item of a type that does not
  // belong in the reading order.
  const std::string manifest =
      "<manifest><item id='a' href='a.smil' media-type='application/smil'/>"
      "<item id='css' href='x.css' media-type='text/css'/><item id='b' href='sub/b%20c.smil' "
      "media-type='application/smil'/><item id='n2' href='second.ncx' media-type='application/x-dtbncx+xml'/>"
      "<item id='n1' href='first.ncx' media-type='application/x-dtbncx+xml'/></manifest>";
  // In the first case the spine lists b, css, missing, a and b again, and only b and a remain: a
  // wrong media type, an unknown id and a repeat are each dropped. Runs of white space in a title
  // become one blank, the first creator wins, the identifier named by unique-identifier beats an
  // earlier one, and meta names match in any letter case. The escape in the href stays undecoded
  // at this stage.
  const std::vector<Case> cases = {
      {"dublin core and x-metadata",
       "<package unique-identifier='u'><metadata><dc-metadata><dc:Title>  Mi\n  libro </dc:Title>"
       "<dc:Creator>Ana</dc:Creator><dc:Creator>Otra</dc:Creator><dc:Identifier>first</dc:Identifier>"
       "<dc:Identifier id='u'>unique</dc:Identifier></dc-metadata><x-metadata>"
       "<meta name='dtb:narrator' content='Voz'/><meta name='DTB:TOTALTIME' content='1:02:03'/>"
       "</x-metadata></metadata>" +
           manifest +
           "<spine><itemref idref='b'/><itemref idref='css'/>"
           "<itemref idref='missing'/><itemref idref='a'/><itemref idref='b'/></spine></package>",
       "Mi libro",
       "Ana",
       "unique",
       "Voz",
       "1:02:03",
       {"sub/b%20c.smil", "a.smil"},
       "second.ncx"},
      {"the spine's toc names the navigation file; the first identifier without a unique one",
       "<package><metadata><dc:Identifier>only</dc:Identifier><title>not dc</title></metadata>" + manifest +
           "<spine toc='n1'><itemref idref='a'/></spine></package>",
       "",
       "",
       "only",
       "",
       "",
       {"a.smil"},
       "first.ncx"},
      {"no manifest, no spine",
       "<package><metadata><dc:Title>T</dc:Title></metadata></package>",
       "T",
       "",
       "",
       "",
       "",
       {},
       ""},
      {"not a package at all", "plain text <<>> &amp;", "", "", "", "", "", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Daisy3Package package = ReadDaisy3Package(c.opf);
    EXPECT_EQ(package.title, c.title);
    EXPECT_EQ(package.creator, c.creator);
    EXPECT_EQ(package.identifier, c.identifier);
    EXPECT_EQ(package.narrator, c.narrator);
    EXPECT_EQ(package.totalTime, c.totalTime);
    EXPECT_EQ(package.spine, c.spine);
    EXPECT_EQ(package.navigation, c.navigation);
  }
  // The package element is never closed here, and the title must still arrive with all of its 2000
  // bytes.
  EXPECT_EQ(ReadDaisy3Package("<package><metadata><dc:Title>" + std::string(2000, 'x') + "</dc:Title>")
                .title.size(),
            2000u);
}

TEST(Daisy3NcxTest, ReadsPointsPagesAndLists) {
  const std::string ncx =
      "<ncx><docTitle><text>El &amp; t\xC3\xADtulo</text><audio src='t.mp3' clipBegin='0:00:04.024' "
      "clipEnd='5.5s'/></docTitle><docAuthor><text> A  B </text></docAuthor><navMap>"
      "<navPoint playOrder='3'><navLabel><text>Uno</text><text>One</text></navLabel>"
      "<navLabel><text>Otro</text></navLabel><content src='s.smil#a'/><content src='x.smil#b'/>"
      "<navPoint playOrder='x4'><navLabel><text>\n Dos\n </text></navLabel><content src='s.smil#b'/>"
      "<navPoint><navLabel/><content src='s.smil#c'/></navPoint></navPoint></navPoint>"
      "<navPoint playOrder='9'><content src='t.smil'/></navPoint></navMap>"
      "<pageList><navLabel><text>Páginas</text></navLabel>"
      "<pageTarget type='front' value='i' playOrder='2'><navLabel><text>i</text></navLabel>"
      "<content src='s.smil#p1'/></pageTarget><pageTarget type='SPECIAL' value='A-1'><content "
      "src='s.smil#p2'/>"
      "</pageTarget><pageTarget type='normal' value='7'/></pageList>"
      "<navList class='note'><navTarget><navLabel><text>Nota</text></navLabel></navTarget></navList>"
      "<navList class='sidebar'/></ncx>";
  const Daisy3Ncx read = ReadDaisy3Ncx(ncx);
  // The entity stays as written: this reading does not decode it. White space is folded, as the
  // author " A  B " shows.
  EXPECT_EQ(read.docTitle, "El &amp; t\xC3\xADtulo");
  EXPECT_EQ(read.docAuthor, "A B");
  // The checks below dereference titleAudio, so the test has to stop here if there is none.
  ASSERT_TRUE(read.titleAudio);
  EXPECT_EQ(read.titleAudio->src, "t.mp3");
  EXPECT_DOUBLE_EQ(read.titleAudio->clipBegin, 4.024);
  EXPECT_DOUBLE_EQ(read.titleAudio->clipEnd, 5.5);
  ASSERT_EQ(read.navPoints.size(), 4u);
  // Each row is depth, play order, label and src. The order 'x4' is not a number and gives -1,
  // like a missing one. "Uno" wins over the second text of its label and over the second navLabel,
  // and the first content wins over the second. An empty or absent label leaves an empty string,
  // and the point still counts.
  const std::vector<std::tuple<std::size_t, std::int64_t, std::string, std::string>> points = {
      {1, 3, "Uno", "s.smil#a"}, {2, -1, "Dos", "s.smil#b"}, {3, -1, "", "s.smil#c"}, {1, 9, "", "t.smil"}};
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read.navPoints[i].depth, std::get<0>(points[i]));
    EXPECT_EQ(read.navPoints[i].playOrder, std::get<1>(points[i]));
    EXPECT_EQ(read.navPoints[i].label, std::get<2>(points[i]));
    EXPECT_EQ(read.navPoints[i].src, std::get<3>(points[i]));
  }
  // The navLabel of the pageList itself is not taken for a page, so three targets give three
  // pages.
  ASSERT_EQ(read.pages.size(), 3u);
  EXPECT_EQ(read.pages[0].kind, PageKind::Front);
  EXPECT_EQ(read.pages[0].playOrder, 2);
  EXPECT_EQ(read.pages[0].label, "i");
  // The type is written in capitals in the markup, so it has to match in any letter case.
  EXPECT_EQ(read.pages[1].kind, PageKind::Special);
  // This target has no navLabel, so its value serves as the label.
  EXPECT_EQ(read.pages[1].label, "A-1");
  EXPECT_EQ(read.pages[2].kind, PageKind::Normal);
  // A page without a content element is kept, with an empty src.
  EXPECT_EQ(read.pages[2].src, "");
  // Lists are counted, not their targets: the sidebar list is empty and still counts.
  EXPECT_EQ(read.navLists, 2u);
}

TEST_F(Daisy3Test, NestingGivesLevelsUpToSixAndTheTitleNodeComesFirst) {
  // Eight points nested one in the other, then one back at depth 2. The SMIL file has ten pars,
  // and p0 lies before the first point, so that clip falls to the title.
  std::vector<Point> points;
  for (int depth = 1; depth <= 8; ++depth)
    points.push_back({depth, "L" + std::to_string(depth), "s.smil#p" + std::to_string(depth), depth});
  points.push_back({2, "back", "s.smil#p9", 9});
  folder.Write("book.opf", OpfText({"s.smil"}));
  folder.Write("book.ncx", NcxText("T\xC3\xADtulo", points));
  folder.Write("s.smil", SmilPars({"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"}));
  BookVolume* volume = Open(folder.Path());
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->format, "daisy3");
  const std::vector<SectionNode*> nodes = InBookOrder(volume->root);
  ASSERT_EQ(nodes.size(), 10u);
  EXPECT_EQ(nodes[0]->kind, SectionKindTitle);
  EXPECT_STREQ(nodes[0]->title, "T\xC3\xADtulo");
  // The parent id 0 stands for the root, which is the parent of the title node and of the
  // top-level headings.
  struct Expected {
    std::int16_t level;
    std::uint32_t parentId;
  };
  // Points deeper than 6 follow the level-6 point as its siblings.
  const std::vector<Expected> expected = {{1, 0}, {1, 0}, {2, 2}, {3, 3}, {4, 4},
                                          {5, 5}, {6, 6}, {6, 6}, {6, 6}, {2, 2}};
  // Ids follow book order from 1. L1 is node 2, so L2 has parent 2; L6, L7 and L8 all have level 6
  // and parent 6, which is L5. The last point goes back to level 2 under node 2.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(nodes[i]->id, i + 1);
    EXPECT_EQ(nodes[i]->level, expected[i].level);
    EXPECT_EQ(nodes[i]->parent->id, expected[i].parentId);
  }
  // Every heading plays from its fragment to the next one's: one clip each, the title its
  // spoken title and the clip before the first point.
  EXPECT_EQ(ClipTexts(nodes[0]), (std::vector<std::string>{"t.mp3 1-2.5", "a.mp3 0-1"}));
  for (std::size_t i = 1; i < nodes.size(); ++i) EXPECT_EQ(ClipTexts(nodes[i]).size(), 1u) << i;
  // No heading follows the last one, so it plays to the end of the spine, which is the clip of p9.
  EXPECT_EQ(ClipTexts(nodes[9]), (std::vector<std::string>{"a.mp3 9-10"}));
}

TEST_F(Daisy3Test, AHeadingPlaysAcrossTheSpineUpToTheNextHeadingInPlayOrder) {
  folder.Write("book.opf", OpfText({"s1.smil", "sub/s2.smil", "s3.smil"}));
  // Written out of play order: the range follows the play order, the tree the document.
  folder.Write("book.ncx", NcxText("T", {{1, "B", "s3.smil#q1", 3}, {1, "A", "s1.smil#p1", 2}}));
  // Over the spine the pars run p0 p1 p2, r0 r1, q0 q1. A starts at p1 and B at q1, so A takes
  // five clips from three files, the title keeps p0 and B has q1 alone.
  folder.Write("s1.smil", SmilPars({"p0", "p1", "p2"}));
  // The audio path is relative to the SMIL file's own folder: from sub/, "../audio/b.mp3" becomes
  // "audio/b.mp3" in the book. In the third file the %20 must come out as a blank.
  folder.Write("sub/s2.smil", SmilPars({"r0", "r1"}, "../audio/b.mp3"));
  folder.Write("s3.smil", SmilPars({"q0", "q1"}, "c%20d.mp3"));
  BookVolume* volume = Open(folder.Path() + "/book.opf");
  ASSERT_NE(volume, nullptr);
  const std::vector<SectionNode*> nodes = InBookOrder(volume->root);
  ASSERT_EQ(nodes.size(), 3u);
  // The tree keeps document order, so B is nodes[1] although its play order is the higher one.
  EXPECT_STREQ(nodes[1]->title, "B");
  EXPECT_EQ(ClipTexts(nodes[0]), (std::vector<std::string>{"t.mp3 1-2.5", "a.mp3 0-1"}));
  EXPECT_EQ(ClipTexts(nodes[1]), (std::vector<std::string>{"c d.mp3 1-2"}));
  EXPECT_EQ(ClipTexts(nodes[2]), (std::vector<std::string>{"a.mp3 1-2", "a.mp3 2-3", "audio/b.mp3 0-1",
                                                           "audio/b.mp3 1-2", "c d.mp3 0-1"}));
  // Five clips of one second each, added up over the three files.
  const SmilTime time = ReadRangeTime(*nodes[2]->range);
  EXPECT_DOUBLE_EQ(time.duration, 5.0);
  EXPECT_DOUBLE_EQ(volume->totalTime, 60.5);
}

TEST_F(Daisy3Test, PagesLieInTheHeadingThatHoldsThemAndCountFromItsFirstClip) {
  folder.Write("book.opf", OpfText({"s1.smil", "s2.smil"}));
  const std::string pages =
      "<pageList>"
      "<pageTarget type='front' value='i' playOrder='1'><navLabel><text>i</text></navLabel><content "
      "src='s1.smil#p0'/></pageTarget>"
      "<pageTarget type='normal' value='1' playOrder='3'><navLabel><text>1</text></navLabel><content "
      "src='s1.smil#p2'/></pageTarget>"
      "<pageTarget type='normal' value='2' playOrder='4'><navLabel><text>2</text></navLabel><content "
      "src='s2.smil#r1'/></pageTarget>"
      "<pageTarget type='special' value='x' playOrder='6'><navLabel><text>x</text></navLabel><content "
      "src='s2.smil#r3'/></pageTarget>"
      "<pageTarget value='lost' playOrder='7'><content src='gone.smil#z'/></pageTarget>"
      "</pageList><navList><navTarget/></navList>";
  folder.Write("book.ncx", NcxText("T", {{1, "A", "s1.smil#p1", 2}, {1, "B", "s2.smil#r2", 5}}, pages));
  folder.Write("s1.smil", SmilPars({"p0", "p1", "p2"}));
  folder.Write("s2.smil", SmilPars({"r0", "r1", "r2", "r3"}));
  BookVolume* volume = Open(folder.Path());
  ASSERT_NE(volume, nullptr);
  // The one navList is counted apart; its target does not become a page.
  EXPECT_EQ(volume->navLists, 1u);
  ASSERT_EQ(volume->pages.size(), 5u);
  struct Expected {
    PageKind kind;
    std::string label;
    std::uint32_t sectionId;
    std::uint16_t clip;  // in its section, counted from the section's first clip
  };
  // Page "i" points to p0, which is clip 2 of the title because the title's audio is clip 1. A
  // runs p1 p2 r0 r1, so p2 is its clip 2 and r1 its clip 4, counted on over the file boundary. B
  // starts at r2, so r3 is its clip 2. A page whose SMIL file is not in the spine stays in the
  // list with section 0.
  const std::vector<Expected> expected = {{PageKind::Front, "i", 1, 2},
                                          {PageKind::Normal, "1", 2, 2},
                                          {PageKind::Normal, "2", 2, 4},
                                          {PageKind::Special, "x", 3, 2},
                                          {PageKind::Normal, "lost", 0, 0}};
  const std::vector<SectionNode*> nodes = InBookOrder(volume->root);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const PageTarget& page = volume->pages[i];
    EXPECT_EQ(page.kind, expected[i].kind);
    EXPECT_EQ(page.label, expected[i].label);
    EXPECT_EQ(page.sectionId, expected[i].sectionId);
    // Section 0 means that no heading holds the page. Without this skip the index below, sectionId
    // - 1, would wrap round and read outside the vector.
    if (page.sectionId == 0) continue;
    // Section ids count from 1 in book order, hence the - 1 to reach the node.
    EXPECT_EQ(ResolvePageClips(*nodes[page.sectionId - 1], page.smilRef, {page.fragment}),
              (std::vector<std::uint16_t>{expected[i].clip}));
  }
  // A fragment outside the heading's range names no clip of it.
  EXPECT_EQ(ResolvePageClips(*nodes[1], volume->pages[3].smilRef, {"r3", "nothing"}),
            (std::vector<std::uint16_t>{0, 0}));
}

// Long labels in another script reach the book whole: titles, headings and pages.
TEST_F(Daisy3Test, LongNavigationTextsAreKeptWhole) {
  std::string title;
  std::string label;
  for (int i = 0; i < 300; ++i) title += "\xE6\xBC\xA2";                       // 900 bytes
  // A blank falls at i = 25, 75 and so on up to 275: six single blanks and 294 characters of three
  // bytes, 888 bytes in all. No blank is doubled or stands at an end, so folding white space
  // leaves the label as it is and it can be compared whole.
  for (int i = 0; i < 300; ++i) label += i % 50 == 25 ? " " : "\xE5\xAD\x97";  // blanks too
  const std::string pages = "<pageList><pageTarget value='1'><navLabel><text>" + label +
                            "</text></navLabel><content src='s.smil#p1'/></pageTarget></pageList>";
  // The package's title is empty, so the title of the volume has to come from the navigation
  // file's docTitle.
  folder.Write("book.opf", OpfText({"s.smil"}, ""));
  folder.Write("book.ncx", NcxText(title, {{1, label, "s.smil#p1", 1}}, pages));
  folder.Write("s.smil", SmilPars({"p0", "p1"}));
  BookVolume* volume = Open(folder.Path());
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(std::string_view(volume->title), title);
  const std::vector<SectionNode*> nodes = InBookOrder(volume->root);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(std::string(nodes[0]->title), title);
  EXPECT_EQ(std::string(nodes[1]->title), label);
  ASSERT_EQ(volume->pages.size(), 1u);
  EXPECT_EQ(volume->pages[0].label, label);
  // Googletest evaluates the streamed part only when the check fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// Past the bound a text keeps the whole characters before it and nothing after, even
// when the element's text goes on after a tag; the warning names each text cut.
TEST_F(Daisy3Test, NavigationTextsPastTheBoundAreCutAtACharacterBoundary) {
  // One byte short of the bound. One more byte fits, but not the three bytes of the next
  // character.
  const std::string fits(kMaxBookTextBytes - 1, 'a');
  const std::string wide = "\xE6\xBC\xA2";  // its first byte is the last that fits
  // Four ways to pass the bound: a character that straddles it, a blank as the last byte that
  // fits, which must not stay at the end, text that goes on after a tag, and an attribute value.
  // The second point has exactly kMaxBookTextBytes bytes and must not be cut.
  const std::string ncx = "<ncx><docTitle><text>" + fits + wide + "</text></docTitle><docAuthor><text>" +
                          fits + " b</text></docAuthor><navMap><navPoint><navLabel><text>" + fits + wide +
                          "<br/>zz</text></navLabel></navPoint><navPoint><navLabel><text>" +
                          std::string(kMaxBookTextBytes, 'c') +
                          "</text></navLabel></navPoint></navMap><pageList><pageTarget value='" + fits +
                          wide + "'/></pageList></ncx>";
  const Daisy3Ncx read = ReadDaisy3Ncx(ncx);
  EXPECT_EQ(read.docTitle, fits);
  EXPECT_EQ(read.docAuthor, fits);
  ASSERT_EQ(read.navPoints.size(), 2u);
  EXPECT_EQ(read.navPoints[0].label, fits);
  EXPECT_EQ(read.navPoints[1].label, std::string(kMaxBookTextBytes, 'c'));
  ASSERT_EQ(read.pages.size(), 1u);
  EXPECT_EQ(read.pages[0].label, fits);
  // All cuts of one reading share a single warning, which is why the names are looked for in
  // warnings[0]. Points and pages are named by a number that counts from 1.
  ASSERT_EQ(warnings.size(), 1u);
  for (const char* name : {"docTitle", "docAuthor", "navPoint 1", "pageTarget 1"})
    EXPECT_NE(warnings[0].find(name), std::string::npos) << name << " in " << warnings[0];
  // A text that just reaches the bound is whole, so it must not be named.
  EXPECT_EQ(warnings[0].find("navPoint 2"), std::string::npos) << warnings[0];
}

// The package's texts are cut as the navigation file's are, and the log names them.
TEST_F(Daisy3Test, PackageTextsPastTheBoundAreCutAtACharacterBoundary) {
  const std::string fits(kMaxBookTextBytes - 1, 'a');
  const std::string wide = "\xE6\xBC\xA2";
  // The title is cut inside an element and the narrator inside an attribute; the creator is one
  // byte under the bound and passes whole.
  const Daisy3Package package = ReadDaisy3Package(
      "<package><metadata><dc:Title>" + fits + wide + "<br/>zz</dc:Title><dc:Creator>" + fits +
      "</dc:Creator><meta name='dtb:narrator' content='" + fits + wide + "'/></metadata></package>");
  EXPECT_EQ(package.title, fits);
  EXPECT_EQ(package.creator, fits);
  EXPECT_EQ(package.narrator, fits);
  // One warning stands for the whole package reading, and it leaves out the creator, which lost
  // nothing.
  ASSERT_EQ(warnings.size(), 1u);
  for (const char* name : {"Title", "dtb:narrator"})
    EXPECT_NE(warnings[0].find(name), std::string::npos) << name << " in " << warnings[0];
  EXPECT_EQ(warnings[0].find("Creator"), std::string::npos) << warnings[0];
}

TEST_F(Daisy3Test, TheTitleAudioPlaysOnlyWhereTheFirstSmilFileDoesNotSpeakIt) {
  struct Case {
    const char* name;
    std::string audio;  // the docTitle's audio element, written from the navigation file's folder
    std::vector<std::string> titleClips;
  };
  // A starts at p2, so the title holds the clips of p0 and p1 from the first SMIL file.
  const std::vector<std::string> smilOnly = {"a.mp3 0-1", "a.mp3 1-2"};
  // The first SMIL file plays a.mp3 from 0 to 3 seconds. The stretch 1.2-2.9 overlaps its clips
  // 1-2 and 2-3, so it is not played again. The stretch 3-4 only touches the end of the last clip,
  // which is no overlap, so it is played first. The paths start at nav/, so title.mp3 becomes
  // nav/title.mp3.
  const std::vector<Case> cases = {
      {"the same stretch", "<audio src='../a.mp3' clipBegin='0:00:00' clipEnd='1s'/>", smilOnly},
      {"an overlapping stretch of a later clip", "<audio src='../a.mp3' clipBegin='1.2s' clipEnd='2.9s'/>",
       smilOnly},
      {"the same file in another letter case", "<audio src='../A.MP3' clipBegin='0s' clipEnd='1s'/>",
       smilOnly},
      {"a stretch no clip plays",
       "<audio src='../a.mp3' clipBegin='3s' clipEnd='4s'/>",
       {"a.mp3 3-4", "a.mp3 0-1", "a.mp3 1-2"}},
      {"a file of its own",
       "<audio src='title.mp3' clipBegin='0s' clipEnd='1s'/>",
       {"nav/title.mp3 0-1", "a.mp3 0-1", "a.mp3 1-2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a folder of its own, so no file of the case before can be read by mistake.
    TempFolder book;
    std::string opf = OpfText({"s1.smil", "s2.smil"});
    // The 8 is the length of "book.ncx". With the navigation file one folder down, its links need
    // "../" to reach the SMIL files.
    opf.replace(opf.find("book.ncx"), 8, "nav/book.ncx");
    book.Write("book.opf", opf);
    std::string ncx = NcxText("T", {{1, "A", "../s1.smil#p2", 1}, {1, "B", "../s2.smil#q0", 2}});
    const std::size_t audio = ncx.find("<audio");
    // Replaces everything from the audio element to the end tag of docTitle. The search finds the
    // right element because docTitle has the only audio in this markup.
    ncx.replace(audio, ncx.find("</docTitle>") - audio, c.audio);
    book.Write("nav/book.ncx", ncx);
    book.Write("s1.smil", SmilPars({"p0", "p1", "p2"}));
    book.Write("s2.smil", SmilPars({"q0"}, "b.mp3"));
    BookVolume* volume = Open(book.Path());
    ASSERT_NE(volume, nullptr);
    const std::vector<SectionNode*> nodes = InBookOrder(volume->root);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(ClipTexts(nodes[0]), c.titleClips);
    // Heard or not, the title's audio stays its spoken label; no other heading has one.
    EXPECT_TRUE(nodes[0]->range->label);
    // label is the spoken title and lead the audio played ahead of the SMIL clips; a plain heading
    // has neither.
    EXPECT_FALSE(nodes[1]->range->label);
    EXPECT_FALSE(nodes[1]->range->lead);
    // The title's time counts what it plays, once.
    EXPECT_DOUBLE_EQ(ReadRangeTime(*nodes[0]->range).duration, static_cast<double>(c.titleClips.size()));
  }
}

TEST_F(Daisy3Test, ATextOnlyBookShowsItsTreeWithoutClips) {
  folder.Write("book.opf", OpfText({"s.smil"}));
  std::string ncx = NcxText("T", {{1, "A", "s.smil#p0", 1}, {2, "B", "s.smil#p1", 2}});
  // The title's own audio has to go too, or the title node would still have one clip to play.
  ncx.replace(ncx.find("<audio"), ncx.find("</docTitle>") - ncx.find("<audio"), "");
  folder.Write("book.ncx", ncx);
  folder.Write("s.smil", SmilPars({"p0", "p1"}, ""));
  BookVolume* volume = Open(folder.Path());
  ASSERT_NE(volume, nullptr);
  const std::vector<SectionNode*> nodes = InBookOrder(volume->root);
  ASSERT_EQ(nodes.size(), 3u);
  // Zero clips is a normal result: the nodes, with the title among them, exist all the same.
  for (SectionNode* node : nodes) EXPECT_EQ(LoadSectionClips(node), 0) << node->id;
}

TEST_F(Daisy3Test, LinksThatLeaveTheFolderNameNothing) {
  // The spine names the two outside files before the good one, so the good one has to be kept
  // although the entries before it are dropped.
  folder.Write("book/book.opf",
               "<package><manifest><item id='n' href='book.ncx' media-type='application/x-dtbncx+xml'/>"
               "<item id='a' href='s.smil' media-type='application/smil'/><item id='b' href='../out.smil' "
               "media-type='application/smil'/><item id='c' href='http://example.com/x.smil' "
               "media-type='application/smil'/></manifest><spine><itemref idref='b'/><itemref idref='c'/>"
               "<itemref idref='a'/></spine></package>");
  // This file exists, so it is the place of the link, not a missing file, that keeps it out of the
  // book.
  folder.Write("out.smil", SmilPars({"o"}));
  folder.Write("book/book.ncx", NcxText("T", {{1, "Fuera", "../out.smil#o", 1},
                                              {1, "URI", "file:///etc/x.smil#o", 2},
                                              {1, "Dentro", "s.smil#p0", 3}}));
  folder.Write("book/s.smil", SmilPars({"p0", "p1"}, "../../../etc/passwd"));
  BookVolume* volume = Open(folder.Path() + "/book");
  ASSERT_NE(volume, nullptr);
  // Of three spine entries only s.smil remains.
  ASSERT_EQ(volume->spine->files.size(), 1u);
  const std::vector<SectionNode*> nodes = InBookOrder(volume->root);
  // Headings whose links lead outside stay in the tree with their labels; they only have no clips.
  ASSERT_EQ(nodes.size(), 4u);
  EXPECT_EQ(LoadSectionClips(nodes[1]), 0);
  EXPECT_EQ(LoadSectionClips(nodes[2]), 0);
  // The clips stay, numbered as the file numbers them, but play nothing.
  EXPECT_EQ(ClipTexts(nodes[3]), (std::vector<std::string>{" 0-1", " 1-2"}));
  EXPECT_FALSE(warnings.empty());
}

TEST_F(Daisy3Test, TheLoaderTakesAPackageOnlyWhereNoDaisy202BookIs) {
  // None of the SMIL files named in this test is written: choosing the book, and even building the
  // tree of the last one, does not depend on them.
  folder.Write("both/book.opf", OpfText({"s.smil"}));
  folder.Write("both/book.ncx", NcxText("T", {{1, "A", "s.smil#p0", 1}}));
  folder.Write("both/ncc.html", NccText("Libro 2.02", "", {{1, "Uno"}}));
  // Kept in a variable because the fingerprint is compared with the hash of this exact text
  // further down.
  const std::string opf = OpfText({"s.smil"});
  // The extension is in capitals and must still count as a package. For the folder, a.opf comes
  // before it and is chosen.
  folder.Write("only/c.OPF", opf);
  folder.Write("only/a.opf", OpfText({"s.smil"}, "Primero"));
  folder.Write("only/book.ncx", NcxText("T", {{1, "A", "s.smil#p0", 1}}));
  folder.Write("alone/book.ncx", NcxText("Solo", {{1, "A", "x.smil#p0", 1}, {1, "B", "y.smil#q", 2}}));
  folder.Write("none/book.opf", "<package><manifest/></package>");

  ASSERT_NE(LoadBook(folder.Path() + "/both"), nullptr);
  EXPECT_EQ(CurrentVolumeList->head->format, "daisy202");
  ASSERT_NE(LoadBook(folder.Path() + "/only"), nullptr);
  EXPECT_STREQ(CurrentVolumeList->head->title, "Primero");
  // A path to a file opens that package, even where the folder alone would have given a.opf.
  BookVolume* given = LoadBookAt(folder.Path() + "/only/c.OPF")->head;
  // The fingerprint is the 64-bit FNV-1a hash of the package file's bytes, so a change to the text
  // OpfText writes alters both sides alike.
  EXPECT_EQ(given->fingerprint, ReferenceFnv1a64(opf));
  EXPECT_EQ(given->legacyFingerprint, 0u);
  EXPECT_STREQ(given->identifier, "ID-1");
  EXPECT_STREQ(given->narrator, "Voz");
  // The package names no creator, so this is the docAuthor of the navigation file.
  EXPECT_STREQ(given->creator, "Autora");
  // A navigation file with no package beside it is a book too: the spine is made from the files
  // its points link to, in order, x.smil and then y.smil.
  BookVolume* alone = LoadBookAt(folder.Path() + "/alone/book.ncx")->head;
  ASSERT_EQ(BuildSectionTree(alone, nullptr), 1);
  EXPECT_STREQ(alone->title, "Solo");
  ASSERT_EQ(alone->spine->files.size(), 2u);
  EXPECT_EQ(alone->spine->files[1], folder.Path() + "/alone/y.smil");
  // This package has neither a manifest item for navigation nor an .ncx file beside it, so there
  // is no book to load.
  EXPECT_EQ(LoadBook(folder.Path() + "/none"), nullptr);
  EXPECT_EQ(LoadBookAt(folder.Path() + "/only/book.xml"), nullptr);
}

TEST_F(Daisy3Test, APackageWithoutANavigationFileSaysSoAsTheReasonItDidNotLoad) {
  const std::string missingNcx =
      "<package><manifest><item id='n' href='gone.ncx' "
      "media-type='application/x-dtbncx+xml'/></manifest></package>";
  folder.Write("bare/book.opf", "<package><manifest/></package>");
  folder.Write("gone/book.opf", missingNcx);
  // The package names a navigation file that is not there, but another .ncx lies in the same
  // folder and is used instead.
  folder.Write("beside/book.opf", missingNcx);
  folder.Write("beside/other.ncx", NcxText("T", {{1, "A", "s.smil#p0", 1}}));
  folder.Write("nothing/readme.txt", "no book");
  struct Case {
    const char* path;
    bool loads;
    BookLoadFailure failure;
  };
  // NoNavigationFile is kept for a package that was found but has no navigation file. A folder
  // without a book, a file of another kind and a path that does not exist all give Other.
  const Case cases[] = {
      {"bare", false, BookLoadFailure::NoNavigationFile},
      {"bare/book.opf", false, BookLoadFailure::NoNavigationFile},
      {"gone", false, BookLoadFailure::NoNavigationFile},
      {"beside", true, BookLoadFailure::None},
      {"nothing", false, BookLoadFailure::Other},
      {"gone/book.opf", false, BookLoadFailure::NoNavigationFile},
      {"nothing/readme.txt", false, BookLoadFailure::Other},
      {"missing.opf", false, BookLoadFailure::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    VolumeList* list = LoadBookAt(folder.Path() + "/" + c.path);
    EXPECT_EQ(list != nullptr, c.loads);
    // The failure describes the last load only: "beside" follows three failed loads and must read
    // None, so a load that works clears what was left.
    EXPECT_EQ(LastBookLoadFailure(), c.failure);
  }
  // Makes a fresh failure first, so that the None below comes from ForgetBookLoadFailure and not
  // from an earlier state.
  ASSERT_EQ(LoadBookAt(folder.Path() + "/bare"), nullptr);
  ForgetBookLoadFailure();
  EXPECT_EQ(LastBookLoadFailure(), BookLoadFailure::None);
}

TEST_F(Daisy3Test, TheCorpusTwinsGiveTheSameHeadingsAndClipCounts) {
  // The corpus folder is given by a macro at build time. Where it does not exist the test is
  // skipped, not failed.
  if (!std::filesystem::is_directory(PARLAVOZ_CORPUS_DIR))
    GTEST_SKIP() << "no corpus at " << PARLAVOZ_CORPUS_DIR;
  struct Heading {
    std::int16_t level, kind;
    std::string title;
    std::uint16_t clips;
  };
  // Copies the titles and counts out of the tree, so the comparison needs nothing from the first
  // volume once the second is opened. A book that does not open gives an empty list, which the
  // size checks below catch.
  auto headingsOf = [this](const std::string& name) {
    std::vector<Heading> headings;
    BookVolume* volume = Open(std::string(PARLAVOZ_CORPUS_DIR) + "/" + name);
    if (volume == nullptr) return headings;
    for (SectionNode* node : InBookOrder(volume->root))
      headings.push_back({node->level, node->kind, std::string(node->title), LoadSectionClips(node)});
    return headings;
  };
  const std::vector<Heading> daisy202 = headingsOf("p1-dontworrybehappy");
  const std::vector<Heading> daisy3 = headingsOf("d3-dontworrybehappy");
  // The fixed size comes first: two books that both failed to open would have equal, empty lists.
  ASSERT_EQ(daisy3.size(), 7u);
  ASSERT_EQ(daisy202.size(), daisy3.size());
  for (std::size_t i = 0; i < daisy3.size(); ++i) {
    SCOPED_TRACE(daisy202[i].title);
    EXPECT_EQ(daisy3[i].level, daisy202[i].level);
    EXPECT_EQ(daisy3[i].kind, daisy202[i].kind);
    EXPECT_EQ(daisy3[i].title, daisy202[i].title);
    // The 2.02 twin's first SMIL file says its title twice (a par of its own, then the
    // first text's); the DAISY 3 book's once.
    EXPECT_EQ(daisy3[i].clips, daisy202[i].clips - (i == 0 ? 1 : 0));
  }

  BookVolume* ready = Open(std::string(PARLAVOZ_CORPUS_DIR) + "/d3-are-you-ready");
  ASSERT_NE(ready, nullptr);
  EXPECT_EQ(InBookOrder(ready->root).size(), 34u);
  EXPECT_EQ(ready->pages.size(), 20u);
  // Section 2 is the second node in book order, the one right after nodes[0].
  EXPECT_EQ(ready->pages[0].sectionId, 2u);
  std::size_t clips = 0;
  for (SectionNode* node : InBookOrder(ready->root)) clips += LoadSectionClips(node);
  // The 12 audio elements of its two SMIL files; the first of them speaks the title.
  EXPECT_EQ(clips, 12u);
}

// The docTitle's audio of the corpus book is its first SMIL clip: heard once, the book's time
// is the one its package declares.
TEST_F(Daisy3Test, TheCorpusBookSpeaksItsTitleOnceAndLastsItsDeclaredTime) {
  if (!std::filesystem::is_directory(PARLAVOZ_CORPUS_DIR))
    GTEST_SKIP() << "no corpus at " << PARLAVOZ_CORPUS_DIR;
  BookVolume* volume = Open(std::string(PARLAVOZ_CORPUS_DIR) + "/d3-dontworrybehappy");
  ASSERT_NE(volume, nullptr);
  const std::vector<SectionNode*> nodes = InBookOrder(volume->root);
  ASSERT_FALSE(nodes.empty());
  const std::vector<std::string> title = ClipTexts(nodes[0]);
  ASSERT_FALSE(title.empty());
  EXPECT_EQ(title[0], "speechgen0001.mp3 0-2.814");
  EXPECT_EQ(title.size(), 6u);
  ASSERT_TRUE(nodes[0]->range->label);
  EXPECT_EQ(nodes[0]->range->label->src, "speechgen0001.mp3");
  // Adds the time of every node, the title included. If the opening clip of 2.814 seconds were
  // counted twice, the sum would pass the declared time by more than the one second allowed below.
  double seconds = 0.0;
  for (SectionNode* node : nodes) seconds += ReadRangeTime(*node->range).duration;
  // Without a declared time there would be nothing to compare the sum with.
  ASSERT_GT(volume->totalTime, 0.0);
  EXPECT_NEAR(seconds, volume->totalTime, 1.0);
}

}  // namespace
