// Wraps one slider of a dialog: range, line and page steps, tick marks every page,
// position (clamped to the range). UI thread only.
#pragma once

#include <cstdint>

#include "playback/status.h"

class QSlider;
class QWidget;

class SliderControl {
 public:
  SliderControl() = default;

  HRESULT Attach(QWidget* ownerWindow, int id, std::int32_t minimum, std::int32_t maximum,
                 std::uint32_t lineSize, std::uint32_t pageSize, std::int32_t position);
  // 0 when not attached.
  std::int32_t GetPos() const;
  void SetPos(std::int32_t position);
  // The slider that Attach found; none before.
  QSlider* ControlWindow() const { return trackbar; }

 private:
  QSlider* trackbar = nullptr;
  QWidget* owner = nullptr;
  int controlId = 0;
};
