/*
 * Names a zip archive after its contents and keeps the folders such archives are extracted to
 * within a size cap. Checksum and length give the folder's name, and a partial name derived from
 * it serves while the extraction runs. Processes coordinate through a lock file inside each
 * folder: a reader holds it shared, an extraction or a removal exclusively, and closing the
 * descriptor gives it up. The trim locks a folder without waiting, deletes it and then lets go, so
 * a reader that waited must check that its lock file still exists. The folder's modification time
 * stands for its last use.
 */
#include "book/zip_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "book/book_files.h"
#include "logging/log.h"

namespace {

constexpr const char* kExtractedPrefix = "zip-";
// Must not begin with kExtractedPrefix, or the trim could not tell an unfinished folder from a
// finished one by name.
constexpr const char* kPartialPrefix = ".partial-zip-";
// Inside each cache folder: the lock its users hold, and the bytes it holds as decimal text.
constexpr const char* kLockName = ".parlavoz-lock";
constexpr const char* kBytesName = ".parlavoz-bytes";
constexpr auto kPartialLifetime = std::chrono::hours(24);
// Has to stay a multiple of 32: a full block is taken to leave no tail, so leftover bytes of a
// full block would miss the checksum.
constexpr std::size_t kChecksumBlock = 1 << 20;

constexpr std::uint64_t kPrime1 = 11400714785074694791ull;
constexpr std::uint64_t kPrime2 = 14029467366897019727ull;
constexpr std::uint64_t kPrime3 = 1609587929392839161ull;
constexpr std::uint64_t kPrime4 = 9650029242287828579ull;
constexpr std::uint64_t kPrime5 = 2870177450012600261ull;

std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
  return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

// Four independent lanes over 32-byte stripes: a 200 MB archive is summed at memory speed,
// where a byte-at-a-time hash would take most of a reused opening.
class ArchiveChecksum {
 public:
  // Takes whole stripes and ignores the last count % 32 bytes, which the caller must hand to
  // Finish. The words are copied out with memcpy because the block need not be aligned for 64-bit
  // reads.
  void AddStripes(const unsigned char* bytes, std::size_t count) {
    for (std::size_t at = 0; at + 32 <= count; at += 32) {
      for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at + lane * 8, 8);
        lanes[lane] = Round(lanes[lane], word);
      }
    }
  }

  // Leaves the lanes as they are. The tail is mixed in byte by byte, and the length goes in before
  // the final shifts and multiplications spread it over the whole sum.
  std::uint64_t Finish(const unsigned char* tail, std::size_t tailCount, std::uint64_t length) const {
    std::uint64_t sum =
        std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) + std::rotl(lanes[3], 18);
    for (std::uint64_t lane : lanes) sum = (sum ^ Round(0, lane)) * kPrime1 + kPrime4;
    for (std::size_t i = 0; i < tailCount; ++i) sum = std::rotl(sum ^ (tail[i] * kPrime5), 11) * kPrime1;
    sum ^= length;
    sum ^= sum >> 33;
    sum *= kPrime2;
    sum ^= sum >> 29;
    sum *= kPrime3;
    return sum ^ (sum >> 32);
  }

 private:
  std::array<std::uint64_t, 4> lanes{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
};

// Fills the block unless the file ends first; -1 on a read error.
ssize_t ReadBlock(int descriptor, unsigned char* block, std::size_t size) {
  // A read may return less than asked for before the end of the file, so it is repeated until the
  // block is full. The checksum relies on this: a short block is taken for the last one.
  std::size_t got = 0;
  while (got < size) {
    const ssize_t read = ::read(descriptor, block + got, size - got);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return -1;
    if (read == 0) break;
    got += static_cast<std::size_t>(read);
  }
  return static_cast<ssize_t>(got);
}

struct CachedFolder {
  std::filesystem::path path;
  std::filesystem::file_time_type used;
  std::uint64_t bytes = 0;
};

