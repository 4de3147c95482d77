#include "book/book_files.h"

#include <dirent.h>

#include <filesystem>
#include <system_error>

#include "book/ascii_text.h"

namespace fs = std::filesystem;

namespace {

// The scope whose listings the lookups on this thread use; none outside every scope.
thread_local BookFolderListings* activeListings = nullptr;

bool IsRegularFile(const std::string& path) {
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
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) visit(std::string_view(entry->d_name));
  closedir(dir);
}

// The entry of folder whose name matches component: exact first, else ignoring case.
std::optional<std::string> FindComponent(const std::string& folder, std::string_view component, bool last) {
  auto fits = [last](const std::string& path) { return last ? IsRegularFile(path) : IsDirectory(path); };
  std::string exact = folder + std::string(component);
  if (component == "." || component == ".." || fits(exact)) return exact;

  // Only the names that match are looked at further; the smallest that fits wins.
  std::optional<std::string> best;
  auto consider = [&](std::string_view name) {
    if (!EqualsIgnoringAsciiCase(name, component) || (best && name >= *best)) return;
    std::string path = folder + std::string(name);
    if (fits(path)) best = std::string(name);
  };
  if (activeListings) {
    const std::string& names = activeListings->Names(folder);
    for (std::size_t at = 0; at < names.size();) {
      std::string_view name(names.data() + at);
      consider(name);
      at += name.size() + 1;
    }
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

BookFolderListings::~BookFolderListings() {
  if (active) activeListings = nullptr;
}

const std::string& BookFolderListings::Names(const std::string& folder) {
  for (const Listing& listing : listings) {
    if (listing.folder == folder) return listing.names;
  }
  Listing& listing = listings.emplace_back(Listing{folder, std::string()});
  ReadFolderNames(folder, [&listing](std::string_view name) {
    listing.names.append(name);
    listing.names.push_back('\0');
  });
  return listing.names;
}

std::optional<std::string> FindBookFile(const std::string& path) {
  if (IsRegularFile(path)) return path;
  if (path.empty()) return std::nullopt;

  std::string found = path.front() == '/' ? "/" : "";
  std::size_t start = 0;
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
  if (!IsRegularFile(found)) return std::nullopt;
  return found;
}

bool BookFileExists(const std::string& path) {
  return FindBookFile(path).has_value();
}

std::FILE* OpenBookFile(const std::string& path, const char* mode) {
  auto found = FindBookFile(path);
  return found ? std::fopen(found->c_str(), mode) : nullptr;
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
