#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "book/zip_book.h"
#include "book/zip_cache.h"
#include "navigator/book_settings.h"
#include "navigator/recent_books.h"
#include "tests/navigator/book_fixture.h"
#include "tests/navigator/navigator_fixture.h"
#include "tests/support/main_context.h"
#include "tests/support/temp_folder.h"
#include "tests/support/zip_writer.h"

namespace {

namespace fs = std::filesystem;

// Each test extracts into a cache folder of its own.
class ZipOpeningTest : public NavigatorTest {
 protected:
  ZipOpeningTest() { setenv("XDG_CACHE_HOME", cache.Path().c_str(), 1); }
  ~ZipOpeningTest() override { unsetenv("XDG_CACHE_HOME"); }

  // The book's files in a folder of the zip (or at its root for an empty prefix).
  std::string ZipOf(const BookFixture& book, const std::string& name, const std::string& prefix = "Libro/") {
    const std::string path = zips.Path() + "/" + name;
    EXPECT_TRUE(WriteZip(path, EntriesOfFolder(book.Folder(), prefix)));
    return path;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& message : services.messages) texts.push_back(message.text);
    return texts;
  }

  TempFolder cache;
  TempFolder zips;
};

TEST_F(ZipOpeningTest, TheSameBookFromItsFolderAndItsZipSharesPositionAndBookmarks) {
  BookFixture book("Libro", {{1, "Uno", 3}, {1, "Dos", 3}});
  StoreString(book.BookKey(), kPositionValue, "2;3;2");
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  ASSERT_EQ(Standing(), "2;3;2");
  ASSERT_EQ(navigator->DefineBookmark(), S_OK);
  services.messages.clear();
  const std::string zip = ZipOf(book, "libro.zip");

  Restart();
  ASSERT_EQ(controller->Opening().OnPlayerStart(zip), S_OK);
  EXPECT_EQ(navigator->BookKey(), book.BookKey());
  EXPECT_EQ(Standing(), "2;3;2");
  EXPECT_EQ(navigator->BookmarkCount(), 1u);
  // The zip is the book's folder as stored; its sound plays from the extracted files.
  EXPECT_EQ(StoredString(book.BookKey(), kBookFolderValue), zip);
  EXPECT_TRUE(navigator->CurrentVolume()->nccPath.starts_with(cache.Path() + "/parlavoz/zip-"));
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  // Among the recent books the zip is there to be opened.
  const std::vector<RecentBook> recent = ReadRecentBooks();
  ASSERT_FALSE(recent.empty());
  EXPECT_EQ(recent.front().folder, zip);
  EXPECT_TRUE(recent.front().folderPresent);
  controller->Moves().OnNextClip();
  ASSERT_EQ(navigator->SavePosition(), S_OK);
  ASSERT_EQ(StoredString(book.BookKey(), kPositionValue), "3;3;2");

  // The last book is the zip, found extracted again.
  Restart();
  ASSERT_EQ(navigator->OpenLastBook(), S_OK);
  EXPECT_EQ(Standing(), "3;3;2");

  Restart();
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  EXPECT_EQ(Standing(), "3;3;2");
  EXPECT_EQ(navigator->BookmarkCount(), 1u);
  EXPECT_EQ(StoredString(book.BookKey(), kBookFolderValue), book.Folder());
}

struct FailedZipCase {
  const char* name;
  std::vector<ZipEntry> entries;
  const char* message;
};

