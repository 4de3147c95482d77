/*
 * Turns a zip archive into a folder on disk that holds a book, reusing an earlier extraction when
 * there is one. OpenZipBook names the target folder from the open archive and looks for it in the
 * cache; failing that, one ArchivePass surveys every entry without writing and a second extracts
 * into a partial folder, which is then renamed into place. Both passes read the same descriptor
 * and run under a UTF-8 locale for entry names. Each step reports a ZipOutcome, and the first one
 * other than Opened ends the work. The folder handed back is the extracted root or a folder
 * directly in it.
 */
#include "book/zip_book.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "book/book_files.h"
#include "book/book_finding.h"
#include "book/zip_cache.h"
#include "logging/log.h"

namespace {

constexpr std::size_t kReadBlock = 1 << 16;

// libarchive turns entry names into the locale's charset and gives none for a name the
// locale cannot hold (any non-ASCII one under "C"), so names are read as UTF-8 meanwhile.
class Utf8Names {
 public:
  // When the locale cannot be made, utf8 stays null and the thread keeps its current locale.
  Utf8Names() : utf8(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {
    if (utf8 != static_cast<locale_t>(nullptr)) previous = uselocale(utf8);
  }
  ~Utf8Names() {
    if (utf8 == static_cast<locale_t>(nullptr)) return;
    // The old locale goes back before utf8 is freed, as a locale still in use must not be freed.
    // uselocale acts on the calling thread alone, so the object must end on the thread that made
    // it.
    uselocale(previous);
    freelocale(utf8);
  }
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;

 private:
  locale_t utf8;
  locale_t previous = static_cast<locale_t>(nullptr);
};

struct ArchiveFree {
  // Frees the reader but leaves the descriptor open, since archive_read_open_fd does not take it
  // over; the second pass reads from it again.
  void operator()(archive* reading) const { archive_read_free(reading); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;

class Descriptor {
 public:
  explicit Descriptor(int opened) : fd(opened) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd; }
  // The close's own result: a failed one may have lost written bytes.
  bool Close() {
    const int closed = ::close(fd);
    // Marks the descriptor as gone, so the destructor does not close the same number twice.
    fd = -1;
    return closed == 0;
  }

 private:
  int fd;
};

// The entry's path with "\" read as "/" (as some Windows tools write it) and empty and "."
// parts dropped; none for one that climbs out (".."), starts at the root or at a drive
// ("C:"). An empty path names the archive's root itself.
std::optional<std::string> SafeEntryPath(std::string_view name) {
  // For example, "a\.\b//c" becomes "a/b/c", while "a/../b" gives none although it would stay
  // inside.
  std::string written(name);
  std::replace(written.begin(), written.end(), '\\', '/');
  if (written.starts_with('/')) return std::nullopt;
  std::string path;
  std::size_t start = 0;
  // With "<=", a name ending in "/" gets one last empty part, which is dropped; start then passes
  // the size and ends the loop.
  while (start <= written.size()) {
    std::size_t end = written.find('/', start);
    if (end == std::string::npos) end = written.size();
    const std::string_view part = std::string_view(written).substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // A colon matters only while path is empty: "C:/x" and "./C:/x" are refused, "x/a:b" is kept.
    if (part == ".." || (path.empty() && part.find(':') != std::string_view::npos)) return std::nullopt;
    if (!path.empty()) path += '/';
    path += part;
  }
  return path;
}

// Names a book file at the root or in a folder there.
bool NamesBookFile(const std::string& path) {
  const std::size_t slash = path.find('/');
  // A second slash means the file lies too deep: "book/x" goes on to the name check, "a/book/x"
  // does not.
  if (slash != std::string::npos && path.find('/', slash + 1) != std::string::npos) return false;
  return IsBookFileName(slash == std::string::npos ? path : std::string_view(path).substr(slash + 1));
}

// One pass over the archive: checking every entry, and writing it under a folder when one
// is given.
class ArchivePass {
 public:
  ArchivePass(const ZipLimits& zipLimits, std::uint64_t archiveBytes, WorkHandle* handle,
              std::uint64_t expectedBytes = 0)
      : limits(zipLimits), work(handle), expected(expectedBytes) {
    // Dividing the limit first keeps the product from overflowing. With the default limits, a 1
    // MiB archive may hold 100 MiB, a 5,000 byte one gets the 1 MiB floor instead of 500,000
    // bytes, and one over 42,949,672 bytes gets the full 4 GiB.
    const std::uint64_t byRatio = archiveBytes > limits.maxBytes / std::max<std::uint64_t>(limits.maxRatio, 1)
                                      ? limits.maxBytes
                                      : archiveBytes * limits.maxRatio;
    allowedBytes = std::min(limits.maxBytes, std::max(limits.ratioFreeBytes, byRatio));
  }

