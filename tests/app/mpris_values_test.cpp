/*
 * Converts slider positions to the values a client sees and back, and checks that the two
 * directions agree. Volume goes through a logarithm and rate through a percentage, and both are
 * held to the slider's range.
 */
#include "app/mpris_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr std::int32_t kQuietest = -4000;
constexpr std::int32_t kLoudest = 0;
constexpr std::int32_t kSlowest = 70;
constexpr std::int32_t kFastest = 150;

// A client that reads the value and writes it back must leave the slider where it was.
TEST(MprisValuesTest, EverySliderPositionSurvivesItsOwnValue) {
  for (std::int32_t position = kQuietest; position <= kLoudest; ++position) {
    ASSERT_EQ(SliderOfVolume(VolumeOfSlider(position), kQuietest, kLoudest), position) << position;
  }
  for (std::int32_t percent = kSlowest; percent <= kFastest; ++percent) {
    ASSERT_EQ(SliderOfRate(RateOfSlider(percent), kSlowest, kFastest), percent) << percent;
  }
}

// An empty optional means that the value gives no slider position at all.
struct Written {
  double value;
  std::optional<std::int32_t> volume;
  std::optional<std::int32_t> rate;
};

TEST(MprisValuesTest, ValuesOffTheSliderGoToItsEndsOrNowhere) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // For 0.5 the volume is 2000 * log10(0.5), about -602, while the rate of 50 percent is raised to
  // 70. Zero and negative numbers have no usable logarithm and go to the quiet end; only NaN
  // yields nothing.
  const Written cases[] = {
      {0.5, -602, kSlowest},
      {1.0, kLoudest, 100},
      {1.2, kLoudest, 120},
      {0.0, kQuietest, kSlowest},
      {-0.5, kQuietest, kSlowest},
      {1e-300, kQuietest, kSlowest},
      {1e300, kLoudest, kFastest},
      {kInfinity, kLoudest, kFastest},
      {-kInfinity, kQuietest, kSlowest},
      {std::nan(""), std::nullopt, std::nullopt},
  };
  for (const Written& written : cases) {
    EXPECT_EQ(SliderOfVolume(written.value, kQuietest, kLoudest), written.volume) << written.value;
    EXPECT_EQ(SliderOfRate(written.value, kSlowest, kFastest), written.rate) << written.value;
  }
}

TEST(MprisValuesTest, VolumeIsTheLinearGainOfTheDecibels) {
  EXPECT_DOUBLE_EQ(VolumeOfSlider(kLoudest), 1.0);
  // Positions are hundredths of a decibel, so -2000 is -20 dB, a gain of 0.1.
  EXPECT_DOUBLE_EQ(VolumeOfSlider(-2000), 0.1);
  EXPECT_DOUBLE_EQ(VolumeOfSlider(kQuietest), 0.01);
}

}  // namespace
