// What stands at the settings database's path. Only the program's own regular files are handed
// to SQLite: a FIFO or a device would block the open or the first read for good, and through a
// symlink SQLite would write its log beside the link's target (/dev/null-journal).
// The folder above may itself be a link; only the file and its log files are looked at.
#pragma once

#include <sys/types.h>

#include <string>

enum class StoreFileKind {
  kAbsent,      // no database file (its log files, if any, are regular files)
  kRegular,     // a regular file, and so are its log files
  kNotRegular,  // the database or one of its log files is a symlink, FIFO, device, socket or folder
};

struct StoreFileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
};

// Never opens anything but a regular file, and never blocks. identity, when given, receives the
// file's identity for kRegular.
[[nodiscard]] StoreFileKind CheckStoreFile(const std::string& path, StoreFileIdentity* identity = nullptr);

// The identity of the regular file at path, without following a link; false for anything else.
[[nodiscard]] bool RegularFileIdentity(const std::string& path, StoreFileIdentity* identity);