  ZipOutcome Run(int descriptor, const std::string& zipPath, const std::string* into) {
    // The descriptor's position is shared by everything that read it before, so each pass rewinds
    // it.
    if (::lseek(descriptor, 0, SEEK_SET) != 0) return ZipOutcome::Corrupt;
    ArchivePtr reading(archive_read_new());
    if (!reading || archive_read_support_format_zip(reading.get()) != ARCHIVE_OK ||
        archive_read_open_fd(reading.get(), descriptor, kReadBlock) != ARCHIVE_OK) {
      return Refuse(ZipOutcome::Corrupt, zipPath, reading ? archive_error_string(reading.get()) : nullptr);
    }
    archive_entry* entry = nullptr;
    bool holdsBook = false;
    std::uint64_t entries = 0;
    for (;;) {
      if (WorkCancelled(work)) return ZipOutcome::Cancelled;
      const int header = archive_read_next_header(reading.get(), &entry);
      if (header == ARCHIVE_EOF) break;
      // A header worse than a warning leaves name null, and the test below then refuses without
      // looking at the entry.
      const char* name = header >= ARCHIVE_WARN ? archive_entry_pathname(entry) : nullptr;
      if (name == nullptr || archive_entry_is_encrypted(entry))
        return Refuse(ZipOutcome::Corrupt, zipPath, archive_error_string(reading.get()));
      if (++entries > limits.maxEntries) return Refuse(ZipOutcome::TooLarge, zipPath, "too many entries");
      const std::optional<std::string> path = SafeEntryPath(name);
      const auto type = archive_entry_filetype(entry);
      // Links and special files are refused along with bad paths, so only plain files and folders
      // reach the writing code.
      if (!path || archive_entry_hardlink(entry) != nullptr || (type != AE_IFREG && type != AE_IFDIR))
        return Refuse(ZipOutcome::Unsafe, zipPath, name);
      if (type == AE_IFDIR) {
        if (into != nullptr) {
          const ZipOutcome made = MakeFolders(*into + "/" + *path);
          if (made != ZipOutcome::Opened) return Refuse(made, zipPath, name);
        }
        continue;
      }
      const std::uint64_t declared =
          archive_entry_size_is_set(entry) ? static_cast<std::uint64_t>(archive_entry_size(entry)) : 0;
      // An entry without a declared size counts as 0 here, so the survey can pass it; the
      // extraction counts its bytes as they are written.
      if (!Count(declared)) return Refuse(ZipOutcome::TooLarge, zipPath, name);
      holdsBook = holdsBook || NamesBookFile(*path);
      if (into == nullptr) {
        // A total of 0 tells the window that the number of entries is not known yet.
        if (work != nullptr) work->SetProgress(entries, 0);
        continue;
      }
      if (path->empty()) continue;
      const ZipOutcome written = Write(reading.get(), *into + "/" + *path, declared);
      if (written != ZipOutcome::Opened) return Refuse(written, zipPath, name);
    }
    return holdsBook ? ZipOutcome::Opened : ZipOutcome::NoBook;
  }

  // The bytes counted against the allowance: after a whole pass, what the archive holds.
  std::uint64_t Counted() const { return counted; }

 private:
  bool Count(std::uint64_t bytes) {
    // Compares with what is left instead of adding first, so a huge size cannot wrap around. With
    // 100 allowed and 70 counted, 40 is refused and counted stays 70.
    if (bytes > allowedBytes - std::min(counted, allowedBytes)) return false;
    counted += bytes;
    return true;
  }

