/*
 * Opens zip archives as books and checks three things each time: the outcome, the folder handed
 * back and what is left in the cache. Every ZipBookTest writes its archives to a temporary folder
 * and extracts into a cache below it, so listing that cache shows exactly what an opening left
 * behind. The cases go from finding the book, through refused and damaged archives, to reuse,
 * trimming by last use, folders held open, killed extractions and cancelling. The tests at the end
 * need no archive opened: they cover the cache's names and place and the recognition of book
 * files.
 */
#include "book/zip_book.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "book/book_finding.h"
#include "book/book_loader.h"
#include "book/work_handle.h"
#include "book/zip_cache.h"
#include "book_text.h"
#include "temp_folder.h"
#include "tests/book/book_warnings_fixture.h"
#include "zip_writer.h"

namespace {

namespace fs = std::filesystem;

const std::string kNcc = NccText("Comprimido", "Ana Prueba", {{1, "Uno"}});

// The same seed gives the same bytes in every run, so archives differ only where a test changes
// the seed. Random bytes also hardly compress, which keeps the sizes on disk close to count.
std::string RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

// With the error code, a cache folder that does not exist gives an empty list instead of an
// exception; several tests rely on that. Sorting is needed because directory order is unspecified.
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
  // Uses EXPECT because ASSERT cannot stand in a function that returns a value; a failed write is
  // reported and the path still returned.
  std::string Zip(const std::string& name, const std::vector<ZipEntry>& entries) const {
    const std::string path = work.Path() + "/" + name;
    EXPECT_TRUE(WriteZip(path, entries));
    return path;
  }
  // The short form for tests that neither cancel nor hold the folder; those call OpenZipBook
  // themselves with the extra arguments.
  ZipBook Open(const std::string& zip, const ZipLimits& limits = {}) const {
    return OpenZipBook(zip, cache, limits);
  }

  // Must stay declared before cache, whose initializer reads its path. The cache folder itself is
  // not created here, so the first opening meets a missing one.
  TempFolder work;
  std::string cache = work.Path() + "/cache";
};

struct FoundCase {
  const char* name;
  std::vector<ZipEntry> entries;
  const char* folderInside;  // the book's folder under the extracted one; null: no book
};

TEST_F(ZipBookTest, TheBookIsFoundAtTheRootOrInOneFolderThere) {
  // An empty folderInside means the book lies at the archive's root. With two books, B is stored
  // first and A is expected, so the order in the archive does not decide.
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
  // Numbers the archives, so that no case overwrites the file of an earlier one.
  int n = 0;
  for (const FoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ZipBook book = Open(Zip("case" + std::to_string(n++) + ".zip", c.entries));
    if (c.folderInside == nullptr) {
      EXPECT_EQ(book.outcome, ZipOutcome::NoBook);
      EXPECT_EQ(book.folder, "");
      continue;
    }
    ASSERT_EQ(book.outcome, ZipOutcome::Opened);
    EXPECT_TRUE(book.extracted);
    EXPECT_TRUE(book.folder.starts_with(cache + "/zip-")) << book.folder;
    // The folder comes back with its closing slash, so callers can append a file name directly:
    // the check is for "/" at the root and "/Libro/" one level down.
    EXPECT_TRUE(book.folder.ends_with("/" + std::string(c.folderInside))) << book.folder;
    EXPECT_TRUE(FolderHoldsBook(book.folder));
  }
  // Nothing is extracted for an archive without a book.
  for (const std::string& name : CacheNames(cache)) EXPECT_TRUE(name.starts_with("zip-")) << name;
  // Seven of the ten cases hold a book, and each archive has different bytes, so each has a folder
  // of its own.
  EXPECT_EQ(CacheNames(cache).size(), 7u);
}

