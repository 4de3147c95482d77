#include "book/section_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/book_files.h"
#include "book/book_loader.h"
#include "book/clip_reader.h"
#include "logging/log.h"
#include "temp_folder.h"

namespace {

// The tree as ids with children in brackets: "1[2,3],4".
std::string Outline(const SectionNode* node) {
  // The node passed in isn't printed, just what lies below it, so a root without headings gives an
  // empty text. Each node with children adds one pair of brackets through the recursion.
  std::string text;
  for (const SectionNode* child = node->FirstChild(); child; child = child->NextSibling()) {
    if (!text.empty()) text += ",";
    text += std::to_string(child->id);
    if (child->FirstChild()) text += "[" + Outline(child) + "]";
  }
  return text;
}

// The whole heading stands on one line with a single space before href, a form that the line
// reader accepts. Tests that need another form write the markup out.
std::string Heading(int level, const std::string& target, const std::string& title) {
  std::string h = std::to_string(level);
  return "<h" + h + "><a href=\"" + target + "\">" + title + "</a></h" + h + ">\r\n";
}

class RecordingSink : public LoadProgressSink {
 public:
  void OnLoadProgress(std::uint32_t wParam, std::uint32_t lParam) override {
    wParams.push_back(wParam);
    lParams.push_back(lParam);
  }
  std::vector<std::uint32_t> wParams;
  std::vector<std::uint32_t> lParams;
};

class SectionTreeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Neither call takes an argument: the loaded book is state shared by the whole test program
    // and would otherwise outlive the test.
    UnloadBook();
    ReleaseSupersededBooks();
  }

  // Loads a single book whose NCC body holds these lines; the first volume.
  BookVolume* Load(const std::string& body, const std::string& folder = "") {
    std::string dir = folder.empty() ? book.Path() : book.Path() + "/" + folder;
    // The parentheses matter: + binds tighter than ?:, so without them "ncc.html" would be added
    // to the second branch alone and an empty folder would give an empty file name.
    book.Write((folder.empty() ? "" : folder + "/") + "ncc.html",
               "<html><head><meta name=\"dc:title\" content=\"Libro\"/></head>\r\n<body>\r\n" + body +
                   "</body></html>\r\n");
    VolumeList* list = LoadBook(dir);
    return list ? list->head : nullptr;
  }

  TempFolder book;
};

TEST_F(SectionTreeTest, TitleHeadingBecomesFirstChildOfTheRoot) {
  BookVolume* volume = Load("<h1 class=\"title\" id=\"t\"><a href=\"t.smil#t1\">Mi libro</a></h1>\r\n");
  ASSERT_NE(volume, nullptr);
  ASSERT_EQ(BuildSectionTree(volume, nullptr), 1);
  SectionNode* node = volume->root->FirstChild();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->id, 1u);
  EXPECT_EQ(node->level, 1);
  EXPECT_EQ(node->kind, SectionKindTitle);
  EXPECT_STREQ(node->title, "Mi libro");
  EXPECT_EQ(node->smilRef, book.Path() + "/t.smil");
  EXPECT_EQ(node->Parent(), volume->root);
}

TEST_F(SectionTreeTest, LevelsShapeTheOutline) {
  // A deeper heading goes one step down however big the jump, and a shallower one climbs as many
  // steps as the levels differ. For 1, 3, 2 the change from 3 to 2 climbs once from node 2, so
  // node 3 stands beside node 1 and not below it, although its level is 2.
  struct Case {
    std::vector<int> levels;
    std::string outline;
  } cases[] = {
      {{1, 2, 2, 1}, "1[2,3],4"},
      {{1, 3, 2}, "1[2],3"},
      {{1, 2, 3, 1, 2}, "1[2[3]],4[5]"},
      // A climb that would pass the root stops at the root's child.
      {{1, 3, 1}, "1[2],3"},
      {{2, 1, 1}, "1,2,3"},
      {{1, 2, 4, 1}, "1[2[3]],4"},
  };
  for (const Case& c : cases) {
    std::string body;
    for (int level : c.levels) body += Heading(level, "a.smil#x", "h");
    BookVolume* volume = Load(body);
    ASSERT_NE(volume, nullptr);
    ASSERT_EQ(BuildSectionTree(volume, nullptr), 1);
    EXPECT_EQ(Outline(volume->root), c.outline);
    int rootChildren = 0;
    for (SectionNode* n = volume->root->FirstChild(); n; n = n->NextSibling()) ++rootChildren;
    // ChildCount and lastChild are checked against a walk along the siblings: the count must equal
    // the nodes met, and the last child must end the chain.
    EXPECT_EQ(volume->root->ChildCount(), rootChildren);
    EXPECT_EQ(volume->root->lastChild->NextSibling(), nullptr);
  }
}

