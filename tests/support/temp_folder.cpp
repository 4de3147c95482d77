/*
 * Owns a uniquely named folder under the system's temporary directory, from construction to
 * destruction.
 */
#include "temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "parlavoz-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the pattern holds the real name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code error;
  // With an error code, remove_all reports file system errors without throwing from the
  // destructor.
  std::filesystem::remove_all(path, error);
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) const {
  std::filesystem::path full = std::filesystem::path(path) / name;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out << bytes;
  return full.string();
}
