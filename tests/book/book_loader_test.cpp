/*
 * Checks how a book folder becomes the current volume list: which file is opened, how titles and
 * fingerprints are derived, and what remains after a bad library or a failed load. The tests write
 * NCC and discinfo files into a temporary folder, call LoadBook or LoadNccBook, then inspect the
 * returned list and the global CurrentVolumeList. Some go on to BuildSectionTree, which gives a
 * loaded volume's bare root its children. A list replaced by a later load stays readable until
 * ReleaseSupersededBooks, and several tests compare two loads on the strength of that.
 */
#include "book/book_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "book/reading_choice.h"
#include "book/section_tree.h"
#include "book_text.h"
#include "logging/log.h"
#include "temp_folder.h"

namespace {

// The title goes in twice, as dc:title and as the heading's link text, so a volume has both a
// title and a section for its tree. Lines end in CR LF, and extraMeta has to bring its own line
// ends. Tests that compare fingerprints hash this same string, so editing the template changes
// both sides alike.
std::string Ncc(const std::string& title, const std::string& extraMeta = "") {
  return "<html><head>\r\n<meta name=\"dc:title\" content=\"" + title + "\" />\r\n" + extraMeta +
         "</head>\r\n<body>\r\n<h1><a href=\"a.smil#t\">" + title + "</a></h1>\r\n</body></html>\r\n";
}

// The loader keeps its current and superseded lists in global state, which would otherwise carry
// over from one test to the next. TearDown runs before the fixture's members are destroyed, so the
// lists are let go while the folder object still exists.
class BookLoaderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    UnloadBook();
    ReleaseSupersededBooks();
  }
  TempFolder book;
};

TEST_F(BookLoaderTest, FolderGetsExactlyOneTrailingSlash) {
  book.Write("NCC.HTML", Ncc("Uno"));
  VolumeList* plain = LoadBook(book.Path());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->folder, book.Path() + "/");
  // Loading the same folder again replaces the current list, and a slash that is already there is
  // not doubled.
  VolumeList* slashed = LoadBook(book.Path() + "/");
  ASSERT_NE(slashed, nullptr);
  EXPECT_EQ(slashed->folder, book.Path() + "/");
  EXPECT_EQ(CurrentVolumeList, slashed);
}

TEST_F(BookLoaderTest, SingleBookInLowerCaseKeepsTheComposedNccPath) {
  // The file on disk is lower case while the loader composes NCC.HTML, so the load passes only if
  // names are matched without regard to case. The mixed-case DC:Language name must match as well,
  // and the single byte E9 must come through unconverted.
  book.Write("ncc.html", Ncc("Mi libro",
                             "<meta name=\"dc:creator\" content=\"Ana P\xE9rez\" />\r\n"
                             "<meta name=\"ncc:narrator\" content=\"Luis\" />\r\n"
                             "<meta name=\"DC:Language\" content=\"es\" />\r\n"));
  VolumeList* list = LoadBook(book.Path());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 1);
  BookVolume* volume = list->head;
  // The path keeps the composed spelling, not the one found on disk. The fingerprint check further
  // down uses the real name to show that this very file was read.
  EXPECT_EQ(volume->nccPath, book.Path() + "/NCC.HTML");
  EXPECT_STREQ(volume->title, "Mi libro");
  EXPECT_STREQ(volume->creator, "Ana P\xE9rez");
  EXPECT_STREQ(volume->narrator, "Luis");
  EXPECT_STREQ(volume->language, "es");
  // Metadata that is absent gives an empty string, not a null pointer, so readers of the record
  // need no null check.
  EXPECT_STREQ(volume->description, "");
  EXPECT_STREQ(volume->root->title, "Mi libro");
  EXPECT_EQ(volume->root->id, 0u);
  EXPECT_EQ(volume->root->kind, SectionKindRoot);
  EXPECT_TRUE(volume->root->smilRef.empty());
  // Loading fills in the root's title, id and kind but adds no sections; those come from
  // BuildSectionTree.
  EXPECT_EQ(volume->root->FirstChild(), nullptr);
  EXPECT_EQ(volume->fingerprint, BookFingerprint(book.Path() + "/ncc.html"));
  EXPECT_NE(volume->fingerprint, 0u);
  EXPECT_EQ(volume->legacyFingerprint, LegacyBookFingerprint(book.Path() + "/ncc.html"));
}

