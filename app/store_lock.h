// The settings store held by one program at a time: an flock on settings.lock in the store's
// folder, held while the object lives. It keeps a second program off the store where the
// session bus cannot tell the two apart (no bus, or two sessions sharing one home). The lock
// goes with the process, so a program that crashed leaves nothing to clean up. No Qt.
#pragma once

#include <string>

enum class StoreLockResult {
  kTaken,
  kTakenByAnother,
  // The folder or its lock file cannot be made (a read-only store): there is nothing to guard.
  kNoLock,
};

class StoreLock {
 public:
  StoreLock() = default;
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  ~StoreLock();

  // Creates the folder when it is missing. Taking it again while held changes nothing.
  StoreLockResult Take(const std::string& folder);

 private:
  int descriptor = -1;
};