  // The declared size was counted with the header; declared sizes may lie, so what is
  // written past it counts too, against the same allowance.
  ZipOutcome Write(archive* reading, const std::string& path, std::uint64_t declared) {
    const ZipOutcome folder = MakeFolders(FolderOf(path));
    if (folder != ZipOutcome::Opened) return folder;
    // O_EXCL makes a second entry of the same path fail instead of overwriting the first, which
    // ends the extraction as Corrupt.
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.Get() < 0) return WriteFailure(errno);
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    std::uint64_t written = 0;
    int read;
    // Only bytes past the declared size are counted in this loop. With 100 declared, a block
    // taking written from 80 to 130 adds 130 - 100 = 30, and one ending at 80 adds 0.
    while ((read = archive_read_data_block(reading, &block, &size, &offset)) == ARCHIVE_OK) {
      if (WorkCancelled(work)) return ZipOutcome::Cancelled;
      const std::uint64_t before = written;
      written += size;
      // An offset far ahead would make a sparse file of any apparent size.
      if (offset < 0 || static_cast<std::uint64_t>(offset) > allowedBytes ||
          !Count(std::max(written, declared) - std::max(before, declared)))
        return ZipOutcome::TooLarge;
      const auto* bytes = static_cast<const char*>(block);
      while (size > 0) {
        // Writes at the block's own offset, so gaps between blocks read as zeros. A short write
        // moves all three values on and the loop writes the rest.
        const ssize_t put = ::pwrite(file.Get(), bytes, size, offset);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return put < 0 ? WriteFailure(errno) : ZipOutcome::Corrupt;
        bytes += put;
        size -= static_cast<std::size_t>(put);
        offset += put;
      }
      extractedBytes += written - before;
      // Shows the bytes really written, which can pass expected when entries hold more than they
      // declare.
      if (work != nullptr) work->SetProgress(extractedBytes, expected);
    }
    // Any end but a clean one counts as damage, warnings included.
    if (read != ARCHIVE_EOF) return ZipOutcome::Corrupt;
    if (!file.Close()) return WriteFailure(errno);
    return ZipOutcome::Opened;
  }

  static ZipOutcome WriteFailure(int error) {
    return error == ENOSPC || error == EDQUOT ? ZipOutcome::DiskFull : ZipOutcome::Corrupt;
  }

  static ZipOutcome MakeFolders(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error) return ZipOutcome::Opened;
    return WriteFailure(error.value());
  }

  static ZipOutcome Refuse(ZipOutcome outcome, const std::string& zipPath, const char* why) {
    LogWarning(LogArea::Book, zipPath + " is not opened (" + ZipOutcomeName(outcome) +
                                  "): " + (why != nullptr ? why : "unreadable"));
    return outcome;
  }

  // Kept by reference: the limits must outlive the pass.
  const ZipLimits& limits;
  WorkHandle* work;
  std::uint64_t expected;
  std::uint64_t allowedBytes;
  // Grows by declared sizes first and by any excess later, whereas extractedBytes holds only what
  // was written.
  std::uint64_t counted = 0;
  std::uint64_t extractedBytes = 0;
};

// The extracted tree's root when it holds the book, else the first of its folders (in
// name order) that does; empty for none.
std::string BookFolderIn(const std::string& root) {
  if (FolderHoldsBook(root)) return root + "/";
  std::vector<std::string> folders;
  std::error_code error;
  // A root that cannot be read gives an empty iteration, hence no book. The order of entries is
  // unspecified, so the names are sorted before one is chosen.
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(root, error)) {
    std::error_code entryError;
    if (entry.is_directory(entryError) && !entry.is_symlink(entryError))
      folders.push_back(entry.path().string());
  }
  std::sort(folders.begin(), folders.end());
  for (const std::string& folder : folders) {
    if (FolderHoldsBook(folder)) return folder + "/";
  }
  return {};
}

ZipBook Found(const std::string& extracted, bool extractedNow) {
  ZipBook book;
  book.folder = BookFolderIn(extracted);
  book.outcome = book.folder.empty() ? ZipOutcome::NoBook : ZipOutcome::Opened;
  book.extracted = extractedNow;
  return book;
}

ZipBook Failed(ZipOutcome outcome) {
  ZipBook book;
  book.outcome = outcome;
  return book;
}

// The folder extracted before, marked used; none when it is not there (or went meanwhile).
std::optional<ZipBook> Reused(const std::string& extracted, ExtractedFolderHold* hold) {
  std::error_code error;
  if (!std::filesystem::is_directory(extracted, error)) return std::nullopt;
  if (hold != nullptr) {
    // Locked before the folder is marked and searched; the caller's hold is left as it was when
    // the lock is not had.
    std::optional<ExtractedFolderHold> held = HoldExtractedFolder(extracted);
    if (!held) return std::nullopt;
    *hold = std::move(*held);
  }
  MarkExtractedFolderUsed(extracted);
  return Found(extracted, false);
}

}  // namespace