// Each head is read under a body the line reader reads and under one whose headings span
// several lines, which only the tolerant reading reads: the volume's texts come from the
// head either way.
TEST_F(BookLoaderTest, TitleAndNarratorFallBackToTheHeadThenTheFolder) {
  const std::string longTitle(600, 't');
  std::string cjkTitle;
  for (int i = 0; i < 200; ++i) cjkTitle += "\xE8\xAA\x9E";  // 語
  // The expected title follows an order: a dc:title that is not blank, then a title element inside
  // the head, then the folder's name. With a blank dc:title beside "Del elemento", for example,
  // the element wins. An empty creator or narrator means the volume must hold an empty string.
  struct Case {
    const char* name;
    std::string head;
    std::string title;  // empty: the book folder's name
    const char* creator;
    const char* narrator;
  } cases[] = {
      {"dc:title wins over the title element",
       "<title>Otro</title>\n<meta name=\"dc:title\" content=\"Mi libro\" />\n"
       "<meta name=\"dc:creator\" content=\"Ana\" />\n",
       "Mi libro", "Ana", ""},
      {"blank dc:title", "<title>Del elemento</title>\n<meta name=\"dc:title\" content=\" \t\" />\n",
       "Del elemento", "", ""},
      {"no dc:title: the title element, blanks collapsed, entities kept",
       "<TITLE lang=\"es\">\n  Caf&eacute;\n\t y  <b>m\xC3\xA1s</b>\n</TITLE>\n", "Caf&eacute; y m\xC3\xA1s",
       "", ""},
      {"dc:title over two lines counts as none",
       "<title>Del elemento</title>\n<meta name=\"dc:title\"\n content=\"Perdido\" />\n", "Del elemento", "",
       ""},
      {"no title at all", "<meta name=\"dc:creator\" content=\"Ana\" />\n", "", "Ana", ""},
      {"an empty title element", "<title> </title>\n", "", "", ""},
      {"a title element after the head is none", "</head><title>Tarde</title>\n", "", "", ""},
      {"a long title element is kept whole", "<title>" + longTitle + "</title>\n", longTitle, "", ""},
      {"a dc:title of 600 bytes of CJK text is kept whole, its line read whole",
       "<meta name=\"dc:title\" content=\"" + cjkTitle + "\" />\n", cjkTitle, "", ""},
      {"dc:narrator", "<meta name=\"dc:narrator\" content=\"Eva\" />\n", "", "", "Eva"},
      {"ncc:narrator", "<meta name=\"ncc:narrator\" content=\"Luis\" />\n", "", "", "Luis"},
      {"both narrators: dc:narrator wins",
       "<meta name=\"ncc:narrator\" content=\"Luis\" />\n<meta name=\"dc:narrator\" content=\"Eva\" />\n", "",
       "", "Eva"},
      {"blank dc:narrator",
       "<meta name=\"dc:narrator\" content=\"\" />\n<meta name=\"ncc:narrator\" content=\"Luis\" />\n", "",
       "", "Luis"},
  };
  // Pairs a body with the reader it must lead to, so a case fails if its body stops exercising the
  // reading it is there for.
  const struct Body {
    const char* name;
    const char* text;
    BookReader reader;
  } bodies[] = {
      {"line", "<body>\n<h1><a href=\"a.smil#1\">Uno</a></h1>\n</body>\n", BookReader::Line},
      {"tolerant", "<body>\n<h1>\n  <a href=\"a.smil#1\">Uno</a>\n</h1>\n</body>\n", BookReader::Tolerant},
  };
  const std::string folderName = std::filesystem::path(book.Path()).filename().string();
  for (const Case& c : cases) {
    for (const Body& body : bodies) {
      SCOPED_TRACE(std::string(c.name) + ", " + body.name);
      // Each round overwrites the same ncc.html, so the next LoadBook has to read the file afresh;
      // a result kept from the round before would show the wrong title.
      const std::string nccPath = book.Write("ncc.html", "<html><head>\n" + c.head + "</head>\n" + body.text);
      VolumeList* list = LoadBook(book.Path());
      ASSERT_NE(list, nullptr);
      BookVolume* volume = list->head;
      const std::string title = c.title.empty() ? folderName : c.title;
      EXPECT_EQ(volume->title, title);
      EXPECT_STREQ(volume->creator, c.creator);
      EXPECT_STREQ(volume->narrator, c.narrator);
      EXPECT_EQ(volume->fingerprint, BookFingerprint(nccPath));
      ReadingChoice choice;
      // Building the tree must not disturb the root's title, which is compared again below. This
      // matters most where the title came from the folder, since the NCC holds no such text.
      ASSERT_EQ(BuildSectionTree(volume, nullptr, &choice), 1);
      EXPECT_EQ(choice.reader, body.reader);
      ASSERT_NE(volume->root->FirstChild(), nullptr);
      EXPECT_EQ(std::string_view(volume->root->title), title);
    }
  }
}

