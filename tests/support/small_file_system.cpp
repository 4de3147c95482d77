/*
 * Mounts a tmpfs of 512 KiB on construction, fills it on request with ever smaller writes, and
 * unmounts it on destruction if the mount had succeeded.
 */
#include "small_file_system.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

SmallFileSystem::SmallFileSystem() {
  if (geteuid() != 0) {
    whyNot_ = "mounting a file system needs root";
    return;
  }
  if (mount("tmpfs", folder_.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k,mode=0700") != 0) {
    whyNot_ = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallFileSystem::~SmallFileSystem() {
  // Detached: a file still open there must not keep the mount, and the folder is removed after.
  if (mounted_) umount2(folder_.Path().c_str(), MNT_DETACH);
}

bool SmallFileSystem::Fill() const {
  const int fd = open((Path() + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::vector<char> chunk(64 * 1024, 'f');
  std::size_t size = chunk.size();
  // Each refusal halves the write, 64 KiB down to 1 byte and then 0, so size reaches 0 only once a
  // single byte was refused. Another error leaves it above 0, and Fill() returns false.
  while (size > 0) {
    if (write(fd, chunk.data(), size) < 0) {
      if (errno != ENOSPC) break;
      size /= 2;
    }
  }
  const bool full = size == 0 && write(fd, chunk.data(), 1) < 0 && errno == ENOSPC;
  close(fd);
  return full;
}
