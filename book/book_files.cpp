/*
 * Turns the paths and links a book holds into files on disk, whatever the letter case of their
 * names. FindBookFile tries the path as given, then walks it from the left, and FindComponent
 * settles each name against the folder found so far. The names to compare come from the disk, or
 * from the BookFolderListings that activeListings points to on this thread. OpenBookFile adds a
 * checked open to that search, while ConfineBookLink works on text alone and does not tell whether
 * the file exists. Folder strings end in "/" or are empty for the current folder, so a name can be
 * appended directly.
 */
#include "book/book_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "book/ascii_text.h"

namespace fs = std::filesystem;

namespace {

// The scope whose listings the lookups on this thread use; none outside every scope.
thread_local BookFolderListings* activeListings = nullptr;

bool IsRegularFile(const std::string& path) {
  // With an error code a missing or unreachable path gives false instead of throwing. Symbolic
  // links are followed, so a link to a regular file counts.
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool IsDirectory(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// Calls visit with each name of the folder; nothing when it cannot be read. The names
// are not copied: a folder of 100,000 files costs no allocation per file.
template <typename Visit>
void ReadFolderNames(const std::string& folder, Visit visit) {
  // An empty folder stands for the current one, where a relative path starts; opendir would fail
  // on an empty name.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) visit(std::string_view(entry->d_name));
  closedir(dir);
}

// FNV-1a 64 of the name with ASCII letters in lower case.
std::uint64_t CaseFreeHash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ull;
  // The cast keeps bytes above 127 from being sign-extended into the upper bits of the hash.
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
  return hash;
}

// The entry of folder whose name matches component: exact first, else ignoring case.
std::optional<std::string> FindComponent(const std::string& folder, std::string_view component, bool last) {
  // The last component must be a regular file and the earlier ones folders, so a folder named like
  // the wanted file is passed over.
  auto fits = [last](const std::string& path) { return last ? IsRegularFile(path) : IsDirectory(path); };
  std::string exact = folder + std::string(component);
  if (component == "." || component == ".." || fits(exact)) return exact;

  // Only the names that match are looked at further; the smallest that fits wins.
  std::optional<std::string> best;
  // Keeping the smallest name makes the result independent of the order the folder is read in: for
  // "ncc.html", "NCC.HTML" wins over "Ncc.html". The disk is asked only about names that could
  // still win, and best is a copy because a name from readdir may not outlive the next read.
  auto consider = [&](std::string_view name) {
    if (!EqualsIgnoringAsciiCase(name, component) || (best && name >= *best)) return;
    std::string path = folder + std::string(name);
    if (fits(path)) best = std::string(name);
  };
  if (activeListings) {
    for (std::string_view name : activeListings->NamesLike(folder, component)) consider(name);
  } else {
    ReadFolderNames(folder, consider);
  }
  if (!best) return std::nullopt;
  return folder + *best;
}

}  // namespace

BookFolderListings::BookFolderListings() : active(activeListings == nullptr) {
  if (active) activeListings = this;
}

// Only the scope that set the pointer clears it; an inner one ending must leave the outer one in
// use. The pointer is per thread, so a scope has to end on the thread it began on.
BookFolderListings::~BookFolderListings() {
  if (active) activeListings = nullptr;
}

std::vector<std::string_view> BookFolderListings::NamesLike(const std::string& folder,
                                                            std::string_view name) {
  // A folder that cannot be read keeps its empty listing, so it is not tried again within the
  // scope.
  auto [place, added] = listings.try_emplace(folder);
  Listing& listing = place->second;
  if (added) {
    ReadFolderNames(folder, [&listing](std::string_view entry) {
      // The offset is taken before the name is appended: after "a.mp3" and its zero byte the next
      // name starts at 6. Offsets stay right when names grows and moves, as pointers would not.
      listing.index.emplace_back(CaseFreeHash(entry), listing.names.size());
      listing.names.append(entry);
      listing.names.push_back('\0');
    });
    std::sort(listing.index.begin(), listing.index.end());
  }
  std::vector<std::string_view> like;
  const std::uint64_t hash = CaseFreeHash(name);
  // Offset 0 is the lowest a pair can have, so the search lands on the first entry with this hash,
  // and equal hashes follow it.
  auto match =
      std::lower_bound(listing.index.begin(), listing.index.end(), std::make_pair(hash, std::size_t{0}));
  for (; match != listing.index.end() && match->first == hash; ++match) {
    std::string_view entry(listing.names.data() + match->second);
    // Different names can share a hash, so the text decides.
    if (EqualsIgnoringAsciiCase(entry, name)) like.push_back(entry);
  }
  return like;
}

std::optional<std::string> FindBookFile(const std::string& path) {
  if (IsRegularFile(path)) return path;
  if (path.empty()) return std::nullopt;

  std::string found = path.front() == '/' ? "/" : "";
  std::size_t start = 0;
  // The "<=" gives a path ending in "/" one more round with an empty last component, which is
  // refused below; empty components from "//" are skipped.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view component(path.data() + start, end - start);
    bool last = end == path.size();
    if (!component.empty()) {
      auto next = FindComponent(found, component, last);
      if (!next) return std::nullopt;
      found = *next;
      if (!last) found += '/';
    } else if (last) {
      return std::nullopt;  // a path ending in "/" names a folder
    }
    start = end + 1;
  }
  // FindComponent returns "." and ".." without looking at the disk, so a path ending in one of
  // them is turned down here.
  if (!IsRegularFile(found)) return std::nullopt;
  return found;
}

