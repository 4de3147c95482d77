// A temporary folder of the fuzzer's process, removed when it exits: books and archives are
// written there, never into the user's folders.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class FuzzFolder {
 public:
  // Made once, on first use, named after the pattern's stem ("parlavoz-fuzz-XXXXXX").
  static const std::string& Path(const char* pattern) {
    static const FuzzFolder folder(pattern);
    return folder.path;
  }

 private:
  explicit FuzzFolder(const char* pattern)
      : path((std::filesystem::temp_directory_path() / pattern).string()) {
    if (!mkdtemp(path.data())) std::abort();
  }
  ~FuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }

  std::string path;
};
