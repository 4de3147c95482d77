/*
 * Feeds a made-up mount table to the parser and compares the paths it keeps, then checks the form
 * of the paths found on the real system.
 */
#include "app/media_roots.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Paths(const std::vector<MediaRoot>& roots) {
  std::vector<std::string> paths;
  for (const MediaRoot& root : roots) paths.push_back(root.path);
  return paths;
}

TEST(MediaRootsTest, KeepsLocalMediaUnderTheMediaFoldersInPathOrder) {
  // The kept rows come out sorted, with the LIBRO path once although two devices name it, and with
  // \040 decoded to a space. Network and virtual file systems drop out, as do /mnt itself and
  // /mediateca, which only begins like /media.
  const char* table =
      "/dev/sda1 / ext4 rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "/dev/sr0 /media/ana/LIBRO iso9660 ro 0 0\n"
      "/dev/sdb1 /run/media/ana/USB\\040DAISY vfat rw 0 0\n"
      "/dev/sdc1 /mnt/disco ext4 rw 0 0\n"
      "server:/libros /mnt/red nfs4 rw 0 0\n"
      "//nas/libros /media/nas cifs rw 0 0\n"
      "tmpfs /mnt/ram tmpfs rw 0 0\n"
      "systemd-1 /media/auto autofs rw 0 0\n"
      "/dev/sdd1 /mnt ext4 rw 0 0\n"
      "/dev/sde1 /mediateca ext4 rw 0 0\n"
      "/dev/sda2 /media/ana/LIBRO iso9660 ro 0 0\n"
      "broken line\n";
  const std::vector<std::string> expected{"/media/ana/LIBRO", "/mnt/disco", "/run/media/ana/USB DAISY"};
  const std::vector<MediaRoot> roots = MediaRootsOfMountTable(table);
  EXPECT_EQ(Paths(roots), expected);
  for (const MediaRoot& root : roots) EXPECT_FALSE(root.mediumPresent);
}

TEST(MediaRootsTest, SystemRootsAreAbsoluteWithoutTrailingSlash) {
  // Passes without a check on a machine that has no such roots.
  for (const MediaRoot& root : SystemMediaRoots()) {
    ASSERT_FALSE(root.path.empty());
    EXPECT_EQ(root.path.front(), '/');
    EXPECT_NE(root.path.back(), '/');
  }
}

}  // namespace
