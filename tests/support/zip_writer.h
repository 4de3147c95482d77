// Zip files made for the tests with libarchive's writer, entries exactly as given: names
// that climb out of the folder, links, stored or deflated data.
#pragma once

#include <string>
#include <vector>

enum class ZipEntryKind { File, Folder, Symlink, Hardlink };

struct ZipEntry {
  std::string name;
  std::string bytes;  // a file's data; a link's target
  ZipEntryKind kind = ZipEntryKind::File;
  bool stored = false;  // else deflated
};

// Writes the archive; false when libarchive refuses it.
bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries);

// Every file under folder, as an entry named prefix + its path there (prefix "" or ending in "/").
std::vector<ZipEntry> EntriesOfFolder(const std::string& folder, const std::string& prefix);