TEST_F(BookLoaderTest, FolderNameTitleLeavesTheFingerprintAlone) {
  // The head has no title, so each volume is named after its folder while the bytes of the two
  // files stay identical.
  const std::string ncc = "<html><head></head>\n<body>\n<h1><a href=\"a.smil#1\">Uno</a></h1>\n</body>\n";
  book.Write("Primero/ncc.html", ncc);
  book.Write("Segundo/ncc.html", ncc);
  VolumeList* first = LoadBook(book.Path() + "/Primero/");
  ASSERT_NE(first, nullptr);
  // This path has no trailing slash while the first one has; the folder name must come out right
  // from both. The first list is superseded here but is still read below, as nothing has been
  // released yet.
  VolumeList* second = LoadBook(book.Path() + "/Segundo");
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(first->head->title, "Primero");
  EXPECT_STREQ(second->head->title, "Segundo");
  EXPECT_EQ(first->head->fingerprint, second->head->fingerprint);
  // The fingerprint is a hash of the NCC's bytes alone; neither the path nor the title made from
  // it enters in.
  EXPECT_EQ(first->head->fingerprint, ReferenceFnv1a64(ncc));
  EXPECT_EQ(first->head->fingerprint, BookFingerprint(book.Path() + "/Primero/ncc.html"));
  EXPECT_EQ(first->head->legacyFingerprint, second->head->legacyFingerprint);
  EXPECT_EQ(first->head->legacyFingerprint, LegacyBookFingerprint(book.Path() + "/Primero/ncc.html"));
}

// Two volumes whose NCCs hold the same bytes in another order once shared one byte sum,
// and so one listener's place, bookmarks, speed and volume.
TEST_F(BookLoaderTest, ReorderedBytesGetAnotherFingerprint) {
  // The legacy sum adds each byte XORed with 0xA001, so order is lost: '1' gives 41008 and '2'
  // gives 41011, and "12" and "21" both add 82019. FNV-1a multiplies after each byte, which makes
  // position count.
  const std::string twelve = book.Write("doce/ncc.html", Ncc("Historia, tomo 12"));
  const std::string twentyOne = book.Write("veintiuno/ncc.html", Ncc("Historia, tomo 21"));
  VolumeList* first = LoadBook(book.Path() + "/doce");
  ASSERT_NE(first, nullptr);
  VolumeList* second = LoadBook(book.Path() + "/veintiuno");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->head->legacyFingerprint, second->head->legacyFingerprint);
  EXPECT_EQ(LegacyBookFingerprint(twelve), LegacyBookFingerprint(twentyOne));
  EXPECT_NE(first->head->fingerprint, second->head->fingerprint);
  EXPECT_EQ(first->head->fingerprint, ReferenceFnv1a64(Ncc("Historia, tomo 12")));
  EXPECT_EQ(second->head->fingerprint, ReferenceFnv1a64(Ncc("Historia, tomo 21")));
}

