// How the desktop's media controls read and set the volume and speed sliders. The volume
// is the linear gain of the slider's hundredths of a decibel (0 dB is 1.0, -40 dB 0.01),
// as the player applies it; the rate is the speed's percent over 100. No Qt.
#pragma once

#include <cstdint>
#include <optional>

double VolumeOfSlider(std::int32_t position);
// The nearest position within [minimum, maximum]; a gain of 0 or below is the quietest
// position. None for a value that is not a number.
std::optional<std::int32_t> SliderOfVolume(double gain, std::int32_t minimum, std::int32_t maximum);

double RateOfSlider(std::int32_t percent);
// The nearest percent within [minimum, maximum]; none for a value that is not a number.
std::optional<std::int32_t> SliderOfRate(double rate, std::int32_t minimum, std::int32_t maximum);