bool BookFileExists(const std::string& path) {
  return FindBookFile(path).has_value();
}

int OpenRegularFile(const std::string& path) {
  // Without O_NONBLOCK the open of a FIFO could wait for a writer forever.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat status {};
  const int flags = fcntl(fd, F_GETFL);
  // The check is made on the open descriptor, so it concerns the very file that will be read.
  // O_NONBLOCK served only the open and is cleared for the reads.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    // Set after close, which may change errno itself.
    errno = EINVAL;
    return -1;
  }
  return fd;
}

std::FILE* OpenBookFile(const std::string& path, const char* mode) {
  auto found = FindBookFile(path);
  if (!found) return nullptr;
  // The file may have been swapped for a FIFO or a device since it was found.
  const int fd = OpenRegularFile(*found);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, mode);
  // Once fdopen succeeds the stream owns the descriptor; on failure it is still ours to close.
  if (!file) close(fd);
  return file;
}

std::optional<std::string> ConfineBookLink(const std::string& folder, std::string_view link,
                                           std::string_view from) {
  // Only the first segment is searched for a colon: "C:/a.mp3" is refused, "sub/a:b.mp3" passes.
  const std::string_view firstSegment = link.substr(0, link.find_first_of("/\\"));
  if (link.empty() || link.front() == '/' || link.front() == '\\' ||
      firstSegment.find(':') != std::string_view::npos || link.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  std::string joined = folder;
  // The length of folder marks the level that ".." may not climb above.
  const std::size_t floor = joined.size();
  joined += from;
  std::size_t start = 0;
  while (start <= link.size()) {
    std::size_t end = link.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = link.size();
    const std::string_view component = link.substr(start, end - start);
    if (component == "..") {
      if (joined.size() == floor) return std::nullopt;
      // Searching from size - 2 skips the closing "/". With folder "/b/" and from "text/", the
      // link "../a.mp3" cuts "/b/text/" to "/b/" and ends as "/b/a.mp3"; a second ".." would meet
      // the floor and be refused.
      joined.resize(joined.rfind('/', joined.size() - 2) + 1);
    } else if (!component.empty() && component != ".") {
      joined += component;
      joined += '/';
    }
    start = end + 1;
  }
  // Nothing but the folder itself is named, or the link ends as a folder does.
  if (joined.size() == floor || link.back() == '/' || link.back() == '\\') return std::nullopt;
  joined.pop_back();
  return joined;
}

std::string JoinBookLink(const std::string& folder, std::string_view link) {
  std::string joined;
  joined.reserve(folder.size() + link.size());
  joined += folder;
  for (char c : link) joined += c == '\\' ? '/' : c;
  return joined;
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FolderInside(const std::string& bookFolder, const std::string& path) {
  std::string folder = FolderOf(path);
  // Erases the book's prefix, or everything when path lies outside: with "/b/", "/b/text/a.smil"
  // gives "text/". The closing "/" of bookFolder keeps "/b2/" from matching.
  folder.erase(0, folder.starts_with(bookFolder) ? bookFolder.size() : folder.size());
  return folder;
}

std::string FolderName(std::string_view folder) {
  while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole name is returned.
  return std::string(folder.substr(folder.rfind('/') + 1));
}