std::uint64_t BytesUnder(const std::filesystem::path& folder) {
  std::uint64_t bytes = 0;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file(error)) bytes += it->file_size(error);
  }
  return bytes;
}

// The folder's bytes as written down at its extraction, else counted now and written down.
std::uint64_t ExtractedBytes(const std::filesystem::path& folder) {
  const std::string recorded = (folder / kBytesName).string();
  const int descriptor = ::open(recorded.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor >= 0) {
    // The largest 64-bit number has 20 digits, so 23 characters and a closing zero are enough.
    char text[24] = {};
    const ssize_t got = ::read(descriptor, text, sizeof text - 1);
    ::close(descriptor);
    char* end = nullptr;
    const unsigned long long bytes = got > 0 ? std::strtoull(text, &end, 10) : 0;
    // The number has to reach the end of what was read: an empty file, or one with anything after
    // the digits, is counted afresh.
    if (got > 0 && end == text + got) return bytes;
  }
  const std::uint64_t bytes = BytesUnder(folder);
  RecordExtractedBytes(folder.string(), bytes);
  return bytes;
}

// The folder's lock taken exclusively, so that nobody uses it while it goes; -1 when some
// process holds it. A folder of an older version has no lock file yet: one is made.
int LockForRemoval(const std::filesystem::path& folder, bool makeLock) {
  const std::string lock = (folder / kLockName).string();
  const int descriptor =
      ::open(lock.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | (makeLock ? O_CREAT : 0), 0600);
  if (descriptor < 0) return -1;
  // LOCK_NB makes the trim pass over a folder in use instead of waiting for its book to close. On
  // success the caller owns the descriptor and must keep it open until the folder is gone.
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

bool HasLockFile(const std::filesystem::path& folder) {
  struct stat status {};
  return ::lstat((folder / kLockName).c_str(), &status) == 0;
}

void Remove(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  if (error) LogWarning(LogArea::Book, "could not remove " + folder.string() + ": " + error.message());
}

}  // namespace

std::string ZipCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // A relative XDG_CACHE_HOME is passed over in favour of HOME, as it would mean a different
  // folder for each working directory.
  if (cache != nullptr && cache[0] == '/') return std::string(cache) + "/parlavoz";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.cache/parlavoz";
  return {};
}

std::optional<std::string> ExtractedFolderName(const std::string& archivePath) {
  const int descriptor = OpenRegularFile(archivePath);
  if (descriptor < 0) return std::nullopt;
  std::optional<std::string> name = ExtractedFolderName(descriptor);
  ::close(descriptor);
  return name;
}

