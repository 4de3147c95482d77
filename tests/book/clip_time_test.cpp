/*
 * Checks how ClipTime reads the seconds of a clip attribute and how ParseTimeNumber reads bare
 * digits. A table pairs spellings with results, 0.0 being the answer for the refused ones. The
 * last test repeats two readings under a Spanish locale that it builds in a temporary folder, and
 * skips itself where that cannot be done.
 */
#include "book/clip_time.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "temp_folder.h"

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
  // -0.0 compares equal to 0.0, so the line above passes for either; the sign bit tells them
  // apart.
  EXPECT_FALSE(std::signbit(ParseTimeNumber("-0")));
}

TEST(ClipTimeTest, ASpanishLocaleLeavesTheDecimalPointAlone) {
  TempFolder locales;
  const std::string spanish = locales.Path() + "/es_ES.UTF-8";
  std::string build = "localedef -c -i es_ES -f UTF-8 '" + spanish + "' >/dev/null 2>&1";
  if (std::system(build.c_str()) == -1 || !std::filesystem::exists(spanish)) {
    GTEST_SKIP() << "no Spanish locale can be built here";
  }
  // glibc looks in LOCPATH for locales, so it has to be set before setlocale runs.
  setenv("LOCPATH", locales.Path().c_str(), 1);
  if (!std::setlocale(LC_ALL, "es_ES.UTF-8")) GTEST_SKIP() << "the Spanish locale does not load";
  // In this locale the C library reads "3.456" as 3; the clip reader must not.
  EXPECT_EQ(std::strtod("3.456", nullptr), 3.0);
  EXPECT_EQ(ClipTime("npt=3.456s"), 3.456);
  EXPECT_EQ(ClipTime("npt=3,456s"), 3.0);
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
}

}  // namespace