// The dialog tells nothing of other failures, but of a zip it does; the book on show stays.
TEST_F(ZipOpeningTest, AZipThatCannotBeOpenedSaysWhyAndKeepsTheBookOnShow) {
  BookFixture shown("Mostrado", {{1, "Uno", 3}});
  const std::string ncc = BookFixture::NccText("Otro", {{1, "Uno"}}, "");
  const std::vector<FailedZipCase> cases = {
      {"no book", {{"leeme.txt", "hola"}}, "No se ha podido abrir el libro."},
      {"climbs out", {{"NCC.HTML", ncc}, {"../fuera", "x"}}, "No se ha podido abrir el libro."},
      {"bomb",
       {{"NCC.HTML", ncc}, {"a.wav", std::string(8 << 20, '\0')}},
       "No se ha abierto el archivo ZIP bomba.zip: descomprimido ocuparía demasiado, más de 4 GB o mucho más "
       "de lo que cabe esperar de su tamaño."},
  };
  for (const FailedZipCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string zip = zips.Path() + "/" + (std::string(c.name) == "bomb" ? "bomba.zip" : "malo.zip");
    ASSERT_TRUE(WriteZip(zip, c.entries));
    // From the dialog, as the start argument, and as the last book reopened at start-up.
    for (int from : {0, 1, 2}) {
      Restart();
      ASSERT_EQ(navigator->OpenBookFolder(shown.Folder().c_str()), S_OK);
      StoreString(shown.BookKey(), kPositionValue, "2;3;1");
      ASSERT_EQ(navigator->OpenBookFolder(shown.Folder().c_str()), S_OK);
      const std::string outline = services.TreeOutline();
      services.messages.clear();
      if (from == 0) {
        services.fileChoice = {zip, fs::path(zip).filename().string()};
        EXPECT_EQ(navigator->OpenBookFromDialog(), E_FAIL);
      } else if (from == 1) {
        EXPECT_EQ(controller->Opening().OnPlayerStart(zip), E_FAIL);
      } else {
        StoreString("Software\\Parlavoz", "UltimoLibro", "77");
        StoreString("Software\\Parlavoz\\77", "PathLibro", zip);
        EXPECT_EQ(controller->Opening().OnPlayerStart(""), E_FAIL);
      }
      EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << from;
      EXPECT_EQ(navigator->BookKey(), shown.BookKey());
      EXPECT_EQ(services.TreeOutline(), outline);
      EXPECT_EQ(Standing(), "2;3;1");
    }
  }
  // What a failed zip said is not said for a folder that fails after it.
  TempFolder empty;
  EXPECT_EQ(navigator->OpenBookFolder(empty.Path().c_str()), E_FAIL);
  EXPECT_EQ(navigator->OpenFailureMessage(), "No se ha podido abrir el libro.");
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Escape while a book opens, at any point of it: the book on show stays, at its place, and
// the listener is told the opening was cancelled; nothing half extracted stays behind.
TEST_F(ZipOpeningTest, ACancelledOpeningLeavesTheBookOnShowAtItsPlace) {
  BookFixture shown("Mostrado", {{1, "Uno", 3}});
  BookFixture other("Otro", {{1, "A", 2}, {1, "B", 2}, {2, "C", 2}});
  const std::string zip = ZipOf(other, "otro.zip");
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(other.Folder())) files += entry.is_regular_file();
  struct Case {
    const char* name;
    std::string path;
    int cancelAfterSteps;
  };
  const std::vector<Case> cases = {
      {"a zip, before anything", zip, 0},
      {"a zip, in its checksum", zip, 1},
      {"a zip, while its entries are checked", zip, 3},
      {"a zip, while it is extracted", zip, files + 2},
      {"a folder, while its tree is built", other.Folder(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    StoreString(shown.BookKey(), kPositionValue, "2;3;1");
    ASSERT_EQ(navigator->OpenBookFolder(shown.Folder().c_str()), S_OK);
    const std::string outline = services.TreeOutline();
    services.cancelAfterProgressSteps = c.cancelAfterSteps;
    EXPECT_EQ(navigator->OpenBookFolder(c.path.c_str()), E_FAIL);
    services.cancelAfterProgressSteps = -1;
    EXPECT_EQ(navigator->OpenFailureMessage(), "Se ha cancelado la apertura del libro.");
    EXPECT_EQ(navigator->BookKey(), shown.BookKey());
    EXPECT_EQ(services.TreeOutline(), outline);
    EXPECT_EQ(Standing(), "2;3;1");
    EXPECT_EQ(StoredString(shown.BookKey(), kPositionValue), "2;3;1");
    EXPECT_EQ(StoredString(other.BookKey(), kPositionValue), std::nullopt);
    EXPECT_EQ(FolderNames(cache.Path() + "/parlavoz"), std::vector<std::string>{});
  }
  // From the dialog, the listener hears it too; the next try opens the book.
  services.cancelAfterProgressSteps = 1;
  services.fileChoice = {zip, "otro.zip"};
  services.messages.clear();
  EXPECT_EQ(navigator->OpenBookFromDialog(), E_FAIL);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Se ha cancelado la apertura del libro."});
  // A book chosen by its NCC as well, though the dialog says nothing of its other failures.
  services.fileChoice = {other.NccPath(), "NCC.HTML"};
  services.messages.clear();
  EXPECT_EQ(navigator->OpenBookFromDialog(), E_FAIL);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Se ha cancelado la apertura del libro."});
  services.cancelAfterProgressSteps = -1;
  EXPECT_EQ(navigator->OpenBookFolder(zip.c_str()), S_OK);
  EXPECT_EQ(navigator->BookKey(), other.BookKey());
  EXPECT_EQ(services.backgroundLabels.back(), "Abriendo otro.zip\u2026");
}

// Nothing re-enters an opening under way: a second one asked for meanwhile is refused, and
// the first one ends as it would have.
TEST_F(ZipOpeningTest, AnOpeningAskedForWhileAnotherRunsIsRefused) {
  BookFixture first("Primero", {{1, "Uno", 2}});
  BookFixture second("Segundo", {{1, "Uno", 2}});
  const std::string zip = ZipOf(first, "primero.zip");
  HRESULT meanwhile = S_OK;
  services.duringBackgroundWork = [&] {
    meanwhile = navigator->OpenBookFolder(second.Folder().c_str());
    services.duringBackgroundWork = nullptr;
  };
  EXPECT_EQ(navigator->OpenBookFolder(zip.c_str()), S_OK);
  EXPECT_EQ(meanwhile, E_FAIL);
  EXPECT_EQ(navigator->BookKey(), first.BookKey());
  EXPECT_EQ(services.backgroundLabels, std::vector<std::string>{"Abriendo primero.zip\u2026"});
}

// The zip on show keeps its extracted folder from the trim of any instance; once another book
// is on show, the folder may go.
TEST_F(ZipOpeningTest, TheZipOnShowKeepsItsFolderFromTheCacheTrim) {
  BookFixture zipped("Comprimido", {{1, "Uno", 2}});
  BookFixture plain("Carpeta", {{1, "Uno", 2}});
  BookFixture trimmer("Recortador", {{1, "Uno", 2}});
  const std::string zip = ZipOf(zipped, "comprimido.zip");
  const std::string otherZip = ZipOf(trimmer, "recortador.zip");
  ASSERT_EQ(navigator->OpenBookFolder(zip.c_str()), S_OK);
  const std::string extracted = navigator->CurrentVolume()->nccPath;
  ZipLimits noRoom;
  noRoom.cacheBytes = 0;
  // As another instance opening a zip with no room to spare would.
  ASSERT_EQ(OpenZipBook(otherZip, cache.Path() + "/parlavoz", noRoom).outcome, ZipOutcome::Opened);
  EXPECT_TRUE(fs::exists(extracted));

  ASSERT_EQ(navigator->OpenBookFolder(plain.Folder().c_str()), S_OK);
  TrimZipCache(cache.Path() + "/parlavoz", 0, "");
  EXPECT_FALSE(fs::exists(extracted));
}

TEST_F(ZipOpeningTest, AFullDiskIsSaidAsSuch) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const std::string disk = cache.Path() + "/parlavoz";
  fs::create_directories(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
  BookFixture book("Grande", {{1, "Uno", 2}});
  std::string noise(1 << 20, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  std::vector<ZipEntry> entries = EntriesOfFolder(book.Folder(), "");
  entries.push_back({"ruido.wav", noise, ZipEntryKind::File, true});
  const std::string zip = zips.Path() + "/grande.zip";
  ASSERT_TRUE(WriteZip(zip, entries));
  services.fileChoice = {zip, "grande.zip"};
  EXPECT_EQ(navigator->OpenBookFromDialog(), E_FAIL);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"No se ha abierto el archivo ZIP grande.zip: no queda espacio en el "
                                     "disco para descomprimirlo."});
  ::umount2(disk.c_str(), MNT_DETACH);
}

// Any name of the book given at start-up opens it: its folder, its files, its zip.
TEST_F(ZipOpeningTest, TheStartArgumentNamesTheBookInEveryForm) {
  BookFixture book("Libro", {{1, "Uno"}});
  // The DAISY 2.02 files win over the DAISY 3 ones beside them.
  fs::copy_file(book.NccPath(), book.Folder() + "/libro.opf");
  fs::copy_file(book.NccPath(), book.Folder() + "/libro.ncx");
  const std::string zip = ZipOf(book, "libro.zip");
  const std::string upperZip = ZipOf(book, "LIBRO.ZIP", "");
  const std::string workingFolder = fs::current_path();
  fs::current_path(zips.Path());
  struct Case {
    std::string argument;
    std::string storedFolder;
  };
  const std::vector<Case> cases = {
      {book.Folder(), book.Folder()},
      {book.Folder() + "/", book.Folder()},
      {book.NccPath(), book.Folder()},
      {book.Folder() + "/libro.opf", book.Folder()},
      {book.Folder() + "/libro.ncx", book.Folder()},
      {zip, zip},
      {upperZip, upperZip},
      {"libro.zip", zip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    Restart();
    EXPECT_EQ(controller->Opening().OnPlayerStart(c.argument), S_OK);
    EXPECT_EQ(navigator->BookKey(), book.BookKey());
    EXPECT_EQ(StoredString(book.BookKey(), kBookFolderValue), c.storedFolder);
  }
  fs::current_path(workingFolder);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// A root with an .opf is looked into (DISCINFO.HTML alone is not): here the library beside
// the package is what opens, not the book of the next root.
TEST_F(ZipOpeningTest, TheDriveScanLooksIntoARootWithAPackage) {
  TempFolder withPackage;
  withPackage.Write("libro.opf", "<package/>");
  withPackage.Write("DISCINFO.HTML", "<html><body>\n<a href=\"vol/ncc.html\">Vol</a>\n</body></html>\n");
  withPackage.Write("vol/ncc.html", BookFixture::NccText("Biblioteca", {{1, "Uno"}}, ""));
  BookFixture later("Siguiente", {{1, "Uno"}});
  services.mediaRoots = {{withPackage.Path(), true}, {later.Folder(), true}};
  ASSERT_EQ(navigator->OpenBookFromDrives(), S_OK);
  EXPECT_STREQ(navigator->BookTitle(), "Biblioteca");
}

}  // namespace

namespace {

// The corpus's DAISY 3 books open and play from their zip as from their folder.
TEST_F(ZipOpeningTest, TheCorpusDaisy3BooksPlayFromTheirZip) {
  for (const char* name : {"d3-are-you-ready", "d3-dontworrybehappy"}) {
    SCOPED_TRACE(name);
    const std::string folder = std::string(PARLAVOZ_CORPUS_DIR) + "/" + name;
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no corpus at " << folder;
    Restart();
    ASSERT_EQ(controller->Opening().OnPlayerStart(folder), S_OK);
    const std::string fromFolder = services.TreeOutline();
    const std::string zip = zips.Path() + "/" + name + ".zip";
    ASSERT_TRUE(WriteZip(zip, EntriesOfFolder(folder, std::string(name) + "/")));
    Restart();
    ASSERT_EQ(controller->Opening().OnPlayerStart(zip), S_OK);
    EXPECT_EQ(navigator->CurrentVolume()->format, "daisy3");
    EXPECT_EQ(services.TreeOutline(), fromFolder);
    EXPECT_TRUE(controller->Playback().IsPlaying());
    EXPECT_TRUE(RunMainContextUntil([this] { return navigator->Sections().ClipOffset() > 0.3; }, 10.0))
        << Standing();
  }
}

}  // namespace
