/*
 * Checks how zip archives are opened as books: which ones hold a book and where, which are
 * refused, and how extracted folders are named, reused and trimmed in the cache. Most tests write
 * an archive into a temporary work folder, open it through the fixture with a cache folder beside
 * it, then compare the outcome and the folder reported with what really lies on disk. Refusals are
 * judged by the cache staying empty as much as by the outcome. The last tests need no archive:
 * they check the naming of extracted folders, the choice of the cache folder and the recognition
 * of book files by name.
 */
#include "book/zip_book.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "book/book_finding.h"
#include "book/book_loader.h"
#include "book/zip_cache.h"
#include "book_text.h"
#include "temp_folder.h"
#include "tests/book/book_warnings_fixture.h"
#include "zip_writer.h"

namespace {

namespace fs = std::filesystem;

const std::string kNcc = NccText("Comprimido", "Ana Prueba", {{1, "Uno"}});

// The generator's sequence is fixed by the standard, so the same count and seed give the same
// bytes on each run, while another seed gives other content of the same length. Such bytes hardly
// compress, which keeps an archive about as large as its data.
std::string RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

// The error code overload turns a missing cache folder into an empty list, so a cache that was
// never made and one that was emptied compare equal. Unfinished folders are listed too, which lets
// the tests notice leftovers. The order of a directory is unspecified, hence the sort.
std::vector<std::string> CacheNames(const std::string& cache) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(cache, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ZipBookTest : public BookWarningsTest {
 protected:
  // A failed write is reported with EXPECT because ASSERT returns without a value and cannot be
  // used in a function that returns a string.
  std::string Zip(const std::string& name, const std::vector<ZipEntry>& entries) const {
    const std::string path = work.Path() + "/" + name;
    EXPECT_TRUE(WriteZip(path, entries));
    return path;
  }
  ZipBook Open(const std::string& zip, const ZipLimits& limits = {}) const {
    return OpenZipBook(zip, cache, limits);
  }

  TempFolder work;
  // Built from the work folder's path, so it must stay declared after it: members are initialized
  // in the order of declaration. Nothing creates this folder here.
  std::string cache = work.Path() + "/cache";
};

// An empty folderInside means that the book lies at the archive's root, which is not the same as
// null.
struct FoundCase {
  const char* name;
  std::vector<ZipEntry> entries;
  const char* folderInside;  // the book's folder under the extracted one; null: no book
};

TEST_F(ZipBookTest, TheBookIsFoundAtTheRootOrInOneFolderThere) {
  const std::vector<FoundCase> cases = {
      {"root", {{"NCC.HTML", kNcc}, {"s1.smil", "<smil/>"}}, ""},
      {"root, lower case", {{"ncc.html", kNcc}}, ""},
      {"one folder", {{"Libro/", "", ZipEntryKind::Folder}, {"Libro/NCC.HTML", kNcc}}, "Libro/"},
      // A folder written only through its files' names, beside the one macOS adds.
      {"folder beside __MACOSX", {{"__MACOSX/Libro/._NCC.HTML", "x"}, {"Libro/NCC.HTML", kNcc}}, "Libro/"},
      {"library", {{"DISCINFO.HTML", "<html><body></body></html>"}}, ""},
      {"DAISY 3 package", {{"Libro/libro.OPF", "<package/>"}}, "Libro/"},
      {"first of two books", {{"B/NCC.HTML", kNcc}, {"A/NCC.HTML", kNcc}}, "A/"},
      {"two folders deep", {{"a/b/NCC.HTML", kNcc}}, nullptr},
      {"no book", {{"leeme.txt", "hola"}}, nullptr},
      {"a folder named like a book", {{"NCC.HTML/", "", ZipEntryKind::Folder}}, nullptr},
  };
  int n = 0;
  for (const FoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter gives each case an archive file of its own, while they all share one cache,
    // which the count at the end relies on.
    const ZipBook book = Open(Zip("case" + std::to_string(n++) + ".zip", c.entries));
    if (c.folderInside == nullptr) {
      EXPECT_EQ(book.outcome, ZipOutcome::NoBook);
      EXPECT_EQ(book.folder, "");
      continue;
    }
    ASSERT_EQ(book.outcome, ZipOutcome::Opened);
    EXPECT_TRUE(book.extracted);
    EXPECT_TRUE(book.folder.starts_with(cache + "/zip-")) << book.folder;
    // The reported folder ends in a slash. With "Libro/" the expected ending is "/Libro/"; with an
    // empty inner folder it is just "/".
    EXPECT_TRUE(book.folder.ends_with("/" + std::string(c.folderInside))) << book.folder;
    EXPECT_TRUE(FolderHoldsBook(book.folder));
  }
  // Nothing is extracted for an archive without a book.
  for (const std::string& name : CacheNames(cache)) EXPECT_TRUE(name.starts_with("zip-")) << name;
  // Seven of the ten cases hold a book, and their contents differ, so each gets a folder of its
  // own.
  EXPECT_EQ(CacheNames(cache).size(), 7u);
}

TEST_F(ZipBookTest, AnExtractedBookLoadsWithTheSameFingerprintAsItsFolder) {
  TempFolder folder;
  folder.Write("NCC.HTML", kNcc);
  folder.Write("s1.smil", SmilText("capítulo 1.mp3", 2, 1.0));
  folder.Write("capítulo 1.mp3", RandomBytes(4000, 1));
  // The files go in under "Libro/", so the fingerprints below also show that neither the packing
  // nor the extra folder level changes the book's identity.
  const ZipBook book = Open(Zip("libro.zip", EntriesOfFolder(folder.Path(), "Libro/")));
  ASSERT_EQ(book.outcome, ZipOutcome::Opened);
  // Names beyond ASCII come out as their UTF-8 bytes, whatever the locale (tests run in "C").
  EXPECT_TRUE(fs::is_regular_file(book.folder + "capítulo 1.mp3"));
  EXPECT_EQ(BookFingerprint(book.folder + "NCC.HTML"), BookFingerprint(folder.Path() + "/NCC.HTML"));
  VolumeList* list = LoadBook(book.folder);
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->head->title, "Comprimido");
  EXPECT_EQ(list->head->fingerprint, BookFingerprint(folder.Path() + "/NCC.HTML"));
}

struct RefusedCase {
  const char* name;
  std::vector<ZipEntry> entries;
  ZipOutcome outcome;
};

TEST_F(ZipBookTest, EntriesThatLeaveTheFolderOrLinkAnywhereRefuseTheArchiveBeforeAnythingIsWritten) {
  // The absolute entry and the symlink aim at this path. A "../fuera" written from a folder inside
  // the cache would land in the cache itself, so the loop checks both places.
  const std::string outside = work.Path() + "/fuera";
  const std::vector<RefusedCase> cases = {
      {"climbs", {{"NCC.HTML", kNcc}, {"../fuera", "x"}}, ZipOutcome::Unsafe},
      {"climbs from a folder", {{"Libro/NCC.HTML", kNcc}, {"Libro/../../fuera", "x"}}, ZipOutcome::Unsafe},
      {"climbs with backslashes", {{"NCC.HTML", kNcc}, {"..\\fuera", "x"}}, ZipOutcome::Unsafe},
      {"absolute", {{"NCC.HTML", kNcc}, {outside, "x"}}, ZipOutcome::Unsafe},
      {"drive", {{"NCC.HTML", kNcc}, {"C:/fuera", "x"}}, ZipOutcome::Unsafe},
      {"symlink", {{"NCC.HTML", kNcc}, {"enlace", outside, ZipEntryKind::Symlink}}, ZipOutcome::Unsafe},
      {"symlink as the book",
       {{"NCC.HTML", "/etc/passwd", ZipEntryKind::Symlink}, {"s1.smil", "x"}},
       ZipOutcome::Unsafe},
      // The bomb: 8 MiB of zeros deflate to a few KiB.
      {"bomb", {{"NCC.HTML", kNcc}, {"a.wav", std::string(8 << 20, '\0')}}, ZipOutcome::TooLarge},
  };
  int n = 0;
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that the single warning expected below belongs to this archive and
    // not to an earlier one.
    warnings.clear();
    const ZipBook book = Open(Zip("refused" + std::to_string(n++) + ".zip", c.entries));
    EXPECT_EQ(book.outcome, c.outcome);
    EXPECT_EQ(book.folder, "");
    // symlink_status does not follow links, so a link left there would count even if its target
    // were missing; a plain exists would report such a link as absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
    EXPECT_EQ(CacheNames(cache), std::vector<std::string>{});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(ZipOutcomeName(c.outcome)), std::string::npos) << warnings[0];
  }
}

