/*
 * Opens the lock file, creating it if needed, and tries an exclusive flock without waiting; the
 * descriptor is kept only on success, and closing it in the destructor lets the lock go.
 */
#include "app/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "app/log_categories.h"
#include "settings/settings_location.h"

StoreLock::~StoreLock() {
  if (descriptor >= 0) close(descriptor);
}

StoreLockResult StoreLock::Take(const std::string& folder) {
  if (descriptor >= 0) return StoreLockResult::kTaken;
  if (folder.empty() || !CreateSettingsFolder(folder)) return StoreLockResult::kNoLock;
  const std::string path = folder + "/settings.lock";
  const int opened = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (opened < 0) return StoreLockResult::kNoLock;
  int locked;
  do {
    locked = flock(opened, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    // Read before close, which may change errno; only EWOULDBLOCK means that the lock is held
    // elsewhere.
    const bool held = errno == EWOULDBLOCK;
    close(opened);
    return held ? StoreLockResult::kTakenByAnother : StoreLockResult::kNoLock;
  }
  descriptor = opened;
  StampStartPhase("store claimed");
  return StoreLockResult::kTaken;
}
