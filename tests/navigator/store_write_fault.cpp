#include "tests/navigator/store_write_fault.h"

#include <unistd.h>

#include "settings/registry_store.h"

extern "C" int __real__Z12RegPutStringmPKcS0_S0_(HKEY root, const char* keyPath, const char* valueName,
                                                 const char* text);

extern "C" int __wrap__Z12RegPutStringmPKcS0_S0_(HKEY root, const char* keyPath, const char* valueName,
                                                 const char* text) {
  if (StoreWriteFault::writesBeforeFault == 0) {
    if (StoreWriteFault::crash) _exit(StoreWriteFault::kCrashExitCode);
    return 0;
  }
  if (StoreWriteFault::writesBeforeFault > 0) --StoreWriteFault::writesBeforeFault;
  return __real__Z12RegPutStringmPKcS0_S0_(root, keyPath, valueName, text);
}