TEST_F(BookLoaderTest, LibraryListsItsVolumesInOrder) {
  // The links differ from the disk on purpose: "./vol1" stands for the folder Vol1, and the second
  // link uses a backslash and another case. The NCC.HTML beside the library must be passed over,
  // since its volumes can be read.
  book.Write(
      "discinfo.html",
      "<html><body>\n<a href=\"./vol1/ncc.html\">Uno</a>\n<a href=\"vol2\\NCC.html\">Dos</a>\n</body>\n");
  book.Write("NCC.HTML", Ncc("ignored"));
  book.Write("Vol1/NCC.HTML", Ncc("Primero"));
  book.Write("vol2/ncc.html", Ncc("Segundo"));
  VolumeList* list = LoadBook(book.Path());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 2);
  // The path keeps the link's spelling after the leading "./" is dropped and backslashes become
  // slashes, so it can differ in case from the name on disk.
  EXPECT_EQ(list->head->nccPath, book.Path() + "/vol1/ncc.html");
  EXPECT_EQ(list->head->next->nccPath, book.Path() + "/vol2/NCC.html");
  EXPECT_STREQ(list->head->title, "Primero");
  EXPECT_STREQ(list->head->next->title, "Segundo");
  EXPECT_EQ(list->head->next->prev, list->head);
}

// Follows the next pointers from the head, so the result also shows the order of the volumes.
std::vector<std::string> Titles(const VolumeList& list) {
  std::vector<std::string> titles;
  for (const BookVolume* volume = list.head; volume; volume = volume->next)
    titles.emplace_back(volume->title);
  return titles;
}