// A zip cannot hold a hard link: libarchive's writer stores one as an empty file of its own.
TEST_F(ZipBookTest, AHardLinkEntryBecomesAFileOfItsOwn) {
  const std::string target = work.Write("secreto", "no");
  const ZipBook book =
      Open(Zip("enlace.zip", {{"NCC.HTML", kNcc}, {"s1.smil", target, ZipEntryKind::Hardlink}}));
  ASSERT_EQ(book.outcome, ZipOutcome::Opened);
  // lstat describes the entry itself, so a symlink would fail the regular file check. One link and
  // no bytes show that the file shares nothing with the target, which holds the two bytes "no".
  struct stat status {};
  ASSERT_EQ(lstat((book.folder + "s1.smil").c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_nlink, 1u);
  EXPECT_EQ(status.st_size, 0);
}

TEST_F(ZipBookTest, TheCapsOnSizeRatioAndEntriesAreEachEnough) {
  const std::vector<ZipEntry> entries = {
      {"NCC.HTML", kNcc}, {"a.mp3", RandomBytes(100000, 2), ZipEntryKind::File, true}, {"b.mp3", "b"}};
  const std::string zip = Zip("tres.zip", entries);
  struct Case {
    const char* name;
    ZipLimits limits;
    ZipOutcome outcome;
  };
  // Each of the three limits below changes only what its own cap needs and keeps the other
  // defaults. The archive has 3 entries against a cap of 2, and over 100000 bytes against a cap of
  // 90000.
  ZipLimits bytes;
  bytes.maxBytes = 90000;
  ZipLimits count;
  count.maxEntries = 2;
  // Stored random bytes have a ratio of 1.
  ZipLimits ratio;
  // A ratio of 1 is above 0, and the 100000 bytes of a.mp3 go past the 50000 free ones, so the
  // ratio cap refuses the archive by itself.
  ratio.maxRatio = 0;
  ratio.ratioFreeBytes = 50000;
  const std::vector<Case> cases = {
      {"size", bytes, ZipOutcome::TooLarge},
      {"entries", count, ZipOutcome::TooLarge},
      {"ratio", ratio, ZipOutcome::TooLarge},
      {"defaults", ZipLimits{}, ZipOutcome::Opened},
  };
  // The defaults come last because the cases share one archive and one cache: once that opening
  // has extracted the folder, a later one could reuse it instead of meeting its cap.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Open(zip, c.limits).outcome, c.outcome);
  }
}