TEST_F(SectionTreeTest, ChildCountsAndLevels) {
  BookVolume* volume = Load(Heading(1, "a.smil#1", "A") + Heading(2, "a.smil#2", "B") +
                            Heading(2, "a.smil#3", "C") + Heading(1, "a.smil#4", "D"));
  ASSERT_EQ(BuildSectionTree(volume, nullptr), 1);
  SectionNode* first = volume->root->FirstChild();
  EXPECT_EQ(volume->root->ChildCount(), 2);
  EXPECT_EQ(first->ChildCount(), 2);
  EXPECT_EQ(first->FirstChild()->level, 2);
  EXPECT_EQ(first->NextSibling()->ChildCount(), 0);
  EXPECT_EQ(first->NextSibling()->id, 4u);
  EXPECT_EQ(first->lastChild->id, 3u);
}

TEST_F(SectionTreeTest, LinesThatMakeNoNode) {
  std::string body =
      "<h1><a href=\"nohash.smil\">No</a></h1>\r\n"
      "<h1><a href=\"\">Empty</a></h1>\r\n"
      "<h1><a  href=\"a.smil#x\">Two spaces</a></h1>\r\n"
      "<hr />\r\n" +
      Heading(1, "a.smil#y", "Uno") +
      "<h2><a href=\"b.smil#1\">Dos</a></h2><h3><a href=\"c.smil#2\">Tres</a></h3>\r\n";
  BookVolume* volume = Load(body);
  ReadingChoice choice;
  ASSERT_EQ(BuildSectionTree(volume, nullptr, &choice), 1);
  // The line reader makes nodes for Uno and Dos only (two spaces before href, and one
  // heading per line). The tolerant reading finds the other two, so its headings make
  // the tree; links without "#" or empty make no node in either.
  EXPECT_EQ(choice.lineCount, 2u);
  EXPECT_EQ(choice.tolerantCount, 4u);
  EXPECT_EQ(choice.reader, BookReader::Tolerant);
  // Ids number the nodes made, not the headings met. The two links that make no node take no id,
  // so the heading with two spaces is 1, Uno 2, Dos 3 and Tres 4.
  EXPECT_EQ(Outline(volume->root), "1,2[3[4]]");
  SectionNode* second = volume->root->lastChild->FirstChild();
  EXPECT_STREQ(second->title, "Dos");
  EXPECT_EQ(second->level, 2);
  EXPECT_EQ(second->smilRef, book.Path() + "/b.smil");
}

TEST_F(SectionTreeTest, TitleKeepsEntitiesAndTheFilesBytes) {
  struct Case {
    std::string line;
    const char* title;
  } cases[] = {
      {"<h2><a href=\"c.smil#x\">Cap&iacute;tulo</a></h2>\r\n", "Cap&iacute;tulo"},
      // No text after the last ">" before "</A>", or no "</A>": the tolerant reading's title.
      {"<h1><a href=\"c.smil#x\"><span>Dentro</span></a></h1>\r\n", "Dentro"},
      {"<h1><a href=\"c.smil#x\"><b>Negrita</A></h1>\r\n", "Negrita"},
      {"<h1><a href=\"c.smil#x\">Sin cierre</h1>\r\n", "Sin cierre"},
      {"<h1><a href=\"c.smil#x\">\xE9t\xE9</a></h1>\r\n", "\xE9t\xE9"},
  };
  for (const Case& c : cases) {
    BookVolume* volume = Load(c.line);
    ASSERT_EQ(BuildSectionTree(volume, nullptr), 1);
    ASSERT_NE(volume->root->FirstChild(), nullptr) << c.line;
    EXPECT_STREQ(volume->root->FirstChild()->title, c.title) << c.line;
  }
}

