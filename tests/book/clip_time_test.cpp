#include "book/clip_time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ClipTimeTest, NumberBetweenEqualsAndS) {
  struct Case {
    const char* value;
    double seconds;
  } cases[] = {
      {"npt=3.456s", 3.456},
      {"npt=1.5S", 1.5},
      {"npt=0:01:02.5", 0.0},
      {"npt=12s", 12.0},
      {"npt= 7.25s", 7.25},
      {"npt=+2.5s", 2.5},
      {"npt=-2.5s", 0.0},
      {"npt=1e2s", 100.0},
      {"npt=.5s", 0.5},
      {"npt=3,5s", 3.0},
      {"npt=infs", 0.0},
      {"npt=nans", 0.0},
      {"npt=1e999s", 0.0},
      {"npt=0x10s", 0.0},
      {"npt=s", 0.0},
      {"3.5s", 0.0},
      {"", 0.0},
      {"npt=12.5", 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ClipTime(c.value), c.seconds) << c.value;
}

TEST(ClipTimeTest, DigitsRoundTripExactly) {
  EXPECT_EQ(ParseTimeNumber("1234.5678"), 1234.5678);
  EXPECT_EQ(ParseTimeNumber("0.1"), 0.1);
  EXPECT_EQ(ParseTimeNumber("-0"), 0.0);
  EXPECT_FALSE(std::signbit(ParseTimeNumber("-0")));
}

}  // namespace