// A central directory that declares less than the data holds: the bytes written count.
TEST_F(ZipBookTest, DeclaredSizesThatLieDoNotPassTheCap) {
  std::string bytes;
  {
    const std::string zip = Zip("miente.zip", {{"NCC.HTML", kNcc}, {"a.wav", std::string(4 << 20, '\0')}});
    std::ifstream in(zip, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Each central header's uncompressed size (offset 24) becomes 1.
  for (std::size_t at = bytes.find("PK\1\2"); at != std::string::npos; at = bytes.find("PK\1\2", at + 4)) {
    // The size is four bytes, lowest first. The explicit length is needed because the literal
    // contains zero bytes, at the first of which a plain conversion to string would stop.
    bytes.replace(at + 24, 4, std::string("\1\0\0\0", 4));
  }
  const std::string path = work.Write("miente2.zip", bytes);
  ZipLimits limits;
  // The two entries now declare 2 bytes together, far below this cap of 1 MiB, while a.wav really
  // unpacks to 4 MiB. Only counting what comes out can refuse the archive.
  limits.maxBytes = 1 << 20;
  EXPECT_EQ(Open(path, limits).outcome, ZipOutcome::TooLarge);
  EXPECT_EQ(CacheNames(cache), std::vector<std::string>{});
}

TEST_F(ZipBookTest, ACorruptOrEmptyArchiveOpensNothingAndLeavesNothing) {
  const std::string good =
      Zip("bueno.zip", {{"NCC.HTML", kNcc}, {"a.wav", RandomBytes(20000, 3) + std::string(20000, 'a')}});
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string flipped = bytes;
  // Inside the second entry's deflated data: its CRC no longer holds.
  flipped[bytes.find("a.wav") + 5 + 10000] ^= 0x55;
  struct Case {
    const char* name;
    std::string bytes;
    ZipOutcome outcome;
  };
  // A zip keeps its directory at the end, so half a file has lost it. The last case is a complete
  // end record of 22 bytes, the signature and 18 zeros: a valid archive with nothing in it, hence
  // NoBook and not Corrupt.
  const std::vector<Case> cases = {
      {"no bytes", "", ZipOutcome::Corrupt},
      {"not a zip", "<html>no es un zip</html>", ZipOutcome::Corrupt},
      {"truncated", bytes.substr(0, bytes.size() / 2), ZipOutcome::Corrupt},
      {"damaged data", flipped, ZipOutcome::Corrupt},
      {"no entries", std::string("PK\5\6", 4) + std::string(18, '\0'), ZipOutcome::NoBook},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ZipBook book = Open(work.Write("malo" + std::to_string(n++) + ".zip", c.bytes));
    EXPECT_EQ(book.outcome, c.outcome);
    // Checked after each case, so an extraction that had begun before the damage showed must have
    // been removed again.
    EXPECT_EQ(CacheNames(cache), std::vector<std::string>{});
  }
  EXPECT_EQ(Open(work.Path() + "/no-existe.zip").outcome, ZipOutcome::Corrupt);
}

TEST_F(ZipBookTest, ASecondOpeningReusesTheExtractedFolderAndOtherBytesGetTheirOwn) {
  const std::string zip = Zip("libro.zip", {{"Libro/NCC.HTML", kNcc}, {"Libro/a.mp3", RandomBytes(5000, 4)}});
  const ZipBook first = Open(zip);
  ASSERT_EQ(first.outcome, ZipOutcome::Opened);
  struct stat folderBefore {
  }, nccBefore{};
  ASSERT_EQ(stat(first.folder.c_str(), &folderBefore), 0);
  ASSERT_EQ(stat((first.folder + "NCC.HTML").c_str(), &nccBefore), 0);

  // Moved elsewhere, the same bytes are the same book.
  const std::string moved = work.Path() + "/otro nombre.ZIP";
  fs::rename(zip, moved);
  const ZipBook second = Open(moved);
  ASSERT_EQ(second.outcome, ZipOutcome::Opened);
  EXPECT_FALSE(second.extracted);
  EXPECT_EQ(second.folder, first.folder);
  struct stat folderAfter {
  }, nccAfter{};
  ASSERT_EQ(stat(second.folder.c_str(), &folderAfter), 0);
  ASSERT_EQ(stat((second.folder + "NCC.HTML").c_str(), &nccAfter), 0);
  // Equal inodes show that the folder and the NCC were not replaced, and the equal modification
  // time, down to nanoseconds, that the NCC was not written again in place.
  EXPECT_EQ(folderAfter.st_ino, folderBefore.st_ino);
  EXPECT_EQ(nccAfter.st_ino, nccBefore.st_ino);
  EXPECT_EQ(nccAfter.st_mtim.tv_sec, nccBefore.st_mtim.tv_sec);
  EXPECT_EQ(nccAfter.st_mtim.tv_nsec, nccBefore.st_mtim.tv_nsec);

  // The entry names and sizes are the same as in the first archive; only the seed of the audio
  // differs, so the content alone has to lead to another folder.
  const std::string changed =
      Zip("cambiado.zip", {{"Libro/NCC.HTML", kNcc}, {"Libro/a.mp3", RandomBytes(5000, 5)}});
  const ZipBook third = Open(changed);
  ASSERT_EQ(third.outcome, ZipOutcome::Opened);
  EXPECT_TRUE(third.extracted);
  EXPECT_NE(third.folder, first.folder);
}

// Only a finished extraction carries the name a later opening reuses.
TEST_F(ZipBookTest, APartialFolderIsNeverReusedAndGoesOnceStale) {
  const std::string zip = Zip("libro.zip", {{"NCC.HTML", kNcc}});
  const std::string name = *ExtractedFolderName(zip);
  // Two calls with the same name must give different partial names, otherwise the two folders
  // would be one and the expectations below would contradict each other.
  const std::string stale = cache + "/" + PartialFolderName(name);
  const std::string fresh = cache + "/" + PartialFolderName(name);
  fs::create_directories(stale);
  fs::create_directories(fresh);
  // At 25 hours old this one counts as abandoned and goes with the next opening. The other was
  // made just now and has to stay, as a young partial folder may belong to an extraction still
  // running.
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(25));

  const ZipBook book = Open(zip);
  ASSERT_EQ(book.outcome, ZipOutcome::Opened);
  EXPECT_TRUE(book.extracted);
  EXPECT_EQ(book.folder, cache + "/" + name + "/");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));
}