// Bad libraries beside two good volumes and an NCC.HTML: each opens with the volumes that
// can be read, names the others, and falls back to the NCC.HTML when none can be read.
TEST_F(BookLoaderTest, BadLibrariesGiveTheVolumesThatCanBeRead) {
  const std::string outside = std::filesystem::path(book.Path()).filename().string();
  // titles holds what must load, in list order, and "beside" there means the fallback to the
  // NCC.HTML. unread holds the links passed over, spelled as the library wrote them, including
  // those of a nested library.
  struct Case {
    const char* name;
    std::string discinfo;
    std::vector<std::string> titles;
    std::vector<std::string> unread;
  } cases[] = {
      {"empty line in body", "<body>\n<a href=\"vol1/ncc.html\">Uno</a>\n\n</body>\n", {"Primero"}, {}},
      {"missing volume",
       "<body>\n<a href=\"vol1/ncc.html\">1</a>\n<a href=\"vol9/ncc.html\">X</a>\n</body>\n",
       {"Primero"},
       {"vol9/ncc.html"}},
      {"all volumes missing",
       "<body>\n<a href=\"vol8/ncc.html\">1</a>\n<a href=\"vol9/ncc.html\">2</a>\n</body>\n",
       {"beside"},
       {"vol8/ncc.html", "vol9/ncc.html"}},
      {"link to a folder", "<body>\n<a href=\"vol1\">Uno</a>\n</body>\n", {"beside"}, {"vol1"}},
      {"a FIFO",
       "<body>\n<a href=\"fifo.html\">F</a>\n<a href=\"vol2/ncc.html\">2</a>\n</body>\n",
       {"Segundo"},
       {"fifo.html"}},
      {"lists itself",
       "<body>\n<a href=\"vol1/ncc.html\">1</a>\n<a href=\"./discinfo.html\">L</a>\n</body>\n",
       {"Primero"},
       {"./discinfo.html"}},
      {"a library that lists a library that loops",
       "<body>\n<a href=\"sub/DISCINFO.HTML\">S</a>\n<a href=\"vol1/ncc.html\">1</a>\n</body>\n",
       {"Segundo", "Primero"},
       {"../DISCINFO.HTML", "discinfo.html"}},
      {"climbs out and back in",
       "<body>\n<a href=\"../" + outside +
           "/vol1/ncc.html\">1</a>\n<a href=\"vol2/../vol1/ncc.html\">2</a>\n</body>\n",
       {"Primero"},
       {"../" + outside + "/vol1/ncc.html"}},
      {"absolute path and URIs",
       "<body>\n<a href=\"" + book.Path() + "/vol1/ncc.html\">1</a>\n<a href=\"file://" + book.Path() +
           "/vol1/ncc.html\">2</a>\n<a href=\"http://example.org/ncc.html\">3</a>\n<a "
           "href=\"C:\\vol1\\ncc.html\">4</a>\n"
           "<a href=\"vol2\\ncc.html\">5</a>\n</body>\n",
       {"Segundo"},
       {book.Path() + "/vol1/ncc.html", "file://" + book.Path() + "/vol1/ncc.html",
        "http://example.org/ncc.html", "C:\\vol1\\ncc.html"}},
      {"body with attributes",
       "<body bgcolor=\"white\">\n<a href=\"vol1/ncc.html\">Uno</a>\n</body>\n",
       {"beside"},
       {}},
      {"no body", "<a href=\"vol1/ncc.html\">Uno</a>\n", {"beside"}, {}},
      {"empty file", "", {"beside"}, {}},
      {"garbage", std::string("\x00\xFF<<body\x01>\n\xFE", 11), {"beside"}, {}},
      {"no volume links", "<body>\n<p>Nada</p>\n</body>\n", {"beside"}, {}},
  };
  // These files stay the same for all cases; the top DISCINFO.HTML is the one rewritten each time.
  // The title "beside" can come only from the NCC next to it, which is how a fallback is
  // recognised.
  book.Write("vol1/ncc.html", Ncc("Primero"));
  book.Write("vol2/ncc.html", Ncc("Segundo"));
  book.Write("ncc.html", Ncc("beside"));
  // A nested library: its links start from its own folder, and the one back to the top
  // library closes a loop.
  book.Write("sub/discinfo.html",
             "<body>\n<a href=\"../vol2/ncc.html\">2</a>\n<a href=\"../DISCINFO.HTML\">L</a>\n"
             "<a href=\"discinfo.html\">L</a>\n</body>\n");
  // A plain blocking open of a FIFO for reading waits until a writer appears, and none ever does
  // here. The loader must pass it over without waiting, or the test would hang.
  ASSERT_EQ(mkfifo((book.Path() + "/fifo.html").c_str(), 0600), 0);
  std::vector<std::string> warnings;
  // Other areas may log during a load, and counting their messages would upset the totals below.
  // The text is copied into a string because the view is promised only for the call.
  SetLogHandler([&warnings](LogArea area, std::string_view text) {
    if (area == LogArea::Book) warnings.emplace_back(text);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    warnings.clear();
    book.Write("DISCINFO.HTML", c.discinfo);
    VolumeList* list = LoadBook(book.Path());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Titles(*list), c.titles);
    const std::vector<std::string>& unread = c.unread;
    EXPECT_EQ(list->unreadVolumes, unread);
    // One warning names each volume passed over; a fallback says why.
    std::size_t named = 0;
    for (const std::string& link : unread) {
      // The words around the link make the match whole: "volume discinfo.html of" is not found in
      // a warning about "../DISCINFO.HTML", although the two names differ only by prefix and case.
      named += std::count_if(warnings.begin(), warnings.end(), [&](const std::string& w) {
        return w.find("volume " + link + " of") != std::string::npos;
      });
    }
    EXPECT_EQ(named, unread.size());
    if (c.titles == std::vector<std::string>{"beside"}) {
      // A fallback adds one warning to those for the volumes: with vol8 and vol9 both missing,
      // three are expected, and an empty discinfo gives just one.
      EXPECT_EQ(warnings.size(), unread.size() + 1);
    }
  }
  SetLogHandler(nullptr);
}

