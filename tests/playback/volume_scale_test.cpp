/*
 * Checks that a slider volume in hundredths of a decibel survives the trip to a gain and back, and
 * pins three gains.
 */
#include "playback/volume_scale.h"

#include <gtest/gtest.h>

TEST(VolumeScale, EveryVolumeOfTheSliderReadsBackExactly) {
  for (std::int32_t volume = -4000; volume <= 0; ++volume) {
    ASSERT_EQ(GainToVolume(VolumeToGain(volume)), volume);
  }
}

TEST(VolumeScale, TwentyDecibelsIsATenthOfTheAmplitude) {
  EXPECT_DOUBLE_EQ(VolumeToGain(0), 1.0);
  EXPECT_NEAR(VolumeToGain(-2000), 0.1, 1e-12);
  EXPECT_NEAR(VolumeToGain(-4000), 0.01, 1e-12);
}
