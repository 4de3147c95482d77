/*
 * Names, dates and trims the folders that zipped books are extracted to. A folder's name comes
 * from a checksum and length of the archive, so equal bytes find the same folder. Its modification
 * time serves as the time of last use: MarkExtractedFolderUsed sets it and TrimZipCache sorts by
 * it. The two name prefixes tell finished trees from partial ones, and the trim treats each kind
 * differently.
 */
#include "book/zip_cache.h"

#include <fcntl.h>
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
#include <vector>

#include "book/book_files.h"
#include "logging/log.h"

namespace {

constexpr const char* kExtractedPrefix = "zip-";
constexpr const char* kPartialPrefix = ".partial-zip-";
constexpr auto kPartialLifetime = std::chrono::hours(24);
constexpr std::size_t kChecksumBlock = 1 << 20;

constexpr std::uint64_t kPrime1 = 11400714785074694791ull;
constexpr std::uint64_t kPrime2 = 14029467366897019727ull;
constexpr std::uint64_t kPrime3 = 1609587929392839161ull;
constexpr std::uint64_t kPrime4 = 9650029242287828579ull;
constexpr std::uint64_t kPrime5 = 2870177450012600261ull;

// Unsigned arithmetic wraps modulo 2^64, which the mixing relies on.
std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
  return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

// Four independent lanes over 32-byte stripes: a 200 MB archive is summed at memory speed,
// where a byte-at-a-time hash would take most of a reused opening.
class ArchiveChecksum {
 public:
  // Bytes past the last whole stripe are left out; the caller hands them to Finish. memcpy reads a
  // word at any alignment, in the machine's own byte order.
  void AddStripes(const unsigned char* bytes, std::size_t count) {
    for (std::size_t at = 0; at + 32 <= count; at += 32) {
      for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at + lane * 8, 8);
        lanes[lane] = Round(lanes[lane], word);
      }
    }
  }

  // Folds the lanes together, then the tail of under 32 bytes one at a time, then the length. The
  // closing shifts and products spread each bit over the whole sum. The lanes stay unchanged.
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
  // A single read may return less than asked before the end of the file; stopping there would
  // shift the stripes and change the checksum.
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

// A failure is logged and not passed on, so the trim goes on with the other folders.
void Remove(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  if (error) LogWarning(LogArea::Book, "could not remove " + folder.string() + ": " + error.message());
}

}  // namespace

std::string ZipCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // A relative path here is passed over in favour of HOME.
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

// Moves the descriptor's offset, so whoever reads it next must rewind.
std::optional<std::string> ExtractedFolderName(int descriptor) {
  if (::lseek(descriptor, 0, SEEK_SET) != 0) return std::nullopt;
  std::vector<unsigned char> block(kChecksumBlock);
  ArchiveChecksum checksum;
  std::uint64_t length = 0;
  std::size_t tail = 0;
  ssize_t got;
  // Every block but the last is full, so stripes never straddle two of them.
  while ((got = ReadBlock(descriptor, block.data(), block.size())) > 0) {
    const auto count = static_cast<std::size_t>(got);
    checksum.AddStripes(block.data(), count);
    length += count;
    // For a file of 1,048,676 bytes the first block is full and leaves no tail. The second holds
    // 100 bytes: three stripes take 96, and the last 4 move to the front, where Finish expects
    // them.
    tail = count % 32;
    if (count < block.size()) {
      std::memmove(block.data(), block.data() + count - tail, tail);
      break;
    }
    tail = 0;
  }
  if (got < 0) return std::nullopt;
  // The longest name takes 37 characters: 4 for the prefix, 16 for the sum, a dash and up to 16
  // for the length.
  char name[64];
  std::snprintf(name, sizeof name, "%s%016llx-%llx", kExtractedPrefix,
                static_cast<unsigned long long>(checksum.Finish(block.data(), tail, length)),
                static_cast<unsigned long long>(length));
  return std::string(name);
}

// "zip-ab-10" becomes ".partial-zip-ab-10-", the process id, a dash and a running number. The id
// separates processes, the atomic counter calls within one. The name given must begin with "zip-",
// as four characters are cut off unchecked.
std::string PartialFolderName(const std::string& extractedName) {
  static std::atomic<unsigned> counter{0};
  return kPartialPrefix + extractedName.substr(std::strlen(kExtractedPrefix)) + "-" +
         std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

void MarkExtractedFolderUsed(const std::string& folder) {
  ::utimensat(AT_FDCWD, folder.c_str(), nullptr, 0);
}

void TrimZipCache(const std::string& cacheFolder, std::uint64_t capBytes, const std::string& kept) {
  std::vector<CachedFolder> folders;
  std::uint64_t total = 0;
  const auto now = std::filesystem::file_time_type::clock::now();
  std::error_code error;
  for (const std::filesystem::directory_entry& entry :
       std::filesystem::directory_iterator(cacheFolder, error)) {
    const std::string name = entry.path().filename().string();
    std::error_code entryError;
    // Links are passed over, so a folder elsewhere is neither measured nor removed.
    if (!entry.is_directory(entryError) || entry.is_symlink(entryError)) continue;
    const std::filesystem::file_time_type used = entry.last_write_time(entryError);
    if (entryError) continue;
    if (name.starts_with(kPartialPrefix)) {
      // A younger one may still be in the making by another process.
      if (now - used > kPartialLifetime) Remove(entry.path());
    } else if (name.starts_with(kExtractedPrefix)) {
      folders.push_back({entry.path(), used, BytesUnder(entry.path())});
      total += folders.back().bytes;
    }
  }
  std::sort(folders.begin(), folders.end(),
            [](const CachedFolder& a, const CachedFolder& b) { return a.used < b.used; });
  const std::filesystem::path keptPath(kept);
  // Oldest first. With a cap of 10 and sizes 4, 5 and 6, the total of 15 falls to 11 and then 6,
  // and the newest stays.
  for (const CachedFolder& folder : folders) {
    if (total <= capBytes) break;
    // The kept folder counts in the total but is not removed, so the total can stay above the cap.
    // Paths are compared by their parts, without asking the disk: kept must be spelled from the
    // same cacheFolder.
    if (folder.path == keptPath) continue;
    Remove(folder.path);
    total -= folder.bytes;
  }
}
