/*
 * Counts down string writes through the store's test hook: with 3, three land and the fourth meets
 * the fault.
 */
#include "tests/navigator/store_write_fault.h"

#include <unistd.h>

#include "settings/store_write_hook.h"

StoreWriteFault::StoreWriteFault(int writesBeforeFault, Outcome outcome) {
  SetStringWriteHookForTests([writesLeft = writesBeforeFault, outcome]() mutable {
    if (writesLeft > 0) {
      --writesLeft;
      return true;
    }
    // _exit skips destructors and exit handlers, as a crash would.
    if (outcome == Outcome::kCrash) _exit(kCrashExitCode);
    return false;
  });
}

StoreWriteFault::~StoreWriteFault() {
  SetStringWriteHookForTests({});
}