ZipBook OpenZipBook(const std::string& zipPath, const std::string& cacheFolder, const ZipLimits& limits,
                    WorkHandle* work, ExtractedFolderHold* hold) {
  if (cacheFolder.empty()) {
    LogWarning(LogArea::Book, zipPath + " is not opened: there is no cache folder to extract it to");
    return Failed(ZipOutcome::Corrupt);
  }
  if (!PrepareCacheFolder(cacheFolder)) return Failed(ZipOutcome::Corrupt);
  Descriptor archiveFile(OpenRegularFile(zipPath));
  struct stat status {};
  if (archiveFile.Get() < 0 || ::fstat(archiveFile.Get(), &status) != 0) return Failed(ZipOutcome::Corrupt);
  const std::optional<std::string> name = ExtractedFolderName(archiveFile.Get(), work);
  // Tested before name, so that a cancel while the name is worked out is not reported as Corrupt.
  if (WorkCancelled(work)) return Failed(ZipOutcome::Cancelled);
  if (!name) return Failed(ZipOutcome::Corrupt);
  const std::string extracted = cacheFolder + "/" + *name;
  if (std::optional<ZipBook> reused = Reused(extracted, hold)) {
    TrimZipCache(cacheFolder, limits.cacheBytes, extracted, work);
    return *reused;
  }
  const Utf8Names utf8Names;
  const auto archiveBytes = static_cast<std::uint64_t>(status.st_size);
  // Every entry is checked before anything is written.
  ArchivePass survey(limits, archiveBytes, work);
  const ZipOutcome surveyed = survey.Run(archiveFile.Get(), zipPath, nullptr);
  if (surveyed != ZipOutcome::Opened) return Failed(surveyed);
  // Room is made before extracting, and the folders of extractions killed midway go first.
  TrimZipCache(cacheFolder, limits.cacheBytes - std::min(survey.Counted(), limits.cacheBytes), extracted,
               work);
  if (WorkCancelled(work)) return Failed(ZipOutcome::Cancelled);

  // Inside the cache folder itself, so the later rename stays within one directory.
  const std::string partial = cacheFolder + "/" + PartialFolderName(*name);
  // Fails when the folder exists already, so an extraction starts in an empty one.
  if (::mkdir(partial.c_str(), 0755) != 0) {
    // Read before logging, which may change errno.
    const bool full = errno == ENOSPC || errno == EDQUOT;
    LogWarning(LogArea::Book, zipPath + " is not opened: " + partial + " cannot be made");
    return Failed(full ? ZipOutcome::DiskFull : ZipOutcome::Corrupt);
  }
  std::error_code error;
  // Without a claim nothing is extracted: written stays Corrupt and the partial folder is removed
  // below.
  std::optional<ExtractedFolderHold> claim = ClaimPartialFolder(partial);
  ZipOutcome written = ZipOutcome::Corrupt;
  if (claim) {
    // A new pass starts its count at zero; the survey's count serves as the progress total.
    ArchivePass extraction(limits, archiveBytes, work, survey.Counted());
    written = extraction.Run(archiveFile.Get(), zipPath, &partial);
    // Recorded before the rename, so the final name never appears without it.
    if (written == ZipOutcome::Opened) RecordExtractedBytes(partial, extraction.Counted());
  }
  // Only a whole extraction takes the name a later opening reuses.
  if (written != ZipOutcome::Opened || ::rename(partial.c_str(), extracted.c_str()) != 0) {
    // The rename's errno is read before remove_all can change it. These two values mean a folder
    // with content already has the name.
    const bool raced = written == ZipOutcome::Opened && (errno == EEXIST || errno == ENOTEMPTY);
    std::filesystem::remove_all(partial, error);
    // Another instance finished the same archive first.
    if (raced) {
      if (std::optional<ZipBook> reused = Reused(extracted, hold)) return *reused;
    }
    return Failed(written == ZipOutcome::Opened ? ZipOutcome::Corrupt : written);
  }
  // claim is set here, as written becomes Opened only under it. When Share fails, the book still
  // opens but the caller's hold stays unchanged.
  if (hold != nullptr && claim->Share()) *hold = std::move(*claim);
  return Found(extracted, true);
}

const char* ZipOutcomeName(ZipOutcome outcome) {
  // No default case, so a compiler can warn when a new outcome lacks its name.
  switch (outcome) {
    case ZipOutcome::Opened:
      return "opened";
    case ZipOutcome::NoBook:
      return "no book";
    case ZipOutcome::Unsafe:
      return "unsafe";
    case ZipOutcome::TooLarge:
      return "too large";
    case ZipOutcome::DiskFull:
      return "disk full";
    case ZipOutcome::Cancelled:
      return "cancelled";
    case ZipOutcome::Corrupt:
      break;
  }
  return "corrupt";
}