TEST_F(ZipBookTest, AnExtractedBookLoadsWithTheSameFingerprintAsItsFolder) {
  TempFolder folder;
  folder.Write("NCC.HTML", kNcc);
  folder.Write("s1.smil", SmilText("capítulo 1.mp3", 2, 1.0));
  folder.Write("capítulo 1.mp3", RandomBytes(4000, 1));
  // The files go in under Libro/, so the extracted path differs from the source folder; an equal
  // fingerprint then shows that the location does not enter into it.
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
  // The absolute entry and the symlink aim at this path. The climbing entries would land directly
  // in the cache folder, where the listing below would show them.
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
    // Cleared for each case, so the single warning expected below belongs to this archive.
    warnings.clear();
    const ZipBook book = Open(Zip("refused" + std::to_string(n++) + ".zip", c.entries));
    EXPECT_EQ(book.outcome, c.outcome);
    EXPECT_EQ(book.folder, "");
    // symlink_status looks at the path itself. A plain exists would follow a dangling link and
    // report nothing there.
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
  struct stat status {};
  // lstat does not follow links, so this describes the entry itself. One link and size 0 show that
  // it shares nothing with the target, which holds two bytes.
  ASSERT_EQ(lstat((book.folder + "s1.smil").c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_nlink, 1u);
  EXPECT_EQ(status.st_size, 0);
}

TEST_F(ZipBookTest, TheCapsOnSizeRatioAndEntriesAreEachEnough) {
  // The second entry is stored without compression, so the archive is about as large as its
  // contents, a little over 100,000 bytes.
  const std::vector<ZipEntry> entries = {
      {"NCC.HTML", kNcc}, {"a.mp3", RandomBytes(100000, 2), ZipEntryKind::File, true}, {"b.mp3", "b"}};
  const std::string zip = Zip("tres.zip", entries);
  struct Case {
    const char* name;
    ZipLimits limits;
    ZipOutcome outcome;
  };
  // Each limit set changes one cap and leaves the others at their defaults, so a refusal can come
  // only from that cap: 90,000 bytes against more than 100,000, or two entries against three.
  ZipLimits bytes;
  bytes.maxBytes = 90000;
  ZipLimits count;
  count.maxEntries = 2;
  // Stored random bytes have a ratio of 1.
  ZipLimits ratio;
  // A ratio of 0 allows nothing beyond the free bytes, and the contents pass 50,000.
  ratio.maxRatio = 0;
  ratio.ratioFreeBytes = 50000;
  const std::vector<Case> cases = {
      {"size", bytes, ZipOutcome::TooLarge},
      {"entries", count, ZipOutcome::TooLarge},
      {"ratio", ratio, ZipOutcome::TooLarge},
      {"defaults", ZipLimits{}, ZipOutcome::Opened},
  };
  // The case that opens stands last, so the refusals run while no extracted folder for these bytes
  // is in the cache.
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
    // The size is a four-byte little-endian field, so these bytes read as 1. The explicit length
    // keeps the zeros in the literal.
    bytes.replace(at + 24, 4, std::string("\1\0\0\0", 4));
  }
  const std::string path = work.Write("miente2.zip", bytes);
  ZipLimits limits;
  // The cap of 1 MiB lies between the 2 bytes now declared for both entries and the 4 MiB really
  // held, so only counting the written data can refuse the archive.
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
  // The first "a.wav" in the file is the name in the entry's local header. Skipping its 5 letters
  // and 10,000 bytes more lands in the random half, which deflate cannot shrink, so the offset
  // stays inside the data.
  std::string flipped = bytes;
  // Inside the second entry's deflated data: its CRC no longer holds.
  flipped[bytes.find("a.wav") + 5 + 10000] ^= 0x55;
  struct Case {
    const char* name;
    std::string bytes;
    ZipOutcome outcome;
  };
  // The last case is a bare end-of-directory record of 4 + 18 = 22 bytes: a valid zip with nothing
  // in it, so it counts as having no book and not as corrupt.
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
    EXPECT_EQ(CacheNames(cache), std::vector<std::string>{});
  }
  // A file that is not there gets the same outcome as a damaged one.
  EXPECT_EQ(Open(work.Path() + "/no-existe.zip").outcome, ZipOutcome::Corrupt);
}