// The trim goes by last use; the folder just opened stays even past the cap alone.
TEST_F(ZipBookTest, TheCacheCapRemovesTheLeastRecentlyUsedFolders) {
  const std::string a =
      Zip("a.zip", {{"NCC.HTML", kNcc}, {"a.mp3", RandomBytes(100000, 6), ZipEntryKind::File, true}});
  const std::string b =
      Zip("b.zip", {{"NCC.HTML", kNcc}, {"b.mp3", RandomBytes(100000, 7), ZipEntryKind::File, true}});
  const std::string c =
      Zip("c.zip", {{"NCC.HTML", kNcc}, {"c.mp3", RandomBytes(100000, 8), ZipEntryKind::File, true}});
  // A folder in the cache without an extraction's name. Its 500000 bytes are twice the cap, so if
  // it were counted A could not survive the trim below; it must be neither counted nor removed.
  const std::string other = work.Write("cache/otra cosa/x", RandomBytes(500000, 9));
  ZipLimits limits;
  // Each archive unpacks to a little over 100000 bytes, so two folders fit under this cap and a
  // third does not.
  limits.cacheBytes = 250000;
  const auto now = fs::file_time_type::clock::now();
  // The modification time of the extracted folder stands for its last use. The folder's path ends
  // in a slash, so parent_path only drops that slash and names the folder itself, the books here
  // being at the root.
  const auto usedAt = [](const ZipBook& book, fs::file_time_type when) {
    fs::last_write_time(fs::path(book.folder).parent_path(), when);
  };

  const ZipBook openedA = Open(a, limits);
  usedAt(openedA, now - std::chrono::hours(3));
  const ZipBook openedB = Open(b, limits);
  usedAt(openedB, now - std::chrono::hours(2));
  // A is read again: B is now the one used least recently.
  ASSERT_FALSE(Open(a, limits).extracted);
  const ZipBook openedC = Open(c, limits);
  EXPECT_TRUE(fs::exists(openedA.folder));
  EXPECT_FALSE(fs::exists(openedB.folder));
  EXPECT_TRUE(fs::exists(openedC.folder));
  EXPECT_TRUE(fs::exists(other));

  // Smaller than any one of the books. B was trimmed, so it is extracted afresh; A and C go, and B
  // remains although it exceeds the cap.
  limits.cacheBytes = 1000;
  const ZipBook alone = Open(b, limits);
  ASSERT_EQ(alone.outcome, ZipOutcome::Opened);
  EXPECT_TRUE(fs::exists(alone.folder));
  EXPECT_FALSE(fs::exists(openedA.folder));
  EXPECT_FALSE(fs::exists(openedC.folder));
}

