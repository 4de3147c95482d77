/*
 * Binds a dialog's slider, found by its id, to a range, steps and a position, and passes later
 * reads and writes to it.
 */
#include "app/slider_control.h"

#include <QtWidgets/QSlider>

#include "app/dialog_controls.h"

HRESULT SliderControl::Attach(QWidget* ownerWindow, int id, std::int32_t minimum, std::int32_t maximum,
                              std::uint32_t lineSize, std::uint32_t pageSize, std::int32_t position) {
  // All arguments are checked before any member changes, so a failed Attach leaves an earlier
  // attachment as it was.
  if (ownerWindow == nullptr || id == 0 || minimum > maximum || lineSize > pageSize || position < minimum ||
      position > maximum) {
    return E_INVALIDARG;
  }
  auto* slider = qobject_cast<QSlider*>(DialogItem(ownerWindow, id));
  if (slider == nullptr) return E_INVALIDARG;
  owner = ownerWindow;
  controlId = id;
  trackbar = slider;
  // The range goes in before the position, because setValue clamps to the range in force.
  trackbar->setRange(minimum, maximum);
  trackbar->setSingleStep(static_cast<int>(lineSize));
  trackbar->setPageStep(static_cast<int>(pageSize));
  trackbar->setTickPosition(QSlider::TicksBelow);
  trackbar->setTickInterval(static_cast<int>(pageSize));
  trackbar->setValue(position);
  return S_OK;
}

std::int32_t SliderControl::GetPos() const {
  // Attach sets these two together with trackbar, so the test also guards the pointer.
  if (owner == nullptr || controlId == 0) return 0;
  return trackbar->value();
}

void SliderControl::SetPos(std::int32_t position) {
  if (owner == nullptr || controlId == 0) return;
  trackbar->setValue(position);
}