TEST_F(BookLoaderTest, LibraryWithoutAnyVolumeOrNccBesideFails) {
  book.Write("vol1/ncc.html", Ncc("Primero"));
  // Three ways to end with no volume: a body without links, a link to a missing file, and text
  // with no body. With no NCC.HTML in the folder there is nothing to fall back to.
  for (const char* discinfo :
       {"<body>\n</body>\n", "<body>\n<a href=\"vol9/ncc.html\">9</a>\n</body>\n", "x"}) {
    SCOPED_TRACE(discinfo);
    book.Write("DISCINFO.HTML", discinfo);
    EXPECT_EQ(LoadBook(book.Path()), nullptr);
    // A failed load returns null yet leaves an empty list as the current one, so code that looks
    // at CurrentVolumeList must check its count as well as the pointer.
    ASSERT_NE(CurrentVolumeList, nullptr);
    EXPECT_EQ(CurrentVolumeList->count, 0);
  }
}

// Only the first volume, the one shown, keeps its NCC's bytes for the tree.
TEST_F(BookLoaderTest, OnlyTheFirstVolumeKeepsItsNcc) {
  std::string discinfo = "<body>\n";
  for (int i = 0; i < 3; ++i) {
    book.Write("v" + std::to_string(i) + "/ncc.html", Ncc("Tomo " + std::to_string(i)));
    discinfo += "<a href=\"v" + std::to_string(i) + "/ncc.html\">t</a>\n";
  }
  book.Write("discinfo.html", discinfo + "</body>\n");
  VolumeList* list = LoadBook(book.Path());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 3);
  EXPECT_TRUE(list->head->nccBytes.has_value());
  EXPECT_FALSE(list->head->next->nccBytes.has_value());
  EXPECT_EQ(list->tail, list->head->next->next);
  // bookFolder is the folder given to LoadBook, not the volume's own subfolder v2.
  EXPECT_EQ(list->tail->bookFolder, book.Path() + "/");
  // A later volume's tree reads its NCC again.
  EXPECT_EQ(BuildSectionTree(list->tail, nullptr), 1);
  EXPECT_NE(list->tail->root->FirstChild(), nullptr);
}

// An NCC.HTML given by name is read alone, whatever library lies beside it.
TEST_F(BookLoaderTest, AnNccGivenByNameLoadsAlone) {
  book.Write("DISCINFO.HTML", "<body>\n<a href=\"vol1/ncc.html\">1</a>\n</body>\n");
  book.Write("vol1/ncc.html", Ncc("Primero"));
  book.Write("ncc.html", Ncc("beside"));
  // The name is matched without regard to case here too, as the file on disk is ncc.html.
  VolumeList* list = LoadNccBook(book.Path() + "/NCC.HTML");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->folder, book.Path() + "/");
  EXPECT_EQ(Titles(*list), std::vector<std::string>{"beside"});
  EXPECT_EQ(list->head->nccPath, book.Path() + "/NCC.HTML");
  // A missing file and a path that names a folder both fail; neither leads to a search for an NCC
  // inside.
  EXPECT_EQ(LoadNccBook(book.Path() + "/vol2/ncc.html"), nullptr);
  EXPECT_EQ(LoadNccBook(book.Path() + "/vol1"), nullptr);
}

TEST_F(BookLoaderTest, FailedLoadLeavesAnEmptyCurrentList) {
  EXPECT_EQ(LoadBook(book.Path()), nullptr);
  ASSERT_NE(CurrentVolumeList, nullptr);
  EXPECT_EQ(CurrentVolumeList->count, 0);
  // A single name of 4000 bytes exceeds the usual limit of 255 for one path component, so this
  // fails at the system's lookup rather than for want of an NCC.
  EXPECT_EQ(LoadBook(book.Path() + "/" + std::string(4000, 'f')), nullptr);
  EXPECT_EQ(LoadBook(""), nullptr);
}

TEST_F(BookLoaderTest, FolderOf4000BytesLoadsAndLongerOnesFailCleanly) {
  std::string deep;
  // Sixteen components of 249 letters plus a slash make 4000 bytes. Each component stays under the
  // usual 255-byte name limit, so the length of the whole path is what gets tested.
  for (int i = 0; i < 16; ++i) deep += std::string(249, static_cast<char>('a' + i)) + "/";
  book.Write(deep + "ncc.html", Ncc("Hondo"));
  const std::string folder = book.Path() + "/" + deep;
  ASSERT_GE(folder.size(), 4000u);
  VolumeList* list = LoadBook(folder);
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->head->title, "Hondo");
  EXPECT_EQ(list->head->nccPath, folder + "NCC.HTML");
  // Past the system's path limit nothing can be opened; the load fails without harm.
  EXPECT_EQ(LoadBook(folder + std::string(200, 'x')), nullptr);
}

