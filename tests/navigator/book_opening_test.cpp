/*
 * Exercises opening a book from its folder, a chosen file, the media roots or the stored last
 * book, and checks what the store keeps of it. A test writes a small book or library to a
 * temporary folder, seeds stored values where it needs them, opens through the navigator, and then
 * compares the navigator, the window services and the store. Seeding has to come before the
 * opening, because position, volume, speed and bookmarks are taken up while the book opens.
 * Positions are written as clip index, clip count and heading id, so "5;9;3" is clip 5 of 9 in
 * heading 3.
 */
#include <filesystem>
#include <fstream>

#include "navigator/recent_books.h"
#include "settings/registry_store.h"
#include "tests/navigator/book_fixture.h"
#include "tests/navigator/navigator_fixture.h"
#include "tests/support/book_text.h"

namespace {

using OpeningTest = NavigatorTest;

constexpr const char* kProgramKey = "Software\\Parlavoz";

// Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the key comes back
// whole. "Software\Parlavoz\123" gives "123", the form in which UltimoLibro names a book.
std::string LastPart(const std::string& key) {
  return key.substr(key.find_last_of('\\') + 1);
}

using Volumes = std::vector<std::pair<std::string, std::string>>;

// A library folder whose volumes are books of their own in subfolders.
struct LibraryFixture {
  // Writes a volume of two headings with two clips each for every link, then the index that lists
  // them in the order given. A link needs a slash, since the part before the last one becomes the
  // volume's folder.
  explicit LibraryFixture(const Volumes& volumes) {
    std::string discinfo = "<html><head><title>Biblioteca</title></head>\n<body>\n";
    for (const auto& [link, title] : volumes) {
      const std::string volumeFolder = link.substr(0, link.find_last_of('/'));
      // The file is written without a leading "./", while the index keeps the link as given. For
      // "./uno/ncc.html" the file is uno/ncc.html, and the navigator has to resolve the prefix
      // itself.
      folder.Write(link.starts_with("./") ? link.substr(2) : link,
                   BookFixture::NccText(title, {{1, "Primero"}, {1, "Segundo"}}, ""));
      folder.Write(volumeFolder + "/s1.smil", BookFixture::SmilText("tone.wav", 2, SectionAudio::Clips));
      folder.Write(volumeFolder + "/s2.smil", BookFixture::SmilText("tone.wav", 2, SectionAudio::Clips));
      BookFixture::WriteTone(folder.Path() + "/" + volumeFolder + "/tone.wav");
      discinfo += "<a href=\"" + link + "\">" + title + "</a>\n";
    }
    discinfo += "</body>\n</html>\n";
    folder.Write("DISCINFO.HTML", discinfo);
  }
  // Members are constructed before the constructor's body runs, so the body can already write
  // here. Tests also add files to it or replace the index.
  TempFolder folder;
};

TEST_F(OpeningTest, FirstOpenShowsTheTitleAndRecordsTheBook) {
  BookFixture book("Libro", {{1, "Uno"}, {1, "Dos"}});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);

  EXPECT_EQ(services.CaretNode(), navigator->CurrentVolume()->root);
  EXPECT_EQ(navigator->Sections().CurrentSection(), navigator->CurrentVolume()->root);
  EXPECT_EQ(navigator->BookKey(), book.BookKey());
  // The program key holds just the book's number, not the whole key path.
  EXPECT_EQ(StoredString(kProgramKey, "UltimoLibro"), LastPart(book.BookKey()));
  EXPECT_EQ(StoredString(book.BookKey(), "PathLibro"), book.Folder());
  // Nothing was stored beforehand, so opening itself writes the starting levels: volume 0, which
  // is the top of its range, and speed 100 percent.
  EXPECT_EQ(StoredNumber(book.BookKey(), "UltimoVolumen"), 0u);
  EXPECT_EQ(StoredNumber(book.BookKey(), "UltimaVelocidad"), 100u);
  // Opening alone stores no position; the book still stands on its title.
  EXPECT_EQ(StoredString(book.BookKey(), "UltimoParrafo"), std::nullopt);
  EXPECT_EQ(navigator->CurrentBookmark(), 0u);
  EXPECT_EQ(navigator->OpenBookFolder(nullptr), E_INVALIDARG);
}

struct ResumeCase {
  const char* name;
  const char* stored;
  const char* standing;  // index;count;id after opening
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ResumeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ResumeCase& value, std::ostream* out) {
  *out << value.name;
}

