/*
 * Checks the JSON report that describes a book. Most tests write a tiny book into a temporary
 * folder, call InspectBook on it, parse the text that comes back and compare fields, key order and
 * the shape of the tree. The second argument of InspectBook asks for the clips of each heading and
 * the third for the clips with their texts. One test reads whole corpus books and is skipped where
 * there are none, and the last runs the program itself to look at its exit status and output.
 */
#include "tools/report/book_report.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "book_text.h"
#include "json_value.h"
#include "temp_folder.h"
#include "tools/report/json_writer.h"
#include "zip_writer.h"

namespace {

using Type = JsonValue::Type;

// A node goes in before its children, so its index in the list equals the id the report gives it;
// the corpus test relies on this to look up clipsAsNode by index.
void CollectPreorder(const JsonValue& node, std::vector<const JsonValue*>& nodes) {
  nodes.push_back(&node);
  for (const JsonValue& child : node["children"].array) CollectPreorder(child, nodes);
}

// The root is included, so a book with n headings gives n + 1 nodes. The pointers lead into the
// report, which must outlive the list and stay unchanged.
std::vector<const JsonValue*> Nodes(const JsonValue& report) {
  std::vector<const JsonValue*> nodes;
  CollectPreorder(report["tree"]["root"], nodes);
  return nodes;
}

// The bytes of the folder's NCC, whatever the case of its name.
std::string NccBytes(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    // tolower is undefined for negative values other than EOF and char may be signed, so a byte
    // above 0x7F has to pass through unsigned char first.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name != "ncc.html") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  return {};
}

// Runs the program itself; returns its exit status and standard output.
int RunInspector(const std::string& arguments, std::string& output) {
  // The output goes to a folder of its own, so that the run adds no file to the book it inspects.
  TempFolder scratch;
  std::string outPath = scratch.Path() + "/out.json";
  // The arguments are pasted into the shell command as they are, so callers must put their paths
  // in single quotes themselves. Error output is dropped and only standard output reaches the
  // file.
  std::string command =
      std::string("'") + PARLAVOZ_INSPECT_PROGRAM + "' " + arguments + " >'" + outPath + "' 2>/dev/null";
  int status = std::system(command.c_str());
  std::ifstream in(outPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  output = text.str();
  // Exit statuses run from 0 to 255, so -1, for a command that did not exit normally, cannot match
  // an expected one.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InspectReportTest, CorpusBooksAsTheLineReaderAndTheTolerantReadingSeeThem) {
  const std::filesystem::path corpus = PARLAVOZ_CORPUS_DIR;
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  struct Case {
    const char* folder;
    const char* title;
    const char* narrator;  // none writes dc:narrator; all but the first write ncc:narrator
    // What the line reader found is kept apart from what the tree holds. In mountains-skip the
    // line reader finds 0 headings and the tree has 8, so there the tolerant reading stood.
    double lineHeadings;
    std::size_t headings;
    double lineClips;  // summed over the nodes of the tree that stood
    std::size_t clips;
    std::size_t clipsWithFile;
    const char* firstHeading;
  } cases[] = {
      {"amis-help-arabic", "AMIS Help", "", 56, 56, 258, 258, 258, "AMIS"},
      {"atdo-gongitsune-ja", "\xE3\x81\x94\xE3\x82\x93\xE3\x81\x8E\xE3\x81\xA4\xE3\x81\xAD",
       "\xE6\x8C\x81\xE7\x94\xB0\xE6\x80\x9C\xE9\xA6\x99", 26, 26, 215, 215, 215,
       "\xE3\x81\x94\xE3\x82\x93\xE7\x8B\x90"},
      // Every heading spans three lines: the line reader finds none; its bare seq holds
      // 61 audio lines and 3 others.
      {"mountains-skip", "Climbing the Highest Mountain", "Joan Dahm-Simonsen", 0, 8, 64, 61, 61,
       "Climbing the Highest Mountain"},
      {"nlb-612923", "HAMLON", "Hallvard Lydvo", 12, 12, 1113, 1113, 1113, "HAMLON"},
      // Audio sits in par without seq: the line reader sees 5 of 62 clips, plus 12
      // par and text lines of the note groups.
      {"p1-dontworrybehappy", "Don't Worry, Be Happy Lyrics", "Inl\xC3\xA4st med talsyntes.", 7, 7, 17, 62,
       62, "Don't Worry, Be Happy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string folder = (corpus / c.folder).string();
    const std::string text = InspectBook(folder, true);
    JsonValue report = JsonValue::Parse(text);
    EXPECT_EQ(report["folder"].string, folder + "/");
    EXPECT_TRUE(report["loaded"].boolean);
    // An assertion, because element 0 is read next. When it fails it leaves the whole test, so the
    // remaining folders are not looked at.
    ASSERT_EQ(report["volumes"].array.size(), 1u);
    const JsonValue& volume = report["volumes"].array[0];
    EXPECT_EQ(volume["title"].string, c.title);
    EXPECT_EQ(volume["narrator"].string, c.narrator);
    // Every digit of the 64-bit number, which a double would round.
    const std::uint64_t fingerprint = ReferenceFnv1a64(NccBytes(folder));
    // The search runs on the raw text, since the parsed value is a double. The comma fixes the end
    // of the number, so a longer one that begins with the same digits does not match.
    EXPECT_NE(text.find("\"fingerprint\":" + std::to_string(fingerprint) + ","), std::string::npos);
    EXPECT_EQ(volume["nccPath"].string, folder + "/NCC.HTML");
    EXPECT_EQ(report["tree"]["built"].number, 1);
    EXPECT_EQ(report["tree"]["headingReading"]["line"].number, c.lineHeadings);

    std::vector<const JsonValue*> nodes = Nodes(report);
    // One more than the headings, for the root, which has id 0.
    ASSERT_EQ(nodes.size(), c.headings + 1);
    double lineClips = 0;
    std::size_t clips = 0;
    std::size_t clipsWithFile = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const JsonValue& node = *nodes[i];
      // Ids count the headings in NCC order, which is the tree's preorder.
      EXPECT_EQ(node["id"].number, static_cast<double>(i));
      // A heading that shares an earlier one's SMIL file has that heading's clips.
      const JsonValue& reader =
          node.Has("clipsAsNode") ? *nodes.at(static_cast<std::size_t>(node["clipsAsNode"].number)) : node;
      // One step must be enough: the node pointed to lists its clips itself and does not point
      // further on.
      EXPECT_FALSE(reader.Has("clipsAsNode"));
      // Shared clips are added again for each heading that points to them, so these sums count
      // clips per heading and not per SMIL file.
      lineClips += reader["clipReading"]["line"].number;
      for (const JsonValue& clip : reader["clips"].array) {
        ++clips;
        // The clips of these books are all audio, which the report shows as 3; the phrases of text
        // in a later test show 4.
        EXPECT_EQ(clip["kind"].number, 3);
        if (!clip["src"].string.empty()) ++clipsWithFile;
      }
      if (i > 0) {
        // Searching backwards from position 0 can match only at the very start, so this asks for a
        // prefix. The root is left out because it has no SMIL file.
        EXPECT_EQ(node["smilRef"].string.rfind(folder + "/", 0), 0u);
      }
    }
    EXPECT_EQ(lineClips, c.lineClips);
    EXPECT_EQ(clips, c.clips);
    EXPECT_EQ(clipsWithFile, c.clipsWithFile);
    if (c.headings > 0) {
      EXPECT_EQ((*nodes[1])["displayTitle"].string, c.firstHeading);
    }
  }
}

TEST(InspectReportTest, FieldsAndTextsOfASmallBook) {
  TempFolder book;
  // The title holds a lone 0xE9 byte, which is not valid UTF-8, while the creator is proper UTF-8.
  // Both must come out as UTF-8, so one encoding cannot be assumed for the whole file.
  book.Write("ncc.html",
             "<meta name=\"dc:title\" content=\"Caf\xE9 \\ &quot;x&quot;\"/>\r\n"
             "<meta name=\"dc:creator\" content=\"Ana\tP\xC3\xA9rez\"/>\r\n<body>\r\n"
             "<h1 class=\"title\"><a href=\"a.smil#1\">Cap&iacute;tulo &amp;lt;1&amp;gt;</a></h1>\r\n"
             "<h2><a href=\"a.smil#2\">&#233;</a></h2>\r\n</body>\r\n");
  book.Write("a.smil",
             "<seq>\r\n<audio src=\"a.mp3\" clip-begin=\"npt=0.1s\" clip-end=\"npt=3.456s\"/>\r\n"
             "<audio src=\"b.mp3\" clip-begin=\"npt=3.456s\"/>\r\n</seq>\r\n");
  JsonValue report = JsonValue::Parse(InspectBook(book.Path(), true));
  // Comparing the whole list of keys also shows that nothing extra is there: a book read from a
  // folder has no "zip" key, which the report of a zip does have.
  EXPECT_EQ(report.keyOrder,
            (std::vector<std::string>{"folder", "source", "loaded", "volumes", "unreadVolumes", "tree"}));
  EXPECT_EQ(report["tree"].keyOrder, (std::vector<std::string>{"built", "headingReading", "root"}));
  EXPECT_EQ(report["tree"]["headingReading"]["reader"].string, "line");
  const JsonValue& volume = report["volumes"].array.at(0);
  EXPECT_EQ(volume.keyOrder, (std::vector<std::string>{"nccPath", "format", "navLists", "fingerprint",
                                                       "creator", "description", "identifier", "language",
                                                       "source", "title", "type", "narrator", "pages"}));
  EXPECT_EQ(volume["format"].string, "daisy202");
  // The title is converted to UTF-8 but keeps its entities; only displayTitle, checked on the root
  // below, has them decoded.
  EXPECT_EQ(volume["title"].string, "Caf\xC3\xA9 \\ &quot;x&quot;");
  EXPECT_EQ(volume["creator"].string, "Ana\tP\xC3\xA9rez");
  // A field that the NCC does not give is still written as a string and not as null.
  EXPECT_EQ(volume["description"].type, Type::String);

  const JsonValue& root = report["tree"]["root"];
  EXPECT_EQ(root.keyOrder,
            (std::vector<std::string>{"id", "level", "kind", "title", "displayTitle", "smilRef", "children",
                                      "clips", "clipReading", "clipsCut"}));
  EXPECT_EQ(root["displayTitle"].string, "Caf\xC3\xA9 \\ \"x\"");
  EXPECT_EQ(root["kind"].number, 0);
  EXPECT_EQ(root["smilRef"].string, "");
  EXPECT_TRUE(root["clips"].array.empty());

  const JsonValue& chapter = root["children"].array.at(0);
  EXPECT_EQ(chapter["kind"].number, 1);
  EXPECT_EQ(chapter["title"].string, "Cap&iacute;tulo &amp;lt;1&amp;gt;");
  // For display, "&amp;lt;" becomes "&lt;" and then "<", so the text is in effect decoded twice,
  // while the title above keeps the entities as written.
  EXPECT_EQ(chapter["displayTitle"].string, "Cap\xC3\xADtulo <1>");
  // The part after # is dropped from a heading's smilRef. Both headings therefore name the same
  // file, and the second can point to the first for its clips.
  EXPECT_EQ(chapter["smilRef"].string, book.Path() + "/a.smil");
  const JsonValue& clips = chapter["clips"];
  ASSERT_EQ(clips.array.size(), 2u);
  // This asks for the very same double, so the writer must print enough digits for 0.1 and 3.456
  // to read back unchanged.
  EXPECT_EQ(clips.array[0]["begin"].number, 0.1);
  EXPECT_EQ(clips.array[0]["end"].number, 3.456);
  EXPECT_EQ(clips.array[1]["src"].string, "b.mp3");
  // An end that the SMIL file leaves out is reported as 0, so 0 here does not mean an empty clip.
  EXPECT_EQ(clips.array[1]["end"].number, 0);
  EXPECT_EQ(chapter["clipReading"]["reader"].string, "line");

  const JsonValue& section = chapter["children"].array.at(0);
  EXPECT_EQ(section["level"].number, 2);
  // Numeric references, which the heading decoder leaves, are decoded for display.
  EXPECT_EQ(section["title"].string, "&#233;");
  EXPECT_EQ(section["displayTitle"].string, "\xC3\xA9");
  // A SMIL file's clips are listed once, under the first heading that names it.
  EXPECT_FALSE(section.Has("clips"));
  EXPECT_EQ(section["clipsAsNode"].number, 1);
  EXPECT_FALSE(chapter["clipsCut"].boolean);

  JsonValue withoutClips = JsonValue::Parse(InspectBook(book.Path(), false));
  // Without the option the key is absent; with it, the root had an empty list. A reader of the
  // report can thus tell "not asked for" from "none".
  EXPECT_FALSE(withoutClips["tree"]["root"].Has("clips"));
}

// Each clip's text link and the start of its text: cut at 60 characters, not bytes.
TEST(InspectReportTest, TextsOfTheClips) {
  TempFolder book;
  book.Write("ncc.html", "<body>\r\n<h1><a href=\"a.smil#1\">Uno</a></h1>\r\n</body>\r\n");
  std::string longText;
  for (int i = 0; i < 70; ++i) longText += "\xC3\xB1";
  book.Write("texto.html",
             "<html><body><h1 id=\"t1\">" + longText + "</h1><p id=\"t2\">Corto</p></body></html>");
  // Four cases in order: a text longer than the limit, a short one, a link to an id that the page
  // lacks, and a clip with no text element.
  book.Write("a.smil",
             "<seq>\r\n<par><text src=\"texto.html#t1\"/><audio src=\"a.mp3\" clip-end=\"npt=1s\"/></par>\r\n"
             "<par><text src=\"texto.html#t2\"/><audio src=\"a.mp3\" clip-begin=\"npt=1s\"/></par>\r\n"
             "<par><text src=\"texto.html#none\"/><audio src=\"b.mp3\"/></par>\r\n"
             "<par><audio src=\"c.mp3\"/></par>\r\n</seq>\r\n");
  // Asking for the texts is enough to have the clips listed, although the second argument is
  // false.
  const JsonValue report = JsonValue::Parse(InspectBook(book.Path(), false, true));
  const JsonValue& heading = report["tree"]["root"]["children"].array.at(0);
  const std::vector<JsonValue>& clips = heading["clips"].array;
  ASSERT_EQ(clips.size(), 4u);
  EXPECT_EQ(clips[0].keyOrder,
            (std::vector<std::string>{"kind", "src", "begin", "end", "text", "textStart"}));
  EXPECT_EQ(clips[0]["text"].string, "texto.html#t1");
  // Each letter takes two bytes, so 60 characters are the first 120 of the 140 bytes; a cut at 60
  // bytes would leave only 30 letters.
  EXPECT_EQ(clips[0]["textStart"].string, longText.substr(0, 120));
  EXPECT_EQ(clips[1]["textStart"].string, "Corto");
  EXPECT_EQ(clips[2]["text"].string, "texto.html#none");
  // Null means that no text was found. The link is still shown above, which sets this case apart
  // from the last clip, whose link is empty.
  EXPECT_EQ(clips[2]["textStart"].type, Type::Null);
  EXPECT_EQ(clips[3]["text"].string, "");
  EXPECT_EQ(clips[3]["textStart"].type, Type::Null);

  // Without the option the clips say nothing of their texts.
  const JsonValue plain = JsonValue::Parse(InspectBook(book.Path(), true));
  EXPECT_FALSE(plain["tree"]["root"]["children"].array.at(0)["clips"].array.at(0).Has("text"));
}

// A heading without audio lists its text clips: their kind, the bytes of the element's
// text each speaks and how that phrase begins.
TEST(InspectReportTest, TextClipsOfAHeadingWithoutAudio) {
  TempFolder book;
  book.Write("ncc.html", "<body>\r\n<h1><a href=\"a.smil#1\">Uno</a></h1>\r\n</body>\r\n");
  book.Write("texto.html", "<html><body><h1 id=\"t1\">Uno</h1><p id=\"t2\">Una. Otra.</p></body></html>");
  book.Write("a.smil",
             "<seq dur=\"0s\">\r\n<par><text src=\"texto.html#t1\"/></par>\r\n"
             "<par><text src=\"texto.html#t2\"/></par>\r\n</seq>\r\n");
  const JsonValue report = JsonValue::Parse(InspectBook(book.Path(), false, true));
  const std::vector<JsonValue>& clips = report["tree"]["root"]["children"].array.at(0)["clips"].array;
  // Two text elements give three clips, because the paragraph is split into "Una." at bytes 0 to 4
  // and "Otra." at bytes 5 to 10. The end is one past the last byte, and the space at byte 4
  // belongs to neither.
  ASSERT_EQ(clips.size(), 3u);
  // The byte range appears here and not in the audio clips of the test before, so code that reads
  // a report must allow for its absence.
  EXPECT_EQ(clips[0].keyOrder, (std::vector<std::string>{"kind", "src", "begin", "end", "textBegin",
                                                         "textEnd", "text", "textStart"}));
  // The range 0 to 0 goes with the heading "Uno", which is spoken as one phrase, so it must not be
  // taken for an empty text.
  struct Expected {
    double begin;
    double end;
    const char* start;
  } expected[] = {{0, 0, "Uno"}, {0, 4, "Una."}, {5, 10, "Otra."}};
  for (std::size_t i = 0; i < clips.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(clips[i]["kind"].number, 4);
    EXPECT_EQ(clips[i]["src"].string, "");
    EXPECT_EQ(clips[i]["begin"].number, 0);
    // These phrases have 3, 4 and 5 bytes and all end at 0.5, so the figure does not follow the
    // length of the text.
    EXPECT_EQ(clips[i]["end"].number, 0.5);
    EXPECT_EQ(clips[i]["textBegin"].number, expected[i].begin);
    EXPECT_EQ(clips[i]["textEnd"].number, expected[i].end);
    EXPECT_EQ(clips[i]["textStart"].string, expected[i].start);
  }
}

TEST(InspectReportTest, PagesOfAVolume) {
  TempFolder book;
  book.Write("ncc.html",
             "<body>\r\n<h1><a href=\"a.smil#1\">Uno</a></h1>\r\n"
             "<span class=\"page-front\"><a href=\"a.smil#p&#49;\">x&iacute;&#105;</a></span>\r\n"
             "<span class=\"page-special\"><a href=\"../b.smil#p2\">A-2</a></span>\r\n"
             "<span class=\"page-normal\"><a href=\"a.smil#p3\">3</a></span>\r\n</body>\r\n");
  // The pages are copied out, because the parsed report is a temporary that is gone at the end of
  // this statement and a reference into it would dangle.
  const JsonValue pages = JsonValue::Parse(InspectBook(book.Path(), false))["volumes"].array.at(0)["pages"];
  ASSERT_EQ(pages.array.size(), 3u);
  EXPECT_EQ(pages.array[0].keyOrder, (std::vector<std::string>{"label", "kind", "smilRef"}));
  // Named and numeric references are both decoded in a label: "&iacute;" gives the accented letter
  // and "&#105;" the final i.
  EXPECT_EQ(pages.array[0]["label"].string, "x\xC3\xADi");
  EXPECT_EQ(pages.array[0]["kind"].string, "front");
  // The link is decoded as well, "p&#49;" becoming "p1", and unlike a heading's smilRef it keeps
  // the part after #.
  EXPECT_EQ(pages.array[0]["smilRef"].string, book.Path() + "/a.smil#p1");
  EXPECT_EQ(pages.array[1]["kind"].string, "special");
  // A link that leaves the book's folder leads nowhere.
  EXPECT_EQ(pages.array[1]["smilRef"].string, "");
  EXPECT_EQ(pages.array[2]["kind"].string, "normal");
}

TEST(InspectReportTest, TitleElementAndNccNarratorStandInForMissingFields) {
  TempFolder book;
  book.Write("ncc.html",
             "<html><head>\r\n<title>Caf&eacute; &amp; t&#233;</title>\r\n"
             "<meta name=\"ncc:narrator\" content=\"Luis\"/>\r\n</head>\r\n<body>\r\n"
             "<h1><a href=\"a.smil#1\">Uno</a></h1>\r\n</body>\r\n");
  JsonValue report = JsonValue::Parse(InspectBook(book.Path(), false));
  const JsonValue& volume = report["volumes"].array.at(0);
  EXPECT_EQ(volume["title"].string, "Caf&eacute; &amp; t&#233;");
  EXPECT_EQ(volume["narrator"].string, "Luis");
  // The narrator does not fill in for a creator that is not given.
  EXPECT_EQ(volume["creator"].string, "");
  // The root shows the title decoded as a heading's is.
  EXPECT_EQ(report["tree"]["root"]["displayTitle"].string, "Caf\xC3\xA9 & t\xC3\xA9");
}

// A section cut at 65,535 clips is shown as cut; headings that share its SMIL file point
// to the first, so the report stays as long as the book.
TEST(InspectReportTest, ASectionCutAt65535ClipsIsShownCut) {
  TempFolder book;
  book.Write("ncc.html",
             "<body>\n<h1><a href=\"big.smil#1\">Grande</a></h1>\n<h1><a href=\"big.smil#2\">Otra</a></h1>\n"
             "<h1><a href=\"small.smil#1\">Justa</a></h1>\n</body>\n");
  std::string big = "<seq>\n";
  // One clip more than a section can number; the second file holds exactly as many as fit, to test
  // both sides of the limit.
  for (int i = 0; i < 65536; ++i) big += "<audio src=\"a.mp3\"/>\n";
  book.Write("big.smil", big + "</seq>\n");
  std::string small = "<seq>\n";
  for (int i = 0; i < 65535; ++i) small += "<audio src=\"a.mp3\"/>\n";
  book.Write("small.smil", small + "</seq>\n");
  JsonValue report = JsonValue::Parse(InspectBook(book.Path(), true));
  const std::vector<JsonValue>& headings = report["tree"]["root"]["children"].array;
  ASSERT_EQ(headings.size(), 3u);
  EXPECT_TRUE(headings[0]["clipsCut"].boolean);
  EXPECT_EQ(headings[0]["clips"].array.size(), 65535u);
  // The three headings have the ids 1, 2 and 3, so node 1 is the first of them, at index 0 here.
  EXPECT_EQ(headings[1]["clipsAsNode"].number, 1);
  // The mark goes with the list, so a heading that only points to another does not repeat it.
  EXPECT_FALSE(headings[1].Has("clipsCut"));
  // This list is as long as the one that was cut. The count alone cannot tell the two apart, which
  // is why the mark exists.
  EXPECT_FALSE(headings[2]["clipsCut"].boolean);
  EXPECT_EQ(headings[2]["clips"].array.size(), 65535u);
}

// The inspector reads an NCC.HTML given by name alone, as the player does, and names the
// volumes a library could not read.
TEST(InspectReportTest, AnNccGivenByNameAndUnreadVolumes) {
  TempFolder book;
  book.Write("ncc.html", "<meta name=\"dc:title\" content=\"Al lado\"/>\n<body>\n</body>\n");
  book.Write("uno/ncc.html", "<meta name=\"dc:title\" content=\"Tomo\"/>\n<body>\n</body>\n");
  // The first link leads to a volume, the second leaves the folder, and the third names a folder
  // that does not exist and has a byte that is not UTF-8.
  book.Write("DISCINFO.HTML",
             "<body>\n<a href=\"uno/ncc.html\">1</a>\n<a href=\"../fuera/ncc.html\">2</a>\n"
             "<a href=\"vol\xE9/ncc.html\">3</a>\n</body>\n");
  // The folder has both a list of volumes and an NCC of its own. Asked for by folder, the list
  // wins and the title is "Tomo".
  JsonValue library = JsonValue::Parse(InspectBook(book.Path(), false));
  EXPECT_EQ(library["volumes"].array.at(0)["title"].string, "Tomo");
  ASSERT_EQ(library["unreadVolumes"].array.size(), 2u);
  EXPECT_EQ(library["unreadVolumes"].array[0].string, "../fuera/ncc.html");
  // Shown as display text, like every text of the report.
  EXPECT_EQ(library["unreadVolumes"].array[1].string, "vol\xC3\xA9/ncc.html");

  // Named directly, the NCC beside the list is opened as a single book: the title is now "Al lado"
  // and the links of DISCINFO.HTML give no unread volumes.
  JsonValue alone = JsonValue::Parse(InspectBook(book.Path() + "/ncc.html", false));
  EXPECT_TRUE(alone["loaded"].boolean);
  EXPECT_EQ(alone["folder"].string, book.Path() + "/");
  EXPECT_EQ(alone["volumes"].array.at(0)["title"].string, "Al lado");
  EXPECT_TRUE(alone["unreadVolumes"].array.empty());
}

// The zip's report is its folder's, but for where the book lies.
TEST(InspectReportTest, AZipIsInspectedAsTheFolderItHolds) {
  TempFolder work;
  const std::string cache = work.Path() + "/cache";
  // The zip's book is reported from under the cache folder, so that folder is moved into the
  // temporary one to leave the user's own cache alone. The variable belongs to the whole process
  // and is therefore removed at the end.
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  work.Write("libro/ncc.html",
             "<meta name=\"dc:title\" content=\"Zip\"/>\r\n<body>\r\n"
             "<h1><a href=\"a.smil#1\">Uno</a></h1>\r\n</body>\r\n");
  work.Write("libro/a.smil",
             "<seq>\r\n<audio src=\"a.mp3\" clip-begin=\"npt=0s\" clip-end=\"npt=1s\"/>\r\n</seq>\r\n");
  // The entries are stored under "Libro/", so the book lies one level below the top of the zip and
  // the reported folder must end in that name.
  ASSERT_TRUE(WriteZip(work.Path() + "/libro.zip", EntriesOfFolder(work.Path() + "/libro", "Libro/")));
  ASSERT_TRUE(WriteZip(work.Path() + "/sin libro.zip", {{"leeme.txt", "hola"}}));

  JsonValue fromFolder = JsonValue::Parse(InspectBook(work.Path() + "/libro", true));
  JsonValue fromZip = JsonValue::Parse(InspectBook(work.Path() + "/libro.zip", true));
  EXPECT_EQ(fromFolder["source"].string, "folder");
  EXPECT_EQ(fromZip["source"].string, "zip");
  EXPECT_EQ(fromZip["zip"].string, "opened");
  EXPECT_TRUE(fromZip["folder"].string.starts_with(cache + "/parlavoz/zip-")) << fromZip["folder"].string;
  EXPECT_TRUE(fromZip["folder"].string.ends_with("/Libro/")) << fromZip["folder"].string;
  const JsonValue& volume = fromZip["volumes"].array.at(0);
  EXPECT_EQ(volume["title"].string, "Zip");
  // The same NCC bytes give the same fingerprint wherever the book lies.
  EXPECT_EQ(volume["fingerprint"].number, fromFolder["volumes"].array.at(0)["fingerprint"].number);
  EXPECT_EQ(Nodes(fromZip).size(), Nodes(fromFolder).size());

  JsonValue noBook = JsonValue::Parse(InspectBook(work.Path() + "/sin libro.zip", false));
  EXPECT_EQ(noBook["zip"].string, "no book");
  EXPECT_FALSE(noBook["loaded"].boolean);
  // When the zip holds no book, the report names the path that was asked for, without a slash at
  // the end, and not a folder of the cache.
  EXPECT_EQ(noBook["folder"].string, work.Path() + "/sin libro.zip");
  unsetenv("XDG_CACHE_HOME");
}

TEST(JsonWriterTest, UnsignedNumbersKeepEveryDigit) {
  JsonWriter json;
  json.BeginArray();
  // This is 2^64 - 1, the largest value of the type; passed through a double it would come out as
  // 2^64.
  json.Number(std::uint64_t{18446744073709551615u});
  json.Number(std::uint64_t{9007199254740993u});  // the first integer a double cannot hold
  json.Number(std::uint64_t{0});
  json.EndArray();
  // The raw text is compared because a parsed number is a double, which would turn
  // 9007199254740993 into 9007199254740992.
  EXPECT_EQ(json.Text(), "[18446744073709551615,9007199254740993,0]");
}

TEST(InspectReportTest, NothingLoadedGivesANullTree) {
  TempFolder book;
  // The comparison is byte for byte, so it also fixes the key order and the slash added to a path
  // that does not exist.
  EXPECT_EQ(
      InspectBook(book.Path() + "/missing", false),
      R"({"folder":")" + book.Path() +
          R"(/missing/","source":"folder","loaded":false,"volumes":[],"unreadVolumes":[],"tree":null})");

