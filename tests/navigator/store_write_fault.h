// Makes the settings store's string writes fail, or end the process, after a number of writes
// that still land; for as long as the object lives.
#pragma once

class StoreWriteFault {
 public:
  enum class Outcome { kFail, kCrash };
  static constexpr int kCrashExitCode = 3;

  StoreWriteFault(int writesBeforeFault, Outcome outcome);
  ~StoreWriteFault();
  StoreWriteFault(const StoreWriteFault&) = delete;
  StoreWriteFault& operator=(const StoreWriteFault&) = delete;
};