TEST_F(ZipBookTest, ASecondOpeningReusesTheExtractedFolderAndOtherBytesGetTheirOwn) {
  const std::string zip = Zip("libro.zip", {{"Libro/NCC.HTML", kNcc}, {"Libro/a.mp3", RandomBytes(5000, 4)}});
  const ZipBook first = Open(zip);
  ASSERT_EQ(first.outcome, ZipOutcome::Opened);
  // Inode numbers and the NCC's modification time are kept to prove later that the files were left
  // alone, not written again with equal contents.
  struct stat folderBefore {
  }, nccBefore{};
  ASSERT_EQ(stat(first.folder.c_str(), &folderBefore), 0);
  ASSERT_EQ(stat((first.folder + "NCC.HTML").c_str(), &nccBefore), 0);

  // Moved elsewhere, the same bytes are the same book.
  const std::string moved = work.Path() + "/otro nombre.ZIP";
  fs::rename(zip, moved);
  const ZipBook second = Open(moved);
  ASSERT_EQ(second.outcome, ZipOutcome::Opened);
  // The extracted flag is what tells a reuse from a new extraction; the outcome is Opened in both.
  EXPECT_FALSE(second.extracted);
  EXPECT_EQ(second.folder, first.folder);
  struct stat folderAfter {
  }, nccAfter{};
  ASSERT_EQ(stat(second.folder.c_str(), &folderAfter), 0);
  ASSERT_EQ(stat((second.folder + "NCC.HTML").c_str(), &nccAfter), 0);
  EXPECT_EQ(folderAfter.st_ino, folderBefore.st_ino);
  EXPECT_EQ(nccAfter.st_ino, nccBefore.st_ino);
  EXPECT_EQ(nccAfter.st_mtim.tv_sec, nccBefore.st_mtim.tv_sec);
  EXPECT_EQ(nccAfter.st_mtim.tv_nsec, nccBefore.st_mtim.tv_nsec);

  // Names and sizes match the first archive and only the audio's seed differs, so the new folder
  // must come from the contents.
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
  // PartialFolderName must give a different name on each call, even for the same archive;
  // otherwise stale and fresh would be one folder and the checks below would contradict each
  // other.
  const std::string stale = cache + "/" + PartialFolderName(name);
  const std::string fresh = cache + "/" + PartialFolderName(name);
  fs::create_directories(stale);
  fs::create_directories(fresh);
  // Neither folder was ever claimed, so age alone separates them: the one untouched for 25 hours
  // goes, the new one stays.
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
  // Each book takes a little over 100,000 bytes, so the cap of 250,000 set below has room for two
  // but not for three.
  const std::string a =
      Zip("a.zip", {{"NCC.HTML", kNcc}, {"a.mp3", RandomBytes(100000, 6), ZipEntryKind::File, true}});
  const std::string b =
      Zip("b.zip", {{"NCC.HTML", kNcc}, {"b.mp3", RandomBytes(100000, 7), ZipEntryKind::File, true}});
  const std::string c =
      Zip("c.zip", {{"NCC.HTML", kNcc}, {"c.mp3", RandomBytes(100000, 8), ZipEntryKind::File, true}});
  // Something in the cache folder that is no extracted book. Its 500,000 bytes exceed the cap
  // alone, so it must be neither counted nor removed.
  const std::string other = work.Write("cache/otra cosa/x", RandomBytes(500000, 9));
  ZipLimits limits;
  limits.cacheBytes = 250000;
  const auto now = fs::file_time_type::clock::now();
  // The modification time of the extracted folder serves as its last use. The folder string ends
  // in a slash, so parent_path only strips that and names the folder itself.
  const auto usedAt = [](const ZipBook& book, fs::file_time_type when) {
    fs::last_write_time(fs::path(book.folder).parent_path(), when);
  };

  const ZipBook openedA = Open(a, limits);
  usedAt(openedA, now - std::chrono::hours(3));
  const ZipBook openedB = Open(b, limits);
  usedAt(openedB, now - std::chrono::hours(2));
  // A is read again: B is now the one used least recently.
  ASSERT_FALSE(Open(a, limits).extracted);
  // Opening C brings the total past 300,000, and removing one folder is enough. Had the second
  // opening of A not renewed its time, A at three hours would go instead of B at two.
  const ZipBook openedC = Open(c, limits);
  EXPECT_TRUE(fs::exists(openedA.folder));
  EXPECT_FALSE(fs::exists(openedB.folder));
  EXPECT_TRUE(fs::exists(openedC.folder));
  EXPECT_TRUE(fs::exists(other));

  // Now even one book is over the cap. B is extracted again, and the other two go while it stays.
  limits.cacheBytes = 1000;
  const ZipBook alone = Open(b, limits);
  ASSERT_EQ(alone.outcome, ZipOutcome::Opened);
  EXPECT_TRUE(fs::exists(alone.folder));
  EXPECT_FALSE(fs::exists(openedA.folder));
  EXPECT_FALSE(fs::exists(openedC.folder));
}

