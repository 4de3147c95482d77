// What the volume and speed sliders say of their position, in their units, for the
// listener: «−6 dB», «120 %». UI thread only.
#pragma once

#include <cstdint>

#include <QtCore/QString>

// The volume in hundredths of a decibel, as decibels: -600 gives «−6 dB», -650 «−6,5 dB».
QString VolumeText(std::int32_t hundredthsOfDecibel);
// The speed in percent of normal speed: 120 gives «120 %».
QString SpeedText(std::int32_t percent);
