// What a long piece of book work (an extraction, a checksum, a load) and the window that
// waits for it share: how far the work is, and whether the listener gave it up. The work
// looks at Cancelled() between steps and ends early; the window reads the progress. Any
// thread may call any member.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

class WorkHandle {
 public:
  // Called on the work's thread with each progress reported, before the work goes on; set
  // before the work starts.
  std::function<void(std::uint64_t done, std::uint64_t total)> onProgress;

  void Cancel() { cancelled.store(true); }
  [[nodiscard]] bool Cancelled() const { return cancelled.load(); }

  // Parts done of total (0 while the total is unknown).
  void SetProgress(std::uint64_t doneParts, std::uint64_t totalParts) {
    done.store(doneParts);
    total.store(totalParts);
    if (onProgress) onProgress(doneParts, totalParts);
  }
  [[nodiscard]] std::uint64_t Done() const { return done.load(); }
  [[nodiscard]] std::uint64_t Total() const { return total.load(); }

 private:
  std::atomic<bool> cancelled{false};
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> total{0};
};

// Cancelled, for work that may run without a handle.
[[nodiscard]] inline bool WorkCancelled(const WorkHandle* work) {
  return work != nullptr && work->Cancelled();
}