// Headings the line reader makes nodes for but finds no title on their line: the text
// wraps onto the next line, or the line is longer than the 511 bytes it reads at once.
// The line reading stands (ids, levels, pages) and every heading has its whole title.
TEST_F(SectionTreeTest, HeadingWhoseTitleIsNotOnItsLineTakesTheTolerantTitle) {
  const std::string longTitle(850, 'w');
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> titles;
  } cases[] = {
      {"a title that wraps onto the next line",
       "<h1 id=\"a\"><a href=\"a.smil#1\">Un t&iacute;tulo que\r\n sigue abajo</a></h1>\r\n"
       "<h2 id=\"b\"><a href=\"a.smil#2\">Corto</a></h2>\r\n",
       {"Un t&iacute;tulo que sigue abajo", "Corto"}},
      {"a heading line of 900 bytes",
       "<h1 id=\"a\"><a href=\"a.smil#1\">Uno</a></h1>\r\n"
       "<h2 id=\"b\"><a href=\"b.smil#2\">" +
           longTitle +
           "</a></h2>\r\n"
           "<h2 id=\"c\"><a href=\"c.smil#3\">Tres</a></h2>\r\n",
       {"Uno", longTitle, "Tres"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BookVolume* volume = Load(c.body);
    ASSERT_NE(volume, nullptr);
    ReadingChoice choice;
    ASSERT_EQ(BuildSectionTree(volume, nullptr, &choice), 1);
    EXPECT_EQ(choice.reader, BookReader::Line);
    std::vector<std::string> titles;
    std::uint32_t expectedId = 1;
    for (SectionNode* node = volume->root->FirstChild(); node;
         node = node->FirstChild() ? node->FirstChild() : node->NextSibling()) {
      EXPECT_EQ(node->id, expectedId++);
      titles.emplace_back(node->title);
    }
    EXPECT_EQ(titles, c.titles);
  }
}

TEST_F(SectionTreeTest, UnreadableLevelIsThePreviousHeadingsLevel) {
  // Sin nivel and Otra have no closing heading tag on their line, and Rara has one without a
  // digit. Sin nivel gets level 1 although its opening tag says 3, as no heading came before it.
  // Otra takes 2 from Dos and Rara takes 2 from Otra, so nodes 3, 4 and 5 are siblings below node
  // 2.
  std::string body = "<h3 id=\"a\"><a href=\"a.smil#1\">Sin nivel</a>\r\n</h3>\r\n" +
                     Heading(1, "a.smil#2", "Uno") + Heading(2, "a.smil#3", "Dos") +
                     "<h2><a href=\"a.smil#4\">Otra</a>\r\n</h2>\r\n" +
                     "<hx><a href=\"a.smil#5\">Rara</a></hx>\r\n";
  BookVolume* volume = Load(body);
  ASSERT_EQ(BuildSectionTree(volume, nullptr), 1);
  EXPECT_EQ(Outline(volume->root), "1,2[3,4,5]");
  EXPECT_EQ(volume->root->FirstChild()->level, 1);
  EXPECT_EQ(volume->root->lastChild->lastChild->level, 2);
}

TEST_F(SectionTreeTest, ProgressMessagesCountNodesAgainstHeadingLines) {
  std::string body = Heading(1, "a.smil#1", "A") + "<hr />\r\n" + Heading(1, "a.smil#2", "B") +
                     "<h1><a href=\"nohash\">C</a></h1>\r\n" + Heading(2, "a.smil#3", "D");
  BookVolume* volume = Load(body);
  RecordingSink sink;
  ASSERT_EQ(BuildSectionTree(volume, &sink), 1);
  // lParam packs two counts: 327681 is 5 * 65536 + 1. The high half is the five heading lines,
  // which include the rule and the link without a hash; the low half is the node just made, so it
  // ends at 3 and not at 5.
  EXPECT_EQ(sink.lParams, (std::vector<std::uint32_t>{327681, 327682, 327683}));
  EXPECT_EQ(sink.wParams, (std::vector<std::uint32_t>{0, 0, 0}));
}

TEST_F(SectionTreeTest, BodyStartTagMustBeBareForTheLineReader) {
  // With attributes on the body tag the line reader finds no body; the tolerant reading
  // does, and its heading makes the tree. Without a body tag neither reads a heading.
  struct Case {
    const char* body;
    int built;
    const char* outline;
  } cases[] = {{"<body class=\"x\">\r\n", 1, "1"}, {"<p>no body</p>\r\n", 0, ""}};
  for (const Case& c : cases) {
    book.Write("ncc.html", std::string("<html>\r\n") + c.body + Heading(1, "a.smil#x", "A") + "</body>\r\n");
    VolumeList* list = LoadBook(book.Path());
    ASSERT_NE(list, nullptr);
    // A build that returns 0 still leaves a root without children, so Outline can be called on it
    // below.
    EXPECT_EQ(BuildSectionTree(list->head, nullptr), c.built) << c.body;
    EXPECT_EQ(Outline(list->head->root), c.outline) << c.body;
  }
  book.Write("ncc.html", "<body>\r\n" + Heading(1, "a.smil#x", "A"));
  VolumeList* noEnd = LoadBook(book.Path());
  EXPECT_EQ(BuildSectionTree(noEnd->head, nullptr), 1);
  EXPECT_EQ(Outline(noEnd->head->root), "1");
}

TEST_F(SectionTreeTest, HeadingsOnTheBodyTagLines) {
  book.Write("ncc.html", "<body><h1><a href=\"a.smil#1\">A</a></h1>\r\n" + Heading(1, "a.smil#2", "B") +
                             "<h1><a href=\"a.smil#3\">C</a></h1></body>\r\n" + Heading(1, "a.smil#4", "D"));
  VolumeList* list = LoadBook(book.Path());
  ReadingChoice choice;
  ASSERT_EQ(BuildSectionTree(list->head, nullptr, &choice), 1);
  // The line reader reads only B; the tolerant reading also finds A and C, which share
  // the body tags' lines, so it stands. D lies after the body.
  EXPECT_EQ(choice.lineCount, 1u);
  EXPECT_EQ(choice.tolerantCount, 3u);
  // D has the same level as the others, so it would show as a fourth sibling if reading ran past
  // the closing body tag.
  EXPECT_EQ(Outline(list->head->root), "1,2,3");
  EXPECT_STREQ(list->head->root->FirstChild()->title, "A");
  EXPECT_STREQ(list->head->root->lastChild->title, "C");
}

TEST_F(SectionTreeTest, VolumeInASubfolderJoinsLinksToItsOwnFolder) {
  book.Write("DISCINFO.HTML", "<body>\n<a href=\"vol1/ncc.html\">Uno</a>\n</body>\n");
  book.Write("vol1/ncc.html", "<body>\r\n" + Heading(1, "sub\\a.smil#x", "A") + "</body>\r\n");
  VolumeList* list = LoadBook(book.Path());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(BuildSectionTree(list->head, nullptr), 1);
  // The path starts at the folder of the volume's own ncc.html, not at that of DISCINFO.HTML, and
  // the backslash in the link becomes a slash.
  EXPECT_EQ(list->head->root->FirstChild()->smilRef, book.Path() + "/vol1/sub/a.smil");
}

// A SMIL link may climb with "..", within the library's folder; one that leaves it, is
// absolute or is a URI gives its heading no SMIL file, and one warning counts them.
TEST_F(SectionTreeTest, SmilLinksStayInsideTheLibrarysFolder) {
  book.Write("DISCINFO.HTML", "<body>\n<a href=\"vol1/ncc.html\">Uno</a>\n</body>\n");
  // Link C climbs from vol1 out of the library's folder and comes back in by this name. Its path
  // would end inside, but it's refused for leaving on the way. G climbs from sub through vol1 and
  // the library to the folder above.
  const std::string outside = std::filesystem::path(book.Path()).filename().string();
  book.Write("vol1/ncc.html",
             "<body>\r\n" + Heading(1, "./a.smil#1", "A") + Heading(1, "../comun/b.smil#1", "B") +
                 Heading(1, "../../" + outside + "/vol1/a.smil#1", "C") + Heading(1, "/etc/c.smil#1", "D") +
                 Heading(1, "file:///etc/d.smil#1", "E") + Heading(1, "http://example.org/e.smil#1", "F") +
                 Heading(1, "sub/../../../f.smil#1", "G") + "</body>\r\n");
  std::vector<std::string> warnings;
  // Set before the load, so the size check below covers warnings from both the load and the build.
  SetLogHandler([&warnings](LogArea, std::string_view text) { warnings.emplace_back(text); });
  VolumeList* list = LoadBook(book.Path());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(BuildSectionTree(list->head, nullptr), 1);
  // The handler refers to the local vector, so it has to be removed before the vector goes.
  SetLogHandler(nullptr);
  std::vector<std::string> refs;
  for (const SectionNode* node = list->head->root->FirstChild(); node; node = node->NextSibling())
    refs.push_back(node->smilRef);
  EXPECT_EQ(refs, (std::vector<std::string>{book.Path() + "/vol1/a.smil", book.Path() + "/comun/b.smil", "",
                                            "", "", "", ""}));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("5 SMIL links of " + book.Path() + "/vol1/ncc.html"), std::string::npos);
  // A heading without a SMIL file has no clips, as the title has none.
  EXPECT_EQ(LoadSectionClips(list->head->root->lastChild), 0);
}

