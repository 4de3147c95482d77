/*
 * Marks paths immutable in the order given and stops at the first failure; the destructor clears
 * just the ones that were marked.
 */
#include "immutable_files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

ImmutableFiles::ImmutableFiles(std::vector<std::string> files) : paths(std::move(files)) {
  for (const std::string& path : paths) {
    if (!Set(path, true)) return;
    ++set;
  }
}

ImmutableFiles::~ImmutableFiles() {
  for (std::size_t i = 0; i < set; ++i) Set(paths[i], false);
}

bool ImmutableFiles::Set(const std::string& path, bool on) {
  // O_NONBLOCK keeps the open from waiting on a FIFO.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  // Only this one bit changes, so the file's other attributes survive both setting and clearing.
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return done;
}

std::vector<std::string> FolderAndEntries(const std::string& folder) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) paths.push_back(entry.path());
  paths.push_back(folder);
  return paths;
}
