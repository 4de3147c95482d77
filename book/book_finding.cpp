#include "book/book_finding.h"

#include <filesystem>
#include <system_error>

#include "book/ascii_text.h"

namespace {

// A name of its own before the ending: a bare ".zip" names nothing.
bool EndsWithIgnoringCase(std::string_view name, std::string_view ending) {
  return name.size() > ending.size() && EndsWithIgnoringAsciiCase(name, ending);
}

bool IsPackageName(std::string_view name) {
  return EndsWithIgnoringCase(name, ".opf");
}

// Any regular file of the folder whose name passes; a folder that cannot be read holds none.
template <typename NameTest>
bool FolderHoldsFile(const std::string& folder, NameTest test) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return false;
  for (const std::filesystem::directory_entry& entry : entries) {
    if (test(entry.path().filename().native()) && entry.is_regular_file(error)) return true;
  }
  return false;
}

}  // namespace

bool IsBookFileName(std::string_view name) {
  return EqualsIgnoringAsciiCase(name, "NCC.HTML") || EqualsIgnoringAsciiCase(name, "DISCINFO.HTML") ||
         IsPackageName(name);
}

bool FolderHoldsPackage(const std::string& folder) {
  return FolderHoldsFile(folder, [](std::string_view name) { return IsPackageName(name); });
}

bool FolderHoldsBook(const std::string& folder) {
  return FolderHoldsFile(folder, [](std::string_view name) { return IsBookFileName(name); });
}

bool IsZipFile(const std::string& path) {
  std::error_code error;
  return EndsWithIgnoringCase(std::filesystem::path(path).filename().native(), ".zip") &&
         std::filesystem::is_regular_file(path, error);
}