TEST(ZipCacheTest, TheFolderNameFollowsEveryByte) {
  TempFolder work;
  // The sizes lie on both sides of 32 bytes, with one just past 1 MiB, so that a short tail after
  // whole blocks is covered as well.
  for (std::size_t size :
       {std::size_t{1}, std::size_t{31}, std::size_t{32}, std::size_t{33}, std::size_t{(1 << 20) + 5}}) {
    SCOPED_TRACE(size);
    std::string bytes = RandomBytes(size, 10);
    const std::optional<std::string> name = ExtractedFolderName(work.Write("a", bytes));
    EXPECT_EQ(ExtractedFolderName(work.Write("copia", bytes)), name);
    for (std::size_t at : {std::size_t{0}, size / 2, size - 1}) {
      // The same XOR after the check restores the byte, so each round differs from the original in
      // one bit only. With size 1 the three positions are all 0.
      bytes[at] ^= 1;
      EXPECT_NE(ExtractedFolderName(work.Write("b", bytes)), name) << at;
      bytes[at] ^= 1;
    }
  }
  // The contents differ only in how many zeros they hold, so the length must count in the name
  // too.
  EXPECT_NE(ExtractedFolderName(work.Write("cero", std::string(32, '\0'))),
            ExtractedFolderName(work.Write("cero2", std::string(64, '\0'))));
  EXPECT_EQ(ExtractedFolderName(work.Path() + "/no-existe"), std::nullopt);
}

