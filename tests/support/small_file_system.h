// A disk that is really full: a small tmpfs mounted on a temporary folder for one test, filled
// to the last byte on demand, unmounted when it ends. Mounting needs root (or the right to
// mount); WhyNot() then says why there is none, for the test to skip with.
#pragma once

#include <string>

#include "temp_folder.h"

class SmallFileSystem {
 public:
  SmallFileSystem();
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& WhyNot() const { return whyNot_; }
  // The mount point, without a trailing "/".
  const std::string& Path() const { return folder_.Path(); }

  // Writes one file until the file system refuses a single byte more; true when it did.
  // Files can still be made (a tmpfs counts its inodes apart), as on a real full disk.
  [[nodiscard]] bool Fill() const;

 private:
  TempFolder folder_;
  bool mounted_ = false;
  std::string whyNot_;
};
