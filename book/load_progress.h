// Receives the section tree builder's progress, synchronously, on the calling thread.
#pragma once

#include <cstdint>

// Stands for the window message WM_LOAD_PROGRESS, sent once per heading node.
class LoadProgressSink {
 public:
  virtual ~LoadProgressSink() = default;
  // lParam: high word the first pass's count of heading lines, low word the nodes made so far.
  virtual void OnLoadProgress(std::uint32_t wParam, std::uint32_t lParam) = 0;
};
