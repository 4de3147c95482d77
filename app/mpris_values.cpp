#include "app/mpris_values.h"

#include <algorithm>
#include <cmath>

#include "playback/volume_scale.h"

namespace {

std::int32_t NearestWithin(double value, std::int32_t minimum, std::int32_t maximum) {
  // Clamped before rounding: an infinite or huge value has no integer to round to.
  return static_cast<std::int32_t>(
      std::lround(std::clamp(value, static_cast<double>(minimum), static_cast<double>(maximum))));
}

}  // namespace

double VolumeOfSlider(std::int32_t position) {
  return VolumeToGain(position);
}

std::optional<std::int32_t> SliderOfVolume(double gain, std::int32_t minimum, std::int32_t maximum) {
  if (std::isnan(gain)) return std::nullopt;
  // The scale rises with the gain, so the slider's ends bound the gain too; silence and
  // infinities then need no case of their own.
  return GainToVolume(std::clamp(gain, VolumeToGain(minimum), VolumeToGain(maximum)));
}

double RateOfSlider(std::int32_t percent) {
  return percent / 100.0;
}

std::optional<std::int32_t> SliderOfRate(double rate, std::int32_t minimum, std::int32_t maximum) {
  if (std::isnan(rate)) return std::nullopt;
  return NearestWithin(rate * 100.0, minimum, maximum);
}