class ResumeTest : public NavigatorTest, public ::testing::WithParamInterface<ResumeCase> {};

// Heading 3 has 9 clips.
TEST_P(ResumeTest, StoredPositionIsAppliedOnlyWhenItStillFits) {
  BookFixture book("Libro", {{1, "Uno"}, {2, "Dos"}, {1, "Tres", 9}});
  // Must precede the opening, which is when the stored position is read.
  StoreString(book.BookKey(), "UltimoParrafo", GetParam().stored);
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  EXPECT_EQ(Standing(), GetParam().standing);
  EXPECT_EQ(services.CaretNode(), navigator->Sections().CurrentSection());
}

// A position is resumed in steps. Blanks, plus signs and trailing characters are tolerated, so "
// +5; 9;+3x" reads as 5, 9, 3. A known heading whose clip count differs (8 against 9), or whose
// clip lies outside 1 to 9, is kept but stood on at clip 1. Text with fewer than three numbers, or
// a heading id the book lacks, resumes nothing and leaves "0;0;0".
INSTANTIATE_TEST_SUITE_P(Positions, ResumeTest,
                         ::testing::Values(ResumeCase{"Exact", "5;9;3", "5;9;3"},
                                           ResumeCase{"BlanksAndSigns", " +5; 9;+3x", "5;9;3"},
                                           ResumeCase{"OtherClipCount", "5;8;3", "1;9;3"},
                                           ResumeCase{"ClipBeyondCount", "10;9;3", "1;9;3"},
                                           ResumeCase{"ClipZero", "0;9;3", "1;9;3"},
                                           ResumeCase{"OneSeparator", "7;3", "0;0;0"},
                                           ResumeCase{"UnknownHeading", "1;2;99", "0;0;0"},
                                           ResumeCase{"NegativeHeading", "1;2;-1", "0;0;0"},
                                           ResumeCase{"Empty", "", "0;0;0"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(OpeningTest, ReopeningAfterTheHeadingChangedStandsOnItsFirstClip) {
  BookFixture book("Libro", {{1, "Uno"}, {1, "Dos", 9}});
  StoreString(book.BookKey(), "UltimoParrafo", "5;9;2");
  // Heading 2 now has 8 clips where the stored position says 9, so clip 5 is no longer trusted to
  // be the same passage. That heading 2 is still found shows that the book kept its key.
  book.RewriteSection(2, 8);
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  EXPECT_EQ(Standing(), "1;8;2");
}

TEST_F(OpeningTest, LargeFingerprintIsStoredUnsignedAndReopens) {
  // Half of all titles give a fingerprint above 2^63; the first such one is found at once.
  const std::vector<HeadingSpec> headings = {{1, "Uno"}};
  std::string title = "Libro grande";
  // The text hashed here must be the text BookFixture writes below, with the same title, headings
  // and empty last argument; otherwise the search would settle on a title whose book has another
  // fingerprint.
  for (int n = 1; ReferenceFnv1a64(BookFixture::NccText(title, headings, "")) < (1ull << 63); ++n) {
    title = "Libro grande " + std::to_string(n);
  }
  BookFixture book(title, headings);
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  // Confirms that the navigator's own fingerprint is in the upper half; without this the checks
  // below could pass on a small number.
  ASSERT_GE(navigator->CurrentVolume()->fingerprint, 1ull << 63);
  // The number must be written as unsigned decimal: 2^63 is 9223372036854775808, and a signed
  // reading would put a minus sign in the key.
  EXPECT_EQ(navigator->BookKey(),
            "Software\\Parlavoz\\" + std::to_string(navigator->CurrentVolume()->fingerprint));
  EXPECT_EQ(StoredString(kProgramKey, "UltimoLibro"), LastPart(navigator->BookKey()));

  // Another book is put on show first, so that OpenLastBook has to find the large number in the
  // store and load its book again.
  BookFixture other("Otro", {{1, "Uno"}});
  ASSERT_EQ(navigator->OpenBookFolder(other.Folder().c_str()), S_OK);
  StoreString(kProgramKey, "UltimoLibro", LastPart(book.BookKey()));
  ASSERT_EQ(navigator->OpenLastBook(), S_OK);
  EXPECT_EQ(navigator->BookTitle(), title);
}

// What a listener kept under the key of the book's old byte sum, written by an earlier version.
struct OlderSettings {
  std::string folder;
  std::string position = "2;3;2";
  // The store keeps volume as an unsigned 32-bit number, so -1500 is held as 4294965796 and has to
  // be read back as signed.
  std::uint32_t volume = static_cast<std::uint32_t>(-1500);
  std::uint32_t speed = 120;
  // Marcador1 is the last clip of heading 1 and Marcador2 the first clip of heading 2; both lie
  // before the stored position.
  std::vector<std::string> bookmarks = {"3;3;1", "1;3;2"};
};

// A failed ASSERT returns from this helper alone. The calling test is marked as failed but goes on
// running.
void StoreOlderSettings(const std::string& key, const OlderSettings& older) {
  ASSERT_EQ(RegPutString(HKEY_CURRENT_USER, key.c_str(), "PathLibro", older.folder.c_str()), 1);
  ASSERT_EQ(RegPutString(HKEY_CURRENT_USER, key.c_str(), "UltimoParrafo", older.position.c_str()), 1);
  ASSERT_EQ(RegPutDword(HKEY_CURRENT_USER, key.c_str(), "UltimoVolumen", older.volume), 1);
  ASSERT_EQ(RegPutDword(HKEY_CURRENT_USER, key.c_str(), "UltimaVelocidad", older.speed), 1);
  const std::string marks = key + "\\Marcadores";
  for (std::size_t k = 0; k < older.bookmarks.size(); ++k) {
    // Bookmark names count from 1, so index 0 is stored as Marcador1.
    const std::string name = "Marcador" + std::to_string(k + 1);
    ASSERT_EQ(RegPutString(HKEY_CURRENT_USER, marks.c_str(), name.c_str(), older.bookmarks[k].c_str()), 1);
  }
}

struct MigrationCase {
  const char* name;
  bool sameFolder;     // the older key's PathLibro names this book's folder
  bool newKeyPresent;  // the new key already holds a position of its own
  // Whether position, volume, speed and bookmarks are expected to come over from the older key;
  // they are taken together or not at all.
  bool adopted;
  const char* standing;
};
void PrintTo(const MigrationCase& value, std::ostream* out) {
  *out << value.name;
}

class MigrationTest : public NavigatorTest, public ::testing::WithParamInterface<MigrationCase> {};

// Heading 1 and 2 have 3 clips each.
TEST_P(MigrationTest, OlderKeyIsAdoptedOnlyForTheSameFolderAndAnEmptyNewKey) {
  const MigrationCase& c = GetParam();
  BookFixture book("Historia, tomo 12", {{1, "Uno", 3}, {1, "Dos", 3}});
  // If both keys were the same, there would be nothing to adopt and the checks below would prove
  // nothing.
  ASSERT_NE(book.BookKey(), book.LegacyBookKey());
  OlderSettings older;
  // A byte sum ignores order, so "tomo 12" and "tomo 21" add up alike and two books can share an
  // older key. The stored folder is what tells whose settings they are.
  older.folder = c.sameFolder ? book.Folder() : "/media/otro/tomo 21";
  StoreOlderSettings(book.LegacyBookKey(), older);
  // A single value under the new key is enough to keep the older settings out, even though they
  // name the right folder.
  if (c.newKeyPresent) StoreString(book.BookKey(), "UltimoParrafo", "1;3;1");
  // Counted before the opening, so that a value added to or removed from the older key shows up at
  // the end.
  const auto olderValues = RegCountValues(HKEY_CURRENT_USER, book.LegacyBookKey().c_str());

  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  EXPECT_EQ(Standing(), c.standing);
  EXPECT_EQ(navigator->Player().GetAudioVolume(), c.adopted ? -1500 : 0);
  EXPECT_EQ(navigator->Player().GetRatePercent(), c.adopted ? 120 : 100);
  EXPECT_EQ(StoredString(book.BookKey(), "PathLibro"), book.Folder());
  EXPECT_EQ(StoredString(kProgramKey, "UltimoLibro"), LastPart(book.BookKey()));
  // Asserted, not merely expected, because the steps below need both bookmarks to be there.
  ASSERT_EQ(navigator->BookmarkCount(), c.adopted ? 2u : 0u);
  if (c.adopted) {
    // Stepping follows the bookmark numbers and not the place in the book: from "2;3;2" it goes
    // back to Marcador1 in heading 1, then on to Marcador2.
    EXPECT_EQ(navigator->NextBookmark(), S_OK);
    EXPECT_EQ(Standing(), "3;3;1");
    EXPECT_EQ(navigator->NextBookmark(), S_OK);
    EXPECT_EQ(Standing(), "1;3;2");
  }

  // The older key is left for whichever book it may still name.
  EXPECT_EQ(RegCountValues(HKEY_CURRENT_USER, book.LegacyBookKey().c_str()), olderValues);
  EXPECT_EQ(StoredString(book.LegacyBookKey(), "PathLibro"), older.folder);
  EXPECT_EQ(StoredString(book.LegacyBookKey(), "UltimoParrafo"), older.position);
  EXPECT_EQ(StoredString(book.LegacyBookKey() + "\\Marcadores", "Marcador2"), older.bookmarks[1]);
}

INSTANTIATE_TEST_SUITE_P(OlderKeys, MigrationTest,
                         ::testing::Values(MigrationCase{"SameFolder", true, false, true, "2;3;2"},
                                           MigrationCase{"OtherFolder", false, false, false, "0;0;0"},
                                           MigrationCase{"NewKeyPresent", true, true, false, "1;3;1"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(OpeningTest, StartUpWithTheOlderNumberReopensTheBookAndPlays) {
  BookFixture book("Libro", {{1, "Uno", 3}, {1, "Dos", 3}});
  OlderSettings older;
  older.folder = book.Folder();
  StoreOlderSettings(book.LegacyBookKey(), older);
  // The last book is named by its older number, so OpenLastBook has to reach the folder through
  // the older key before it can work out the new one.
  StoreString(kProgramKey, "UltimoLibro", LastPart(book.LegacyBookKey()));
  Restart();

  ASSERT_EQ(navigator->OpenLastBook(), S_OK);
  EXPECT_EQ(navigator->BookKey(), book.BookKey());
  EXPECT_EQ(Standing(), "2;3;2");
  // The older number has been replaced by the new one, which the second start below relies on.
  EXPECT_EQ(StoredString(kProgramKey, "UltimoLibro"), LastPart(book.BookKey()));
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  EXPECT_TRUE(controller->Playback().IsPlaying());

  // The next start goes by the new number.
  Restart();
  ASSERT_EQ(navigator->OpenLastBook(), S_OK);
  EXPECT_EQ(navigator->BookKey(), book.BookKey());
}

// The store takes a folder of any length the file system allows: 253 characters of a Spanish
// name below a temporary folder are more than any 260-byte buffer holds.
TEST_F(OpeningTest, ABookInAFolderOfAnyLengthIsRememberedAndReopensWhereItWasLeft) {
  TempFolder library;
  // The length is counted in bytes: "ñ" takes two in UTF-8, so 254 bytes are 253 characters. That
  // stays within the 255 bytes that common file systems allow for one name.
  std::string name = "Memorias de un lector en español, ";
  while (name.size() < 254) name += 'x';
  const std::string folder = library.Path() + "/" + name;
  library.Write(name + "/NCC.HTML", BookFixture::NccText("Memorias", {{1, "Uno", 3}, {1, "Dos", 3}}, ""));
  library.Write(name + "/s1.smil", BookFixture::SmilText("tone.wav", 3, SectionAudio::Clips));
  library.Write(name + "/s2.smil", BookFixture::SmilText("tone.wav", 3, SectionAudio::Clips));
  BookFixture::WriteTone(folder + "/tone.wav");
  // A 260-byte buffer holds 259 characters and the terminator, so a shorter path would not put the
  // long read to the test.
  ASSERT_GT(folder.size(), 259u);

  ASSERT_EQ(navigator->OpenBookFolder(folder.c_str()), S_OK);
  EXPECT_TRUE(view.laterMessages.empty()) << "nothing to say of settings that were saved";
  const std::string key = navigator->BookKey();
  EXPECT_EQ(RegGetLongString(HKEY_CURRENT_USER, key.c_str(), "PathLibro"), folder);
  ASSERT_FALSE(ReadRecentBooks().empty());
  EXPECT_EQ(ReadRecentBooks().front().folder, folder);
  // Stored after the first opening because the key is taken from the navigator here, and before
  // the restart that is to resume from it.
  StoreString(key, "UltimoParrafo", "2;3;2");

  Restart();
  ASSERT_EQ(navigator->OpenLastBook(), S_OK);
  EXPECT_EQ(navigator->BookKey(), key);
  EXPECT_EQ(Standing(), "2;3;2");
}

// Two ways to have no last book: no number stored at all, and a number whose key holds no folder.
// In both the navigator is left without a volume.
TEST_F(OpeningTest, OpenLastBookNeedsTheBookAndItsFolder) {
  EXPECT_EQ(navigator->OpenLastBook(), E_FAIL);
  StoreString(kProgramKey, "UltimoLibro", "12345");
  EXPECT_EQ(navigator->OpenLastBook(), E_FAIL);
  EXPECT_EQ(navigator->CurrentVolume(), nullptr);
}

// The book's folder is its first volume's NCC path without the file name, whatever that name.
TEST_F(OpeningTest, LibraryShowsItsFirstVolumeAndRemembersThatVolumesFolder) {
  LibraryFixture library(Volumes{{"./uno/ncc.html", "Tomo uno"}, {"dos/ncc.html", "Tomo dos"}});
  // The chosen name is in lower case while the file on disk is DISCINFO.HTML, so the match must
  // not depend on case.
  services.fileChoice = {library.folder.Path() + "/discinfo.html", "discinfo.html"};
  // An NCC.HTML beside the index must not win over the library when the index was chosen.
  library.folder.Write("NCC.HTML", BookFixture::NccText("Ignorado", {}, ""));
  ASSERT_EQ(navigator->OpenBookFromDialog(), S_OK);
  EXPECT_STREQ(navigator->BookTitle(), "Tomo uno");
  const std::string key = navigator->BookKey();
  // The "./" of the link is gone from the stored folder, which ends in "/uno".
  EXPECT_EQ(StoredString(key, "PathLibro"), library.folder.Path() + "/uno");
  ASSERT_EQ(navigator->StartPlayback(), S_OK);  // the volume's audio lies in its own folder
  EXPECT_EQ(Standing(), "1;2;1");

  // Later, the volume's folder holds no library of its own: it opens alone, under the same key.
  ASSERT_EQ(navigator->OpenLastBook(), S_OK);
  EXPECT_STREQ(navigator->BookTitle(), "Tomo uno");
  EXPECT_EQ(navigator->BookKey(), key);
  EXPECT_EQ(Standing(), "1;2;1");
}

// The NCC.HTML beside a DISCINFO.HTML is a book of its own, opened when it is chosen by
// name; the folder, or the DISCINFO.HTML, opens the library.
TEST_F(OpeningTest, AnNccChosenByNameOpensAloneBesideALibrary) {
  LibraryFixture library(Volumes{{"uno/ncc.html", "Tomo uno"}});
  library.folder.Write("ncc.html", BookFixture::NccText("Al lado", {{1, "Uno"}}, ""));
  // Three clips here against two in the library's volume, so the clip count in Standing() tells
  // which book is playing.
  library.folder.Write("s1.smil", BookFixture::SmilText("tone.wav", 3, SectionAudio::Clips));
  BookFixture::WriteTone(library.folder.Path() + "/tone.wav");
  struct Case {
    const char* name;
    std::string fullPath;
    std::string fileName;
    const char* title;
  } cases[] = {
      {"NCC.HTML by name", library.folder.Path() + "/ncc.html", "ncc.html", "Al lado"},
      {"DISCINFO.HTML", library.folder.Path() + "/DISCINFO.HTML", "DISCINFO.HTML", "Tomo uno"},
      {"another file of the folder", library.folder.Path() + "/s1.smil", "s1.smil", "Tomo uno"},
  };
  // The cases run on the same navigator, one opening after another. Choosing s1.smil counts as
  // choosing its folder, and therefore opens the library.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.fileChoice = {c.fullPath, c.fileName};
    ASSERT_EQ(navigator->OpenBookFromDialog(), S_OK);
    EXPECT_STREQ(navigator->BookTitle(), c.title);
  }
  ASSERT_EQ(navigator->OpenNccFile((library.folder.Path() + "/NCC.HTML").c_str()), S_OK);
  EXPECT_STREQ(navigator->BookTitle(), "Al lado");
  EXPECT_EQ(StoredString(navigator->BookKey(), "PathLibro"), library.folder.Path());
  ASSERT_EQ(navigator->StartPlayback(), S_OK);
  EXPECT_EQ(Standing(), "1;3;1");
  // A folder is not an NCC file. The call fails and the book opened before stays on show.
  EXPECT_EQ(navigator->OpenNccFile((library.folder.Path() + "/uno").c_str()), E_FAIL);
  EXPECT_STREQ(navigator->BookTitle(), "Al lado");
  EXPECT_EQ(navigator->OpenNccFile(nullptr), E_INVALIDARG);
}

// A library opens with the volumes that can be read and names the others; a library
// without any falls back to the NCC.HTML beside it.
TEST_F(OpeningTest, LibraryOpensWithTheVolumesThatCanBeRead) {
  LibraryFixture library(Volumes{{"uno/ncc.html", "Tomo uno"}, {"dos/ncc.html", "Tomo dos"}});
  // Replaces the fixture's index. The first link names a folder that does not exist, the second
  // leaves the library's folder, and the last is the index itself, so "dos/ncc.html" is the one
  // volume left to open.
  library.folder.Write("DISCINFO.HTML",
                       "<body>\n<a href=\"falta/ncc.html\">0</a>\n<a href=\"../dos/ncc.html\">1</a>\n"
                       "<a href=\"dos/ncc.html\">2</a>\n<a href=\"DISCINFO.HTML\">3</a>\n</body>\n");
  ASSERT_EQ(navigator->OpenBookFolder(library.folder.Path().c_str()), S_OK);
  EXPECT_STREQ(navigator->BookTitle(), "Tomo dos");
  // The unread links are reported as written and in index order, not as resolved paths.
  EXPECT_EQ(navigator->UnreadVolumes(),
            (std::vector<std::string>{"falta/ncc.html", "../dos/ncc.html", "DISCINFO.HTML"}));
  ASSERT_EQ(navigator->StartPlayback(), S_OK);

  // A book opened after it has no unread volumes to tell of.
  BookFixture book("Libro", {{1, "Uno"}});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  EXPECT_TRUE(navigator->UnreadVolumes().empty());
}

// A clip's audio name that leaves the book's folder, or is a URI, is not played, even
// when the file it names is there.
TEST_F(OpeningTest, AudioOutsideTheBooksFolderIsNotPlayed) {
  BookFixture book("Libro", {{1, "Uno"}});
  // With the folder's own name, "../name/tone.wav" leads back to the very file that plays under
  // its plain name. The refusal is therefore about the form of the path and not about a missing
  // file.
  const std::string name = std::filesystem::path(book.Folder()).filename().string();
  for (const std::string& src :
       {"../" + name + "/tone.wav", book.Folder() + "/tone.wav", "file://" + book.Folder() + "/tone.wav"}) {
    SCOPED_TRACE(src);
    std::string smil = BookFixture::SmilText("tone.wav", 2, SectionAudio::Clips);
    // The search resumes after the inserted text because the replacement itself contains
    // "tone.wav"; starting again at the same place would match it forever.
    for (std::size_t at = smil.find("tone.wav"); at != std::string::npos;
         at = smil.find("tone.wav", at + src.size()))
      smil.replace(at, 8, src);
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the book is opened.
    std::ofstream(book.Folder() + "/" + SmilName(1)) << smil;
    // The book still opens; the refusal comes when playback wants the audio.
    ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
    EXPECT_EQ(navigator->StartPlayback(), E_FAIL);
  }
  // The counterpart: "./tone.wav" stays inside the folder and plays, which shows that the failures
  // above came from the names.
  std::ofstream(book.Folder() + "/" + SmilName(1))
      << BookFixture::SmilText("./tone.wav", 2, SectionAudio::Clips);
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  EXPECT_EQ(navigator->StartPlayback(), S_OK);
}

// The folder is found by cutting the link at its last slash and not by removing a fixed length for
// "ncc.html", which would cut into "volumen" here.
TEST_F(OpeningTest, LibraryVolumeWithAnotherFileNameKeepsItsWholeFolder) {
  LibraryFixture library(Volumes{{"volumen/principal.htm", "Tomo"}});
  ASSERT_EQ(navigator->OpenBookFolder(library.folder.Path().c_str()), S_OK);
  EXPECT_EQ(StoredString(navigator->BookKey(), "PathLibro"), library.folder.Path() + "/volumen");
  EXPECT_EQ(navigator->StartPlayback(), S_OK);
}

TEST_F(OpeningTest, DialogOffersTheThreeFiltersAndOpensTheChosenFolder) {
  BookFixture book("Libro", {{1, "Uno"}});
  services.fileChoice = {book.Folder() + "/ncc.html", "ncc.html"};
  ASSERT_EQ(navigator->OpenBookFromDialog(), S_OK);
  EXPECT_STREQ(navigator->BookTitle(), "Libro");
  // One opening must ask for a file exactly once; the checks below read that single request.
  ASSERT_EQ(services.dialogRequests.size(), 1u);
  const auto& request = services.dialogRequests[0];
  EXPECT_EQ(request.title, "Abrir libro");
  ASSERT_EQ(request.filters.size(), 3u);
  EXPECT_EQ(request.filters[0].description, "Libros y bibliotecas DAISY");
  EXPECT_EQ(request.filters[0].patterns, "ncc.html;discinfo.html;*.opf;*.ncx;*.zip");
  EXPECT_EQ(request.filters[1].description, "Biblioteca DAISY");
  EXPECT_EQ(request.filters[1].patterns, "discinfo.html");
  EXPECT_EQ(request.filters[2].description, "Libro DAISY");
  EXPECT_EQ(request.filters[2].patterns, "ncc.html;*.opf;*.ncx;*.zip");
}

// Opening is all or nothing: what cannot be opened leaves the book on show as it was.
TEST_F(OpeningTest, FailedOpeningsKeepTheBookOnShow) {
  BookFixture book("Libro", {{1, "Uno", 3}});
  StoreString(book.BookKey(), "UltimoParrafo", "2;3;1");
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  TempFolder empty;
  TempFolder emptyLibrary;
  emptyLibrary.Write("DISCINFO.HTML", "<html>\n<body>\n</body>\n</html>\n");
  // The outline and the volume pointer are taken before the failures. An equal pointer afterwards
  // means that the volume was not even loaded anew.
  const std::string outline = services.TreeOutline();
  BookVolume* volume = navigator->CurrentVolume();

  // No choice at all, as when the dialog is closed without a file.
  services.fileChoice.reset();
  EXPECT_EQ(navigator->OpenBookFromDialog(), E_FAIL);
  services.fileChoice = {empty.Path() + "/NCC.HTML", "NCC.HTML"};
  EXPECT_EQ(navigator->OpenBookFromDialog(), E_FAIL);
  EXPECT_EQ(navigator->OpenBookFolder(emptyLibrary.Path().c_str()), E_FAIL);

  EXPECT_EQ(navigator->CurrentVolume(), volume);
  EXPECT_EQ(navigator->BookKey(), book.BookKey());
  EXPECT_EQ(services.TreeOutline(), outline);
  EXPECT_EQ(Standing(), "2;3;1");
  // The first step goes from clip 2 to clip 3 and the second finds no clip after it, yet both
  // return S_OK. The stored "3;3;1" shows that positions still go to this book's key.
  EXPECT_EQ(navigator->StepClipForward(1), S_OK);
  EXPECT_EQ(navigator->StepClipForward(1), S_OK);
  EXPECT_EQ(StoredString(book.BookKey(), "UltimoParrafo"), "3;3;1");
}

TEST_F(OpeningTest, OpeningThatFailsAfterLoadingLeavesNoBook) {
  BookFixture first("Primero", {{1, "Uno"}});
  BookFixture second("Segundo", {{1, "Uno"}});
  // One fault at a time: the first pass refuses tree insertions, the second lets them through and
  // refuses the selection. Both come too late to keep the earlier book.
  for (bool failInsertion : {true, false}) {
    ASSERT_EQ(navigator->OpenBookFolder(first.Folder().c_str()), S_OK);
    services.insertionsLeft = failInsertion ? 0 : -1;
    services.refuseSelection = !failInsertion;
    EXPECT_EQ(navigator->OpenBookFolder(second.Folder().c_str()), E_FAIL);
    EXPECT_EQ(navigator->CurrentVolume(), nullptr);
    EXPECT_EQ(navigator->BookKey(), "");
    EXPECT_EQ(services.TreeRoot(), 0u);
    EXPECT_EQ(navigator->SavePosition(), E_FAIL);
    EXPECT_EQ(navigator->BookmarkCount(), 0u);
    // The book that failed is not recorded as the last one, so the next start would still go to
    // the first.
    EXPECT_EQ(StoredString(kProgramKey, "UltimoLibro"), LastPart(first.BookKey()));
    // Lifts the faults, so that the next pass can open its first book; -1 sets no limit on
    // insertions.
    services.insertionsLeft = -1;
    services.refuseSelection = false;
  }
}

struct LevelCase {
  const char* name;
  // Stored levels are raw unsigned numbers, while the expected ones are signed, as the player
  // reports them.
  std::uint32_t storedVolume;
  std::uint32_t storedSpeed;
  std::int32_t volume;
  std::int32_t speed;
};
void PrintTo(const LevelCase& value, std::ostream* out) {
  *out << value.name;
}

class StoredLevelTest : public NavigatorTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(StoredLevelTest, StoredVolumeAndSpeedAreClampedToTheSliders) {
  const LevelCase& level = GetParam();
  BookFixture book("Libro", {{1, "Uno"}});
  ASSERT_EQ(RegPutDword(HKEY_CURRENT_USER, book.BookKey().c_str(), "UltimoVolumen", level.storedVolume), 1);
  ASSERT_EQ(RegPutDword(HKEY_CURRENT_USER, book.BookKey().c_str(), "UltimaVelocidad", level.storedSpeed), 1);
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  EXPECT_EQ(navigator->Player().GetAudioVolume(), level.volume);
  EXPECT_EQ(navigator->Player().GetRatePercent(), level.speed);
  // The clamped level is also written back, so the store no longer holds the value that was out of
  // range.
  EXPECT_EQ(StoredNumber(book.BookKey(), "UltimoVolumen"), static_cast<std::uint32_t>(level.volume));
  EXPECT_EQ(StoredNumber(book.BookKey(), "UltimaVelocidad"), static_cast<std::uint32_t>(level.speed));
}

// Volume is held to -4000 to 0 and speed to 50 to 300. In the last case 0x80000000 read as signed
// is -2147483648, which clamps to 50; read as unsigned it would have given 300.
INSTANTIATE_TEST_SUITE_P(
    Levels, StoredLevelTest,
    ::testing::Values(LevelCase{"InRange", static_cast<std::uint32_t>(-1500), 120, -1500, 120},
                      LevelCase{"Below", static_cast<std::uint32_t>(-6000), 10, -4000, 50},
                      LevelCase{"Above", 500, 400, 0, 300},
                      LevelCase{"Huge", 0x7FFFFFFFu, 0x80000000u, 0, 50}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(OpeningTest, VolumeAndSpeedReachOnlyThePlayerWithoutABook) {
  // False tells that nothing was stored, since without a book there is no key to write to. The
  // player takes the value all the same.
  EXPECT_FALSE(navigator->SetVolume(-800));
  EXPECT_FALSE(navigator->SetSpeed(90));
  EXPECT_EQ(navigator->Player().GetAudioVolume(), -800);
  EXPECT_EQ(navigator->Player().GetRatePercent(), 90);
  BookFixture book("Libro", {{1, "Uno"}});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  EXPECT_TRUE(navigator->SetVolume(-800));
  EXPECT_EQ(StoredNumber(book.BookKey(), "UltimoVolumen"), static_cast<std::uint32_t>(-800));
}

// Media roots are tried in the order given; a root's folder stands where a drive letter would.
TEST_F(OpeningTest, DriveScanOpensTheFirstPresentMediumWithABook) {
  BookFixture absent("Ausente", {{1, "Uno"}});
  TempFolder noBook;
  TempFolder onlyLibrary;
  onlyLibrary.Write("DISCINFO.HTML", "<html>\n<body>\n</body>\n</html>\n");
  BookFixture wanted("Buscado", {{1, "Uno"}});
  // The lower-case name checks that the scan finds a book whichever case its file name has.
  std::filesystem::rename(wanted.Folder() + "/NCC.HTML", wanted.Folder() + "/ncc.html");
  BookFixture later("Posterior", {{1, "Uno"}});

  // Three roots that must be passed over: one holds a book but is marked as not present, one holds
  // nothing, and one has a library without volumes.
  services.mediaRoots = {{absent.Folder(), false}, {noBook.Path(), true}, {onlyLibrary.Path(), true}};
  EXPECT_EQ(navigator->OpenBookFromDrives(), E_FAIL);
  EXPECT_EQ(navigator->CurrentVolume(), nullptr);

  services.mediaRoots.push_back({wanted.Folder(), true});
  // This root holds a book too, so opening "Buscado" shows that the scan stops at the first match.
  services.mediaRoots.push_back({later.Folder(), true});
  ASSERT_EQ(navigator->OpenBookFromDrives(), S_OK);
  EXPECT_STREQ(navigator->BookTitle(), "Buscado");
  EXPECT_EQ(StoredString(navigator->BookKey(), "PathLibro"), wanted.Folder());
}

}  // namespace