TEST_F(BookLoaderTest, SupersededListsStayUntilReleased) {
  book.Write("NCC.HTML", Ncc("Uno"));
  VolumeList* first = LoadBook(book.Path());
  ASSERT_NE(first, nullptr);
  // This pointer into the first list is held across a failed load, as a screen still showing the
  // book would hold it.
  BookVolume* shown = first->head;
  VolumeList* failed = LoadBook(book.Path() + "/nada");
  EXPECT_EQ(failed, nullptr);
  // The earlier book is still on show after a failed load: its records stay valid.
  EXPECT_STREQ(shown->title, "Uno");
  VolumeList* second = LoadBook(book.Path());
  ASSERT_NE(second, nullptr);
  // The release must spare the current list. From here on the first list and the volume taken from
  // it are not to be touched.
  ReleaseSupersededBooks();
  EXPECT_EQ(CurrentVolumeList, second);
  EXPECT_STREQ(second->head->title, "Uno");
  EXPECT_EQ(UnloadBook(), 1);
  EXPECT_EQ(CurrentVolumeList, nullptr);
  // Unloading with nothing loaded also reports 1, so a second call does no harm.
  EXPECT_EQ(UnloadBook(), 1);
}

TEST_F(BookLoaderTest, FingerprintAndLegacySumCountEveryByte) {
  // legacy is worked out by hand from the byte sum: "abc" gives 41056 + 41059 + 41058 = 123173,
  // and CR LF adds 40972 + 40971 to make 205116. A zero byte still adds 0xA001, so reading must
  // not stop at it. The big case comes to 8211200000, which wraps once to 3916232704.
  struct Case {
    const char* name;
    std::string bytes;
    std::uint32_t legacy;
  } cases[] = {
      {"empty", "", 0},
      {"abc", "abc", 123173},
      {"abc CR LF", "abc\r\n", 205116},
      {"high bytes", "\xFF\x80", (0xFF ^ 0xA001) + (0x80 ^ 0xA001)},
      {"zero byte", std::string("a\0b", 3), ('a' ^ 0xA001) + 0xA001 + ('b' ^ 0xA001)},
      // Larger than one read block; the sum wraps modulo 2^32.
      {"big", std::string(200000, 'a'), static_cast<std::uint32_t>(200000ull * (0xA001u ^ 'a'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's name serves as the file name, so every file stays in the folder and "abc CR LF"
    // can be read again at the end.
    const std::string path = book.Write(c.name, c.bytes);
    EXPECT_EQ(BookFingerprint(path), ReferenceFnv1a64(c.bytes));
    EXPECT_EQ(LegacyBookFingerprint(path), c.legacy);
  }
  // Published FNV-1a 64 values, so that the reference cannot share a fault with the loader.
  EXPECT_EQ(BookFingerprint(book.Write("a", "a")), 0xAF63DC4C8601EC8Cull);
  EXPECT_EQ(BookFingerprint(book.Write("foobar", "foobar")), 0x85944171F73967E8ull);
  // Zero stands for a file that cannot be read. An empty file also has a legacy sum of 0, whereas
  // its FNV-1a value is the non-zero starting basis, so the fingerprint alone tells the two apart.
  EXPECT_EQ(BookFingerprint(book.Path() + "/missing"), 0u);
  EXPECT_EQ(LegacyBookFingerprint(book.Path() + "/missing"), 0u);
  TempFolder elsewhere;
  // The same bytes under another name in another folder give the same fingerprint, so a book that
  // is moved or renamed keeps its identity.
  EXPECT_EQ(BookFingerprint(elsewhere.Write("ABC", "abc\r\n")), BookFingerprint(book.Path() + "/abc CR LF"));
}

}  // namespace
