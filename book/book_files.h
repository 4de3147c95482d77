// Finds the files a book names. Book file names are matched whatever their letter case,
// and only regular files count as existing. Links are local paths, never URIs.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The path as it lies on disk: the exact name when it exists, else each component matched
// without regard to ASCII case (first in sorted order on ties); none when no regular
// file is found that way.
[[nodiscard]] std::optional<std::string> FindBookFile(const std::string& path);

[[nodiscard]] bool BookFileExists(const std::string& path);

// Opens the file FindBookFile finds; none when there is none or it cannot be opened.
// The caller closes it.
[[nodiscard]] std::FILE* OpenBookFile(const std::string& path, const char* mode);

// While one lives, the lookups above on its thread read each folder at most once: a
// folder read to match letter case keeps the names read then, so one load that looks for
// several names in a folder of 100,000 files reads it once. The folders are taken not to
// change meanwhile. A scope inside another adds nothing; the outer one keeps the names.
class BookFolderListings {
 public:
  BookFolderListings();
  ~BookFolderListings();
  BookFolderListings(const BookFolderListings&) = delete;
  BookFolderListings& operator=(const BookFolderListings&) = delete;

  // The folder's names, each followed by a zero byte, read the first time they are asked
  // for; empty when the folder cannot be read.
  [[nodiscard]] const std::string& Names(const std::string& folder);

 private:
  struct Listing {
    std::string folder;
    std::string names;
  };
  std::vector<Listing> listings;
  bool active;
};

// The folder, which ends in "/", followed by the link with each "\" turned into "/".
[[nodiscard]] std::string JoinBookLink(const std::string& folder, std::string_view link);

// Everything up to and including the last "/"; empty when there is none.
[[nodiscard]] std::string FolderOf(const std::string& path);