TEST_F(SectionTreeTest, OversizedInputNeverOverruns) {
  std::string longTitle(600, 't');
  std::string longLink = std::string(5000, 'l') + ".smil#x";
  std::string body = "<h1><a href=\"a.smil#1\">" + longTitle + "</a></h1>\r\n" + "<h1><a href=\"" + longLink +
                     "\">L</a></h1>\r\n" + Heading(1, std::string(300, 's') + ".smil#2", "Largo");
  // Folder names of 200 bytes stay below the usual limit of 255 for one name, so they can be
  // created, while the joined SMIL path goes past 700 bytes. The 300-byte name is just a link, not
  // a file.
  BookVolume* volume = Load(body, std::string(200, 'd') + "/" + std::string(200, 'e'));
  ASSERT_NE(volume, nullptr);
  ASSERT_EQ(BuildSectionTree(volume, nullptr), 1);
  SectionNode* last = volume->root->lastChild;
  ASSERT_NE(last, nullptr);
  EXPECT_STREQ(last->title, "Largo");
  EXPECT_EQ(last->smilRef, FolderOf(volume->nccPath) + std::string(300, 's') + ".smil");
}

TEST_F(SectionTreeTest, TitlesAndLinksAreTheLinesBytesWhateverTheLineEnds) {
  // LF and CR LF ends, a lone CR inside a title, and a heading in the second piece of a
  // line longer than 511 bytes.
  std::string body = "<h1><a href=\"a.smil#1\">Uno</a></h1>\n" + Heading(1, "sub\\b.smil#1", "Dos\rtres") +
                     std::string(520, ' ') + Heading(1, "c.smil#1", "Pieza") + Heading(1, "d.smil#1", "");
  // The 520 spaces fill the first 511-byte piece and leave 9 in the second, so the heading Pieza
  // lies whole in that second piece.
  BookVolume* volume = Load(body);
  ASSERT_NE(volume, nullptr);
  ReadingChoice choice;
  ASSERT_EQ(BuildSectionTree(volume, nullptr, &choice), 1);
  EXPECT_EQ(choice.reader, BookReader::Line);
  std::vector<std::string> nodes;
  for (const SectionNode* node = volume->root->FirstChild(); node; node = node->NextSibling()) {
    // Cutting the folder's length leaves the link as joined. This needs each link here to be
    // accepted: substr throws when the start lies beyond the end, as it would for an empty path.
    nodes.push_back(std::string(node->title) + "|" + node->smilRef.substr(FolderOf(volume->nccPath).size()));
  }
  EXPECT_EQ(nodes,
            (std::vector<std::string>{"Uno|a.smil", "Dos\rtres|sub/b.smil", "Pieza|c.smil", "|d.smil"}));
}

TEST_F(SectionTreeTest, TreeComesFromTheNccBytesTheLoaderRead) {
  // The tree belongs to the bytes the fingerprint was taken of, even when the file
  // changes or goes before the tree is built.
  BookVolume* volume = Load(Heading(1, "a.smil#1", "A") + Heading(2, "b.smil#2", "B"));
  ASSERT_NE(volume, nullptr);
  book.Write("ncc.html", "<body>\r\n" + Heading(1, "c.smil#3", "C") + "</body>\r\n");
  ASSERT_EQ(BuildSectionTree(volume, nullptr), 1);
  // The file now holds one heading, so a build that read it again would give 1 and not 1[2].
  EXPECT_EQ(Outline(volume->root), "1[2]");

  BookVolume* gone = Load(Heading(1, "a.smil#1", "A"));
  ASSERT_NE(gone, nullptr);
  std::filesystem::remove(book.Path() + "/ncc.html");
  ASSERT_EQ(BuildSectionTree(gone, nullptr), 1);
  EXPECT_EQ(Outline(gone->root), "1");
}

}  // namespace
