/*
 * Finds the places where removable or extra media may hold books, by filtering the text of a mount
 * table. MediaRootsOfMountTable does the parsing without touching the disk: it takes the path and
 * type of each line, drops what does not qualify and sorts the rest. SystemMediaRoots feeds it the
 * live table and only then probes the surviving paths, so file systems of the skipped types are
 * never accessed.
 */
#include "app/media_roots.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace {

constexpr std::array<std::string_view, 3> kMediaFolders{"/media", "/run/media", "/mnt"};

// Network file systems may hang a scan; pseudo ones never hold a book; autofs mounts on touch.
constexpr std::array<std::string_view, 27> kSkippedTypes{
    "nfs",     "nfs4",       "cifs",      "smb3",       "smbfs",    "ncpfs",   "afs",
    "9p",      "ceph",       "glusterfs", "fuse.sshfs", "sshfs",    "davfs",   "fuse.davfs2",
    "autofs",  "proc",       "sysfs",     "tmpfs",      "devtmpfs", "devpts",  "cgroup",
    "cgroup2", "securityfs", "debugfs",   "tracefs",    "overlay",  "squashfs"};

// True only for paths below a folder, not for the folder itself: "/media/usb" passes, "/media" and
// "/mediathek/usb" do not.
bool UnderMediaFolder(std::string_view path) {
  return std::any_of(kMediaFolders.begin(), kMediaFolders.end(), [path](std::string_view folder) {
    return path.size() > folder.size() + 1 && path.substr(0, folder.size()) == folder &&
           path[folder.size()] == '/';
  });
}

// The mount table writes space, tab, newline and backslash as three-digit octal escapes.
std::string UnescapeMountPath(std::string_view field) {
  std::string path;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // An escape needs three characters after the backslash; a shorter or non-octal sequence is
    // copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view digits = field.substr(i + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        // For "\040" this gives 0 * 64 + 4 * 8 + 0 = 32, a space.
        path += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    path += field[i];
  }
  return path;
}

}  // namespace

std::vector<MediaRoot> MediaRootsOfMountTable(std::string_view mountTable) {
  std::vector<MediaRoot> roots;
  std::istringstream lines{std::string(mountTable)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint, type;
    // A line with fewer than three fields is skipped; the fields after the type are not needed.
    if (!(fields >> device >> mountPoint >> type)) continue;
    std::string path = UnescapeMountPath(mountPoint);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (!UnderMediaFolder(path)) continue;
    if (std::find(kSkippedTypes.begin(), kSkippedTypes.end(), type) != kSkippedTypes.end()) continue;
    // A mount point can appear more than once when mounts are stacked; the path is listed once.
    if (std::any_of(roots.begin(), roots.end(),
                    [&path](const MediaRoot& root) { return root.path == path; })) {
      continue;
    }
    roots.push_back(MediaRoot{path, false});
  }
  std::sort(roots.begin(), roots.end(),
            [](const MediaRoot& a, const MediaRoot& b) { return a.path < b.path; });
  return roots;
}

std::vector<MediaRoot> SystemMediaRoots() {
  std::ifstream file("/proc/self/mounts");
  std::ostringstream text;
  text << file.rdbuf();
  std::vector<MediaRoot> roots = MediaRootsOfMountTable(text.str());
  // Entering a directory takes search permission as well as read permission, hence both flags.
  for (MediaRoot& root : roots) root.mediumPresent = access(root.path.c_str(), R_OK | X_OK) == 0;
  return roots;
}
