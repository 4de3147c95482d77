#include "settings/store_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

enum class Entry { kAbsent, kRegular, kOther };

Entry EntryAt(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? Entry::kAbsent : Entry::kOther;
  return S_ISREG(info.st_mode) ? Entry::kRegular : Entry::kOther;
}

}  // namespace

StoreFileKind CheckStoreFile(const std::string& path, StoreFileIdentity* identity) {
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (EntryAt(path + suffix) == Entry::kOther) return StoreFileKind::kNotRegular;
  }
  switch (EntryAt(path)) {
    case Entry::kAbsent:
      return StoreFileKind::kAbsent;
    case Entry::kOther:
      return StoreFileKind::kNotRegular;
    case Entry::kRegular:
      break;
  }
  // The file may have been swapped since the look: this open neither follows a link nor waits
  // for a FIFO's writer, and fstat says what was really opened.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // An unreadable regular file is SQLite's to refuse, as it always was.
    if (errno == EACCES || errno == EPERM) {
      return RegularFileIdentity(path, identity) ? StoreFileKind::kRegular : StoreFileKind::kNotRegular;
    }
    return errno == ENOENT ? StoreFileKind::kAbsent : StoreFileKind::kNotRegular;
  }
  struct stat info {};
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  if (!regular) return StoreFileKind::kNotRegular;
  if (identity != nullptr) *identity = {info.st_dev, info.st_ino};
  return StoreFileKind::kRegular;
}

bool RegularFileIdentity(const std::string& path, StoreFileIdentity* identity) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (identity != nullptr) *identity = {info.st_dev, info.st_ino};
  return true;
}
