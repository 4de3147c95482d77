// Finds the files a book names. Book file names are matched whatever their letter case,
// and only regular files count as existing. Links are local paths, never URIs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The path as it lies on disk: the exact name when it exists, else each component matched
// without regard to ASCII case (first in sorted order on ties); none when no regular
// file is found that way.
[[nodiscard]] std::optional<std::string> FindBookFile(const std::string& path);

[[nodiscard]] bool BookFileExists(const std::string& path);

// Opens the path read-only when it is a regular file, in blocking mode once open; -1 for
// anything else, never waiting on a FIFO or a device. errno is EINVAL for a path that opens
// but is no regular file. The caller closes the descriptor.
[[nodiscard]] int OpenRegularFile(const std::string& path);

// Opens the file FindBookFile finds, read-only; none when there is none, it cannot be
// opened or it is no regular file by the time it is opened (never waits on a FIFO or a
// device). The caller closes it.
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

  // The folder's names that equal name ignoring ASCII case, from the names read the
  // first time the folder is asked for; none when it cannot be read. Views into the
  // scope's own copy, valid while it lives.
  [[nodiscard]] std::vector<std::string_view> NamesLike(const std::string& folder, std::string_view name);

 private:
  struct Listing {
    std::string names;  // each followed by a zero byte
    // (hash of a name in lower case, its offset in names), sorted: the names like one are found
    // without a walk over a folder of 100,000.
    std::vector<std::pair<std::uint64_t, std::size_t>> index;
  };
  std::unordered_map<std::string, Listing> listings;
  bool active;
};

// The folder, which ends in "/", followed by the link with each "\" turned into "/".
[[nodiscard]] std::string JoinBookLink(const std::string& folder, std::string_view link);

// The folder (ending in "/") joined with a link a book file holds, each "\" a "/", "."
// and ".." followed, when the result names something inside the folder. None for a link
// that would climb above the folder, an absolute path, a URI or drive ("file:", "http:",
// "C:": a colon in the first segment), an empty link and one naming the folder itself.
// Fragments are the caller's to cut off. from: the folder inside folder that the link is
// written from, ending in "/" (empty for folder itself); its ".." may climb to folder.
[[nodiscard]] std::optional<std::string> ConfineBookLink(const std::string& folder, std::string_view link,
                                                         std::string_view from = {});

// Everything up to and including the last "/"; empty when there is none.
[[nodiscard]] std::string FolderOf(const std::string& path);
// The folder of path inside bookFolder, ending in "/" (empty for bookFolder itself, or for a
// path outside it): where a link in that file is written from.
[[nodiscard]] std::string FolderInside(const std::string& bookFolder, const std::string& path);
// The last name of a folder, which may end in "/"; empty for the file system's root.
[[nodiscard]] std::string FolderName(std::string_view folder);
