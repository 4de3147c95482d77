/*
 * Decides quick mode from the environment, in a function-local static set on the first call.
 */
#include "quick_mode.h"

#include <cstdlib>
#include <cstring>

bool QuickMode() {
  static const bool quick = [] {
    const char* value = std::getenv("PARLAVOZ_BENCH_QUICK");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
  }();
  return quick;
}