  // A library without volumes and no NCC.HTML beside it.
  book.Write("DISCINFO.HTML", "<body>\n</body>\n");
  JsonValue empty = JsonValue::Parse(InspectBook(book.Path(), false));
  EXPECT_FALSE(empty["loaded"].boolean);
  EXPECT_EQ(empty["tree"].type, Type::Null);

  book.Write("ncc.html", "<html><head></head></html>\n");
  book.Write("DISCINFO.HTML", "<body>\n<a href=\"ncc.html\">1</a>\n<a href=\"none.html\">2</a>\n</body>\n");
  JsonValue partial = JsonValue::Parse(InspectBook(book.Path(), false));
  // One volume that can be read is enough for the library to count as loaded; the broken link is
  // only listed.
  EXPECT_TRUE(partial["loaded"].boolean);
  EXPECT_EQ(partial["volumes"].array.size(), 1u);
  ASSERT_EQ(partial["unreadVolumes"].array.size(), 1u);
  EXPECT_EQ(partial["unreadVolumes"].array[0].string, "none.html");

  book.Write("DISCINFO.HTML", "<body>\n<a href=\"ncc.html\">1</a>\n</body>\n");
  JsonValue noBody = JsonValue::Parse(InspectBook(book.Path(), false));
  // An NCC without a body gives built 0 but still a root without children, unlike the null tree of
  // a book that did not load.
  EXPECT_EQ(noBody["tree"]["built"].number, 0);
  EXPECT_TRUE(noBody["tree"]["root"]["children"].array.empty());
}

