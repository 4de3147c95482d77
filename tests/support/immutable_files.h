// Root ignores permission bits, but not the immutable attribute of ext4 and similar file
// systems: the files and folders given become unchangeable for as long as this lives.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class ImmutableFiles {
 public:
  explicit ImmutableFiles(std::vector<std::string> paths);
  ImmutableFiles(const ImmutableFiles&) = delete;
  ImmutableFiles& operator=(const ImmutableFiles&) = delete;
  ~ImmutableFiles();

  // False where the file system has no such attribute: the test cannot stand there.
  bool AllSet() const { return set == paths.size(); }

 private:
  static bool Set(const std::string& path, bool on);

  std::vector<std::string> paths;
  std::size_t set = 0;
};

// The folder's entries, then the folder itself.
std::vector<std::string> FolderAndEntries(const std::string& folder);
