/*
 * Checks the Spanish phrases built for the screen reader from plain values, with no book or window
 * needed. A part with nothing to tell is left out with its comma: level 0 gives the bare title.
 */
#include "navigator/spoken_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(SpokenTextsTest, HeadingsBooksAndCounters) {
  EXPECT_EQ(SpokenHeading("Capítulo 1", 2), "Capítulo 1, nivel 2");
  EXPECT_EQ(SpokenHeading("Mi libro", 0), "Mi libro");
  EXPECT_EQ(SpokenBook("Mi libro", "Ana"), "Mi libro, de Ana");
  EXPECT_EQ(SpokenBook("Mi libro", ""), "Mi libro");
  EXPECT_EQ(SpokenClip(5, 10), "Párrafo 5 de 10");
  EXPECT_EQ(SpokenBookmark(2, 3), "Marcador 2 de 3");
  EXPECT_EQ(SpokenBookmarkCount(0), "Sin marcadores");
  EXPECT_EQ(SpokenBookmarkCount(1), "1 marcador");
  EXPECT_EQ(SpokenBookmarkCount(12), "12 marcadores");
}

TEST(SpokenTextsTest, VolumeAndSpeedWithTheirUnits) {
  struct Case {
    std::int32_t value;
    const char* spoken;
  };
  // Values are hundredths of a decibel, spoken with one decimal at most: -250 gives 2,5, while
  // -199 rounds to 2,0 and drops the zero. The sign is U+2212, not a hyphen.
  for (const Case& volume :
       {Case{0, "Volumen máximo"}, Case{-600, "Volumen \u22126 dB"}, Case{-250, "Volumen \u22122,5 dB"},
        Case{-4000, "Volumen \u221240 dB"}, Case{-199, "Volumen \u22122 dB"}}) {
    EXPECT_EQ(SpokenVolume(volume.value), volume.spoken) << volume.value;
  }
  EXPECT_EQ(SpokenSpeed(100), "Velocidad normal");
  EXPECT_EQ(SpokenSpeed(120), "Velocidad 120 %");
  EXPECT_EQ(SpokenSpeed(70), "Velocidad 70 %");
}

}  // namespace