std::optional<std::string> ExtractedFolderName(int descriptor, WorkHandle* work) {
  // Whoever opened the descriptor may have read from it already, and the name must cover the
  // archive from its first byte.
  if (::lseek(descriptor, 0, SEEK_SET) != 0) return std::nullopt;
  struct stat status {};
  // Needed for the progress total alone. If it is unknown or the file has grown, the maximum below
  // keeps the total from falling under the bytes already read.
  const std::uint64_t size =
      ::fstat(descriptor, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
  std::vector<unsigned char> block(kChecksumBlock);
  ArchiveChecksum checksum;
  std::uint64_t length = 0;
  std::size_t tail = 0;
  ssize_t got;
  // Every block but the last is full, so stripes never straddle two of them.
  while ((got = ReadBlock(descriptor, block.data(), block.size())) > 0) {
    if (WorkCancelled(work)) return std::nullopt;
    const auto count = static_cast<std::size_t>(got);
    if (work != nullptr) work->SetProgress(length + count, std::max(size, length + count));
    checksum.AddStripes(block.data(), count);
    length += count;
    tail = count % 32;
    if (count < block.size()) {
      // Finish expects the tail at the start of the block. With 100 bytes read, three stripes
      // cover 96, tail is 4, and bytes 96 to 99 move to the front.
      std::memmove(block.data(), block.data() + count - tail, tail);
      break;
    }
    tail = 0;
  }
  if (got < 0) return std::nullopt;
  char name[64];
  // An archive of one full block and 100 bytes, 1048676 in all, gets a name ending in "-100064".
  // The longest possible name has 37 characters, well within the buffer.
  std::snprintf(name, sizeof name, "%s%016llx-%llx", kExtractedPrefix,
                static_cast<unsigned long long>(checksum.Finish(block.data(), tail, length)),
                static_cast<unsigned long long>(length));
  return std::string(name);
}

// Expects a name from ExtractedFolderName, whose prefix it replaces: "zip-X" becomes
// ".partial-zip-X-4242-0" in process 4242. The process id keeps apart two instances extracting the
// same archive, the counter two calls in one process.
std::string PartialFolderName(const std::string& extractedName) {
  static std::atomic<unsigned> counter{0};
  return kPartialPrefix + extractedName.substr(std::strlen(kExtractedPrefix)) + "-" +
         std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

bool PrepareCacheFolder(const std::string& cacheFolder) {
  std::error_code error;
  const std::filesystem::path parent = std::filesystem::path(cacheFolder).parent_path();
  // An error here needs no handling of its own: without the parent, mkdir fails and its reason is
  // logged.
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  if (::mkdir(cacheFolder.c_str(), 0700) == 0) return true;
  if (errno != EEXIST) {
    LogWarning(LogArea::Book, "the cache folder " + cacheFolder + " cannot be made: " + std::strerror(errno));
    return false;
  }
  // Type, owner and mode are checked and changed through one descriptor, so they concern the same
  // folder even if the path is replaced in between.
  const int descriptor = ::open(cacheFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat status {};
  const bool own = descriptor >= 0 && ::fstat(descriptor, &status) == 0 && status.st_uid == ::geteuid();
  // Extracted books are the user's reading: nobody else's to list.
  if (own && (status.st_mode & 077) != 0) ::fchmod(descriptor, 0700);
  if (descriptor >= 0) ::close(descriptor);
  if (!own) {
    LogWarning(LogArea::Book,
               "the cache folder " + cacheFolder +
                   " is a link, not a folder or not the user's own: no zip is extracted there");
  }
  return own;
}

ExtractedFolderHold::~ExtractedFolderHold() {
  if (descriptor >= 0) ::close(descriptor);
}

// The source is left with -1, so that its destructor does not close the descriptor, and with it
// the lock, that now belongs here.
ExtractedFolderHold::ExtractedFolderHold(ExtractedFolderHold&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)) {}

ExtractedFolderHold& ExtractedFolderHold::operator=(ExtractedFolderHold&& other) noexcept {
  if (this != &other) {
    if (descriptor >= 0) ::close(descriptor);
    descriptor = std::exchange(other.descriptor, -1);
  }
  return *this;
}

// False when nothing is held or the lock cannot be changed. The descriptor stays open either way
// and is closed by the destructor.
bool ExtractedFolderHold::Share() {
  return descriptor >= 0 && ::flock(descriptor, LOCK_SH) == 0;
}

std::optional<ExtractedFolderHold> HoldExtractedFolder(const std::string& folder) {
  const std::string lock = folder + "/" + kLockName;
  // O_CREAT gives a folder without a lock file one, but it does not make the folder: if that is
  // gone, the open fails and there is no hold.
  ExtractedFolderHold hold(::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!hold.Held()) return std::nullopt;
  int locked;
  while ((locked = ::flock(hold.descriptor, LOCK_SH)) != 0 && errno == EINTR) {
  }
  // The link count must be read after the lock is granted. Opened before a removal and locked
  // after it, the descriptor refers to a deleted file, and a lock on that protects nothing.
  struct stat status {};
  // A trim that had it locked has removed it by now.
  if (locked != 0 || ::fstat(hold.descriptor, &status) != 0 || status.st_nlink == 0) return std::nullopt;
  return hold;
}

std::optional<ExtractedFolderHold> ClaimPartialFolder(const std::string& partial) {
  const std::string lock = partial + "/" + kLockName;
  // O_EXCL refuses a folder that already has a lock file. A trim may still lock the new file
  // before the next line does; then the claim fails rather than waits.
  ExtractedFolderHold hold(::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!hold.Held() || ::flock(hold.descriptor, LOCK_EX | LOCK_NB) != 0) return std::nullopt;
  return hold;
}

void RecordExtractedBytes(const std::string& folder, std::uint64_t bytes) {
  const std::string recorded = folder + "/" + kBytesName;
  const int descriptor =
      ::open(recorded.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) return;
  // If only "524" of "52428800" were left, it would read back as a valid but far too small count.
  const std::string text = std::to_string(bytes);
  // Unwritten, the count is only made again by the next trim; a part of it must not stand.
  if (::write(descriptor, text.data(), text.size()) != static_cast<ssize_t>(text.size()) &&
      ::ftruncate(descriptor, 0) != 0) {
    ::unlink(recorded.c_str());
  }
  ::close(descriptor);
}

// Null times mean the present moment, set on the folder itself, where TrimZipCache reads it as the
// last use.
void MarkExtractedFolderUsed(const std::string& folder) {
  ::utimensat(AT_FDCWD, folder.c_str(), nullptr, 0);
}

void TrimZipCache(const std::string& cacheFolder, std::uint64_t capBytes, const std::string& kept,
                  const WorkHandle* work) {
  std::vector<CachedFolder> folders;
  std::uint64_t total = 0;
  const auto now = std::filesystem::file_time_type::clock::now();
  std::error_code error;
  for (const std::filesystem::directory_entry& entry :
       std::filesystem::directory_iterator(cacheFolder, error)) {
    if (WorkCancelled(work)) return;
    const std::string name = entry.path().filename().string();
    std::error_code entryError;
    // is_directory follows links, hence the second test: a link to a folder elsewhere is neither
    // counted nor removed.
    if (!entry.is_directory(entryError) || entry.is_symlink(entryError)) continue;
    // Read before ExtractedBytes, which may create a file in the folder and so change this very
    // time.
    const std::filesystem::file_time_type used = entry.last_write_time(entryError);
    if (entryError) continue;
    if (name.starts_with(kPartialPrefix)) {
      // A partial folder is made before its lock file: without one, only age tells it died.
      if (!HasLockFile(entry.path())) {
        if (now - used > kPartialLifetime) Remove(entry.path());
        continue;
      }
      // Getting the lock proves that no extraction holds it any more. Failing to get it counts the
      // folder as under way.
      const int lock = LockForRemoval(entry.path(), false);
      if (lock >= 0) {
        Remove(entry.path());
        ::close(lock);
      } else {
        // Extractions under way use up part of the cap, so finished folders make room for them.
        total += BytesUnder(entry.path());
      }
    } else if (name.starts_with(kExtractedPrefix)) {
      folders.push_back({entry.path(), used, ExtractedBytes(entry.path())});
      total += folders.back().bytes;
    }
  }
  std::sort(folders.begin(), folders.end(),
            [](const CachedFolder& a, const CachedFolder& b) { return a.used < b.used; });
  // Paths are compared as text, so kept must be spelled with the same cacheFolder in front.
  const std::filesystem::path keptPath(kept);
  for (const CachedFolder& folder : folders) {
    // With a cap of 500 and folders of 150, 100 and 450, oldest first, the total falls from 700 to
    // 550 to 450, and the newest stays.
    if (total <= capBytes || WorkCancelled(work)) break;
    if (folder.path == keptPath) continue;
    const int lock = LockForRemoval(folder.path, true);
    // A book open in some instance plays from it.
    if (lock < 0) continue;
    // The lock is held until the folder is gone, so a reader waiting in HoldExtractedFolder wakes
    // to a link count of zero and gets no hold.
    Remove(folder.path);
    ::close(lock);
    total -= folder.bytes;
  }
}
