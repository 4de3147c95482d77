#include "app/mpris_values.h"

#include <algorithm>
#include <cmath>

#include "playback/volume_scale.h"

namespace {

constexpr double kHundredthsPerDecade = 2000.0;  // 20 dB a decade of gain, in hundredths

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
  if (gain <= 0.0) return minimum;
  // GainToVolume's scale, clamped before rounding.
  return NearestWithin(kHundredthsPerDecade * std::log10(gain), minimum, maximum);
}

double RateOfSlider(std::int32_t percent) {
  return percent / 100.0;
}

std::optional<std::int32_t> SliderOfRate(double rate, std::int32_t minimum, std::int32_t maximum) {
  if (std::isnan(rate)) return std::nullopt;
  return NearestWithin(rate * 100.0, minimum, maximum);
}
