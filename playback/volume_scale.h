// Volume in hundredths of a decibel (0 = full) against the linear gain of the engine.
#pragma once

#include <cmath>
#include <cstdint>

// The quietest volume the player takes: silence, for every purpose of a listener.
inline constexpr std::int32_t kQuietestVolume = -10000;

inline double VolumeToGain(std::int32_t volume) {
  return std::pow(10.0, volume / 2000.0);
}

// Rounded, not cut: a cut reads back one less than was set for about half the values.
inline std::int32_t GainToVolume(double gain) {
  return static_cast<std::int32_t>(std::lround(2000.0 * std::log10(gain)));
}