TEST(ZipCacheTest, TheCacheFolderFollowsTheXdgVariableOrHome) {
  // Copied into strings because setenv and unsetenv may invalidate the pointers that getenv
  // returned. An unset variable is kept as an empty string.
  const std::string savedCache = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  struct Case {
    const char* cache;  // null: unset
    const char* home;
    const char* folder;
  };
  // A relative XDG_CACHE_HOME is passed over in favour of .cache under the home folder, and with
  // neither variable there is no cache folder at all.
  for (const Case& c :
       {Case{"/var/cache/ana", "/home/ana", "/var/cache/ana/parlavoz"},
        Case{"relativa", "/home/ana", "/home/ana/.cache/parlavoz"},
        Case{nullptr, "/home/ana", "/home/ana/.cache/parlavoz"}, Case{nullptr, nullptr, ""}}) {
    if (c.cache)
      setenv("XDG_CACHE_HOME", c.cache, 1);
    else
      unsetenv("XDG_CACHE_HOME");
    if (c.home)
      setenv("HOME", c.home, 1);
    else
      unsetenv("HOME");
    // EXPECT lets the loop go on after a failure, so the lines that restore the environment for
    // later tests are still reached.
    EXPECT_EQ(ZipCacheFolder(), c.folder);
  }
  setenv("HOME", savedHome.c_str(), 1);
  if (savedCache.empty())
    unsetenv("XDG_CACHE_HOME");
  else
    setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
}

TEST(BookFindingTest, BookFilesAndZipFilesAreKnownByNameInAnyCase) {
  TempFolder work;
  work.Write("libro.Zip", "PK");
  work.Write("libro.zip.txt", "PK");
  fs::create_directories(work.Path() + "/carpeta.zip");
  // The ending decides, in any case, but only for a file that exists: a folder with that ending
  // and a missing file are refused. Two bytes of content are enough, as the archive itself is not
  // examined.
  EXPECT_TRUE(IsZipFile(work.Path() + "/libro.Zip"));
  EXPECT_FALSE(IsZipFile(work.Path() + "/libro.zip.txt"));
  EXPECT_FALSE(IsZipFile(work.Path() + "/carpeta.zip"));
  EXPECT_FALSE(IsZipFile(work.Path() + "/falta.zip"));

  for (const char* name : {"NCC.HTML", "ncc.html", "Discinfo.Html", "x.opf", "LIBRO.OPF"})
    EXPECT_TRUE(IsBookFileName(name)) << name;
  // A bare ".opf" has no name before the ending, and "NCC.HTML.bak" only begins like a book, so
  // the whole name has to match.
  for (const char* name : {".opf", "ncc.htm", "x.ncx", "NCC.HTML.bak"})
    EXPECT_FALSE(IsBookFileName(name)) << name;

  work.Write("solo/ncc.html", kNcc);
  work.Write("daisy3/Libro.OPF", "<package/>");
  // The only thing ending in .opf here is a folder, which must not pass for a package.
  fs::create_directories(work.Path() + "/falso/x.opf");
  EXPECT_TRUE(FolderHoldsBook(work.Path() + "/solo"));
  EXPECT_FALSE(FolderHoldsPackage(work.Path() + "/solo"));
  EXPECT_TRUE(FolderHoldsPackage(work.Path() + "/daisy3"));
  EXPECT_FALSE(FolderHoldsPackage(work.Path() + "/falso"));
  EXPECT_FALSE(FolderHoldsBook(work.Path() + "/no-existe"));
}

}  // namespace