// Each byte counts once against the caps: an archive exactly at them opens, one byte past
// them does not.
TEST_F(ZipBookTest, AnArchiveAtTheCapsOpensAndOneBytePastThemDoesNot) {
  const std::string stored =
      Zip("guardado.zip", {{"NCC.HTML", kNcc, ZipEntryKind::File, true},
                           {"a.wav", RandomBytes(300000, 11), ZipEntryKind::File, true}});
  // The size cap is measured on the extracted contents of all entries together, the NCC included.
  const std::uint64_t storedBytes = kNcc.size() + 300000;
  const std::string deflated =
      Zip("comprimido.zip", {{"NCC.HTML", kNcc}, {"a.wav", std::string(400000, 'a')}});
  const std::uint64_t deflatedBytes = kNcc.size() + 400000;
  const auto archiveBytes = static_cast<std::uint64_t>(fs::file_size(deflated));
  // The smallest ratio that lets the deflated archive through.
  const std::uint64_t ratio = (deflatedBytes + archiveBytes - 1) / archiveBytes;
  ASSERT_GT(ratio, 2u);
  // With a remainder, the quotient rounded down equals ratio - 1. A check that truncated it would
  // let the last case through, so this keeps that case meaningful.
  ASSERT_NE(deflatedBytes % archiveBytes, 0u);
  struct Case {
    const char* name;
    std::string zip;
    std::uint64_t maxBytes;
    std::uint64_t maxRatio;
    ZipOutcome outcome;
  };
  // Far above any size here, so that only the cap under test can refuse.
  constexpr std::uint64_t kNoCap = std::uint64_t{1} << 40;
  const std::vector<Case> cases = {
      {"stored, at the size cap", stored, storedBytes, kNoCap, ZipOutcome::Opened},
      {"stored, a byte past it", stored, storedBytes - 1, kNoCap, ZipOutcome::TooLarge},
      {"deflated, at the size cap", deflated, deflatedBytes, kNoCap, ZipOutcome::Opened},
      {"deflated, a byte past it", deflated, deflatedBytes - 1, kNoCap, ZipOutcome::TooLarge},
      {"deflated, within the ratio", deflated, kNoCap, ratio, ZipOutcome::Opened},
      {"deflated, past the ratio", deflated, kNoCap, ratio - 1, ZipOutcome::TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, a case could find the folder that an earlier case extracted from the same
    // archive.
    fs::remove_all(cache);
    ZipLimits limits;
    limits.maxBytes = c.maxBytes;
    limits.maxRatio = c.maxRatio;
    // The ratio counts from the first byte; free bytes would hide it for archives this small.
    limits.ratioFreeBytes = 0;
    EXPECT_EQ(Open(c.zip, limits).outcome, c.outcome);
  }
}

TEST_F(ZipBookTest, AFullDiskIsToldApartFromADamagedArchive) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const std::string disk = work.Path() + "/disco";
  fs::create_directories(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
  // The archives lie outside the small disk and only the cache is on it, so what runs out of room
  // is the extraction: 1 MiB into 256 KiB.
  const std::string zip = Zip("grande.zip", {{"NCC.HTML", kNcc}, {"a.wav", RandomBytes(1 << 20, 12)}});
  const std::string small = Zip("pequeno.zip", {{"NCC.HTML", kNcc}});
  const std::string full = disk + "/cache";
  EXPECT_EQ(OpenZipBook(zip, full).outcome, ZipOutcome::DiskFull);
  // The partial folder has to be removed after the failure, which also frees the room the small
  // book needs next.
  EXPECT_EQ(CacheNames(full), std::vector<std::string>{});
  // What fits still opens.
  EXPECT_EQ(OpenZipBook(small, full).outcome, ZipOutcome::Opened);
  ::umount2(disk.c_str(), MNT_DETACH);
}

// The cache folder named by the environment may be a link to a shared folder (/tmp): it is
// neither followed nor has its target's mode changed.
TEST_F(ZipBookTest, ACacheFolderThatIsALinkIsNeverUsed) {
  const std::string shared = work.Path() + "/compartida";
  fs::create_directories(shared);
  // World-writable with the sticky bit, the mode /tmp usually has.
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  fs::create_symlink(shared, cache);
  const std::string zip = Zip("libro.zip", {{"NCC.HTML", kNcc}});
  // A cache folder that cannot be used is reported with the same outcome as a bad archive.
  EXPECT_EQ(Open(zip).outcome, ZipOutcome::Corrupt);
  struct stat status {};
  ASSERT_EQ(::stat(shared.c_str(), &status), 0);
  // The mask drops the file type and keeps the permission, sticky and set-id bits.
  EXPECT_EQ(status.st_mode & 07777, 01777u);
  EXPECT_EQ(CacheNames(shared), std::vector<std::string>{});

  // The program's own folder, made by it or left open by an older version, is kept private.
  fs::remove(cache);
  fs::create_directories(cache);
  ASSERT_EQ(::chmod(cache.c_str(), 0755), 0);
  ASSERT_EQ(Open(zip).outcome, ZipOutcome::Opened);
  ASSERT_EQ(::lstat(cache.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
}

// A folder a book plays from, in this instance or another, stays whatever the cap says; let
// go, it is trimmed like any other.
TEST_F(ZipBookTest, TheTrimPassesOverAFolderABookIsOpenFrom) {
  const auto book = [&](const char* name, unsigned seed) {
    return Zip(name, {{"NCC.HTML", kNcc}, {"a.mp3", RandomBytes(100000, seed), ZipEntryKind::File, true}});
  };
  ZipLimits limits;
  // Room for one book of 100,000 bytes, not for two, so every further opening has to trim.
  limits.cacheBytes = 150000;
  ExtractedFolderHold playing;
  const ZipBook a = OpenZipBook(book("a.zip", 13), cache, limits, nullptr, &playing);
  ASSERT_EQ(a.outcome, ZipOutcome::Opened);
  EXPECT_TRUE(playing.Held());
  // A and B are over the cap together, yet both stay: A is held and B was just opened. Opening C
  // is what makes B removable.
  const ZipBook b = Open(book("b.zip", 14), limits);
  const ZipBook c = Open(book("c.zip", 15), limits);
  EXPECT_TRUE(fs::exists(a.folder + "NCC.HTML"));
  EXPECT_FALSE(fs::exists(b.folder));
  EXPECT_TRUE(fs::exists(c.folder));

  // Assigning an empty hold releases the old one.
  playing = ExtractedFolderHold();
  // Removing only one of A and C would leave about 200,000 bytes, still over 150,000, so both must
  // go.
  const ZipBook d = Open(book("d.zip", 16), limits);
  EXPECT_FALSE(fs::exists(a.folder));
  EXPECT_FALSE(fs::exists(c.folder));
  EXPECT_TRUE(fs::exists(d.folder));

  // Reopened from the cache, the folder is held again.
  ExtractedFolderHold again;
  // The same entries and seed as d.zip under another file name, so the folder already in the cache
  // is found.
  const ZipBook reused = OpenZipBook(book("d2.zip", 16), cache, limits, nullptr, &again);
  EXPECT_FALSE(reused.extracted);
  EXPECT_TRUE(again.Held());
}

// A killed extraction lets go of its lock at once: its folder goes at the next opening,
// while one under way in a living process stays and counts toward the cap.
TEST_F(ZipBookTest, TheFoldersOfKilledExtractionsGoAndThoseUnderWayCount) {
  const std::string zip =
      Zip("libro.zip", {{"NCC.HTML", kNcc}, {"a.mp3", RandomBytes(100000, 17), ZipEntryKind::File, true}});
  const std::string older =
      Zip("viejo.zip", {{"NCC.HTML", kNcc}, {"a.mp3", RandomBytes(100000, 18), ZipEntryKind::File, true}});
  ZipLimits limits;
  // The older book, the extraction under way and the new book come to about 500,000 bytes, so the
  // older one has to go. Without the 300,000 under way, the rest would fit.
  limits.cacheBytes = 450000;
  const ZipBook old = Open(older, limits);
  ASSERT_EQ(old.outcome, ZipOutcome::Opened);
  const std::string name = *ExtractedFolderName(zip);
  const std::string killed = cache + "/" + PartialFolderName(name);
  const std::string underWay = cache + "/" + PartialFolderName(name);
  fs::create_directories(killed);
  fs::create_directories(underWay);
  // The claim is a temporary that ends with this statement, which releases the lock as a killed
  // process would.
  ASSERT_TRUE(ClaimPartialFolder(killed).has_value());
  // Write takes a path relative to the work folder, so the cache's path and its slash are cut from
  // the front.
  work.Write("cache/" + killed.substr(cache.size() + 1) + "/a.wav", RandomBytes(2000000, 19));
  // Kept in a variable until the test ends: the lock must still be held during the opening below,
  // even though that runs in the same process.
  std::optional<ExtractedFolderHold> extracting = ClaimPartialFolder(underWay);
  ASSERT_TRUE(extracting.has_value());
  work.Write("cache/" + underWay.substr(cache.size() + 1) + "/a.wav", RandomBytes(300000, 20));

  const ZipBook book = Open(zip, limits);
  ASSERT_EQ(book.outcome, ZipOutcome::Opened);
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(underWay));
  // 300,000 under way and 100,000 opened leave no room for the older book.
  EXPECT_FALSE(fs::exists(old.folder));
}

// The real thing: a process killed in the middle of writing the book.
TEST_F(ZipBookTest, AnExtractionKilledMidwayLeavesNothingOnceAnotherOpens) {
  const std::string zip =
      Zip("libro.zip", {{"NCC.HTML", kNcc}, {"a.mp3", RandomBytes(300000, 41), ZipEntryKind::File, true}});
  const std::string other = Zip("otro.zip", {{"NCC.HTML", kNcc}, {"b.mp3", RandomBytes(1000, 42)}});
  // The child writes one byte when the extraction has begun, so the parent kills it at a known
  // point and needs no delay.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    WorkHandle extraction;
    bool surveyed = false;
    extraction.onProgress = [&](std::uint64_t done, std::uint64_t total) {
      // Reports with a total of 0 belong to the survey. Those before it are ignored, and after it
      // the callback waits for a report with both numbers above 0, which means that book data is
      // being written.
      surveyed = surveyed || total == 0;
      if (!surveyed || total == 0 || done == 0) return;
      // Some bytes are written: the parent may kill now.
      const char byte = 1;
      // _exit ends the child without running the exit handlers and buffered output it inherited
      // from the test process.
      if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
      // The child stays inside the callback, so the extraction can neither finish nor clean up
      // before the kill.
      for (;;) ::pause();
    };
    (void)OpenZipBook(zip, cache, {}, &extraction);
    ::_exit(1);
  }
  ::close(ready[1]);
  char byte = 0;
  // The parent has closed its own writing end, so a child that ends early makes this read return 0
  // and the test fails instead of hanging.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  // Waiting for the child makes sure it is gone, and its lock with it, before the next opening
  // looks at the cache.
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(CacheNames(cache).size(), 1u);
  EXPECT_TRUE(CacheNames(cache)[0].starts_with(".partial-"));

  // A different archive is opened, so the clean-up cannot depend on the leftover folder's name
  // matching.
  const ZipBook book = Open(other);
  ASSERT_EQ(book.outcome, ZipOutcome::Opened);
  EXPECT_EQ(CacheNames(cache),
            std::vector<std::string>{fs::path(book.folder).parent_path().filename().string()});
}

// Given up at any point, an opening leaves the cache as it found it.
TEST_F(ZipBookTest, ACancelledOpeningLeavesNothingBehind) {
  std::vector<ZipEntry> entries = {{"NCC.HTML", kNcc}};
  for (int n = 0; n < 20; ++n)
    entries.push_back(
        {"a" + std::to_string(n) + ".mp3", RandomBytes(100000, 21 + n), ZipEntryKind::File, true});
  const std::string zip = Zip("libro.zip", entries);
  // The checksum, the survey of the entries, the extraction's first and last files.
  for (int cancelAt : {1, 2, 20, 30, 60}) {
    SCOPED_TRACE(cancelAt);
    // A new handle for each round, since the previous one is already cancelled.
    WorkHandle giveUp;
    int reports = 0;
    giveUp.onProgress = [&](std::uint64_t, std::uint64_t) {
      // Cancels from inside the report itself, so the point is the same in every run. The opening
      // must make at least cancelAt reports, or it would end as Opened.
      if (++reports == cancelAt) giveUp.Cancel();
    };
    EXPECT_EQ(OpenZipBook(zip, cache, {}, &giveUp).outcome, ZipOutcome::Cancelled);
    EXPECT_EQ(CacheNames(cache), std::vector<std::string>{});
  }
  // After all the cancelled rounds the same archive still opens in the same cache, and the handle
  // shows progress.
  WorkHandle untouched;
  EXPECT_EQ(OpenZipBook(zip, cache, {}, &untouched).outcome, ZipOutcome::Opened);
  EXPECT_GT(untouched.Done(), 0u);
}

TEST(ZipCacheTest, TheFolderNameFollowsEveryByte) {
  TempFolder work;
  for (std::size_t size :
       {std::size_t{1}, std::size_t{31}, std::size_t{32}, std::size_t{33}, std::size_t{(1 << 20) + 5}}) {
    SCOPED_TRACE(size);
    std::string bytes = RandomBytes(size, 10);
    const std::optional<std::string> name = ExtractedFolderName(work.Write("a", bytes));
    // The file's own name does not count, only its contents.
    EXPECT_EQ(ExtractedFolderName(work.Write("copia", bytes)), name);
    for (std::size_t at : {std::size_t{0}, size / 2, size - 1}) {
      // Flips one bit, and the same operation after the check restores it, so each comparison
      // differs from the original in a single place. With size 1, all three positions are the same
      // byte.
      bytes[at] ^= 1;
      EXPECT_NE(ExtractedFolderName(work.Write("b", bytes)), name) << at;
      bytes[at] ^= 1;
    }
  }
  // Both files hold only zeros, so nothing but the length can tell them apart.
  EXPECT_NE(ExtractedFolderName(work.Write("cero", std::string(32, '\0'))),
            ExtractedFolderName(work.Write("cero2", std::string(64, '\0'))));
  EXPECT_EQ(ExtractedFolderName(work.Path() + "/no-existe"), std::nullopt);
}

TEST(ZipCacheTest, TheCacheFolderFollowsTheXdgVariableOrHome) {
  // Copied into strings because setenv and unsetenv may invalidate the pointers getenv returns. An
  // unset variable is kept as an empty string.
  const std::string savedCache = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  struct Case {
    const char* cache;  // null: unset
    const char* home;
    const char* folder;
  };
  // A relative XDG path is ignored in favour of the home folder, and with neither variable set the
  // answer is empty.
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
    EXPECT_EQ(ZipCacheFolder(), c.folder);
  }
  // The environment belongs to the whole process, so later tests would otherwise see the last
  // case's values.
  setenv("HOME", savedHome.c_str(), 1);
  if (savedCache.empty())
    unsetenv("XDG_CACHE_HOME");
  else
    setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
}

