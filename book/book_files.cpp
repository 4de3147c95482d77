#include "book/book_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "book/ascii_text.h"

namespace fs = std::filesystem;

namespace {

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool IsDirectory(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// The entry of folder whose name matches component: exact first, else ignoring case.
std::optional<std::string> FindComponent(const std::string& folder, std::string_view component, bool last) {
  auto fits = [last](const std::string& path) { return last ? IsRegularFile(path) : IsDirectory(path); };
  std::string exact = folder + std::string(component);
  if (component == "." || component == ".." || fits(exact)) return exact;

  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator entries(folder.empty() ? std::string(".") : folder, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    std::string name = entries->path().filename().string();
    if (EqualsIgnoringAsciiCase(name, component) && fits(folder + name)) names.push_back(std::move(name));
  }
  if (names.empty()) return std::nullopt;
  return folder + *std::min_element(names.begin(), names.end());
}

}  // namespace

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
  std::string joined = folder;
  joined.reserve(folder.size() + link.size());
  for (char c : link) joined += c == '\\' ? '/' : c;
  return joined;
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