TEST(InspectProgramTest, ExitStatusAndOutput) {
  TempFolder book;
  book.Write("NCC.HTML", "<body>\n<h1><a href=\"a.smil#1\">Uno</a></h1>\n</body>\n");
  // A book that is not there still ends with status 0, because the report itself says that nothing
  // was loaded. Status 2 is for wrong arguments, such as no path, two paths or an unknown option,
  // and then standard output stays empty.
  struct Case {
    std::string arguments;
    int status;
    bool printsReport;
  } cases[] = {
      {"'" + book.Path() + "'", 0, true},
      {"--clips '" + book.Path() + "'", 0, true},
      {"--text '" + book.Path() + "'", 0, true},
      {"--clips --text '" + book.Path() + "'", 0, true},
      {"-- '" + book.Path() + "'", 0, true},
      {"'" + book.Path() + "/none'", 0, true},
      {"", 2, false},
      {"--clips", 2, false},
      {"--text", 2, false},
      {"--help", 2, false},
      {"a b", 2, false},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(RunInspector(c.arguments, output), c.status) << c.arguments;
    if (c.printsReport) {
      // It is enough here that the output parses, since the other tests look at the fields of the
      // report.
      EXPECT_NO_THROW(JsonValue::Parse(output)) << c.arguments;
    } else {
      EXPECT_EQ(output, "") << c.arguments;
    }
  }
}

}  // namespace
