/*
 * Checks the text helpers of the navigator on plain values, with no controller, window or settings
 * store: position strings written and read back, numbers filled into message patterns, and the
 * folder and settings key derived from a book.
 */
#include <gtest/gtest.h>

#include "navigator/book_settings.h"
#include "navigator/message_text.h"
#include "navigator/position_string.h"

namespace {

TEST(PositionStringTest, FormatsIndexCountAndId) {
  EXPECT_EQ(FormatPosition(3, 12, 45), "3;12;45");
  EXPECT_EQ(FormatPosition(65535, 65535, 4294967295u), "65535;65535;4294967295");
}

// For a text that does not parse, the three numbers are placeholders and are not compared.
struct ParseCase {
  const char* text;
  bool parsed;
  std::uint16_t index;
  std::uint16_t count;
  std::uint32_t id;
};

// Two semicolons are what a position needs: "x;;" parses with zeros for parts without digits,
// while "7;3" fails. Values wrap to the field's width, so 70000 becomes 4464, 65537 becomes 1 and
// -1 becomes 4294967295.
TEST(PositionStringTest, ReadsEachPartAsASignedDecimal) {
  const ParseCase cases[] = {
      {"5;9;12", true, 5, 9, 12}, {"  -0;+9;\t12 tail", true, 0, 9, 12},
      {"x;;", true, 0, 0, 0},     {"70000;65537;-1", true, 70000 - 65536, 1, 4294967295u},
      {"7;3", false, 0, 0, 0},    {"", false, 0, 0, 0},
  };
  for (const ParseCase& c : cases) {
    ReadingPosition position;
    EXPECT_EQ(ParsePosition(c.text, &position), c.parsed) << c.text;
    if (!c.parsed) continue;
    EXPECT_EQ(position.clipIndex, c.index) << c.text;
    EXPECT_EQ(position.clipCount, c.count) << c.text;
    EXPECT_EQ(position.sectionId, c.id) << c.text;
  }
  // A number of any length reads without overflow; its value is of no use to anyone.
  ReadingPosition position;
  EXPECT_TRUE(ParsePosition("1;2;99999999999999999999999999999999", &position));
  EXPECT_EQ(position.clipCount, 2);
}

TEST(MessageTextTest, FillsNumbersWithoutTakingThePatternAsAFormat) {
  EXPECT_EQ(FillNumbers("párrafo %u de %u.", {3, 12}), "párrafo 3 de 12.");
  EXPECT_EQ(FillNumbers("%d de %d", {1, 2}), "1 de 2");
  // Only %u and %d take numbers: 7 and 8 fill the first two, %% becomes one percent sign, and the
  // third %u stays because no number is left.
  EXPECT_EQ(FillNumbers("%s %n %u%% %u %u", {7, 8}), "%s %n 7% 8 %u");
  EXPECT_EQ(FillNumbers("fin %", {1}), "fin %");
}

TEST(BookSettingsTest, BookFolderIsTheNccPathWithoutItsFileName) {
  EXPECT_EQ(FolderOfNccPath("/media/libro/NCC.HTML"), "/media/libro");
  EXPECT_EQ(FolderOfNccPath("/biblioteca/vol1/principal.htm"), "/biblioteca/vol1");
  // A file directly under the root keeps the slash; a bare file name has no folder at all.
  EXPECT_EQ(FolderOfNccPath("/NCC.HTML"), "/");
  EXPECT_EQ(FolderOfNccPath("NCC.HTML"), "");
  EXPECT_EQ(BookKeyOf(2204187651u), "Software\\Parlavoz\\2204187651");
}

}  // namespace
