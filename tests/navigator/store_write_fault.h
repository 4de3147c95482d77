// Makes the settings store's string writes fail, or end the process, on demand. The
// executable that links this wraps RegPutString at link time (--wrap).
#pragma once

struct StoreWriteFault {
  static inline int writesBeforeFault = -1;  // below 0: no fault
  static inline bool crash = false;          // end the process instead of failing
  static constexpr int kCrashExitCode = 3;
};