TEST(BookFindingTest, BookFilesAndZipFilesAreKnownByNameInAnyCase) {
  TempFolder work;
  // Two letters are no real archive: the answer depends on the name and on being a regular file,
  // not on the contents. The folder carpeta.zip below fails for the second reason.
  work.Write("libro.Zip", "PK");
  work.Write("libro.zip.txt", "PK");
  fs::create_directories(work.Path() + "/carpeta.zip");
  EXPECT_TRUE(IsZipFile(work.Path() + "/libro.Zip"));
  EXPECT_FALSE(IsZipFile(work.Path() + "/libro.zip.txt"));
  EXPECT_FALSE(IsZipFile(work.Path() + "/carpeta.zip"));
  EXPECT_FALSE(IsZipFile(work.Path() + "/falta.zip"));

  for (const char* name : {"NCC.HTML", "ncc.html", "Discinfo.Html", "x.opf", "LIBRO.OPF"})
    EXPECT_TRUE(IsBookFileName(name)) << name;
  // An extension with no name before it does not count, nor does a known name with something after
  // it.
  for (const char* name : {".opf", "ncc.htm", "x.ncx", "NCC.HTML.bak"})
    EXPECT_FALSE(IsBookFileName(name)) << name;

  work.Write("solo/ncc.html", kNcc);
  work.Write("daisy3/Libro.OPF", "<package/>");
  // A folder with a package's name must not make its parent look like a DAISY 3 book.
  fs::create_directories(work.Path() + "/falso/x.opf");
  EXPECT_TRUE(FolderHoldsBook(work.Path() + "/solo"));
  EXPECT_FALSE(FolderHoldsPackage(work.Path() + "/solo"));
  EXPECT_TRUE(FolderHoldsPackage(work.Path() + "/daisy3"));
  EXPECT_FALSE(FolderHoldsPackage(work.Path() + "/falso"));
  EXPECT_FALSE(FolderHoldsBook(work.Path() + "/no-existe"));
}

}  // namespace
