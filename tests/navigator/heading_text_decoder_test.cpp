/*
 * Checks the in-place decoding of HTML entities in heading titles to single Windows-1252 bytes,
 * and the ReplaceAll helper on fixed buffers. Titles go through Decoded, which compares the whole
 * result, while the helper's tests look at repeated matches, growing text and the cut at the
 * buffer's capacity.
 */
#include "navigator/heading_text_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The title is held in exactly its own bytes, as a section node holds it, so that a
// write past them shows under the address sanitizer.
std::string Decoded(const std::string& stored) {
  std::vector<char> title(stored.begin(), stored.end());
  title.push_back('\0');
  DecodeHeadingText(title.data());
  return title.data();
}

// A decoded ampersand can form a new entity, which is decoded in turn in some cases only:
// "&amp;iexcl;" ends as the byte A1, but "&amp;aacute;" stops at "&aacute;". Names are
// case-sensitive and need their semicolon, and numeric references stay as they are.
TEST(DecodeHeadingTextTest, NamedEntitiesBecomeWindows1252Bytes) {
  struct Case {
    std::string stored;
    std::string decoded;
  } cases[] = {
      {"", ""},
      {"Sin entidades: 1 < 2 > 0 \xE9", "Sin entidades: 1 < 2 > 0 \xE9"},
      {"Cap&iacute;tulo 1", "Cap\xEDtulo 1"},
      {"&amp;amp;", "&"},
      {"&amp;lt;b&amp;gt;", "<b>"},
      {"&amp;aacute;", "&aacute;"},
      {"&amp;iexcl;", "\xA1"},
      {"A&nbsp;B", "A B"},
      {"&aring;", "\xE5"},
      {"&Aring;", "&Aring;"},
      {"&eacute", "&eacute"},
      {"&EACUTE;", "&EACUTE;"},
      {"&AMP;", "&AMP;"},
      {"&#233;", "&#233;"},
      {"&iquest;&Qu&eacute;?", "\xBF&Qu\xE9?"},
      {"&AElig;&THORN;&middot;&quot;", "\xC6\xDE\xB7\""},
      {"&ntilde;&Ntilde;&ntilde;", "\xF1\xD1\xF1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decoded(c.stored), c.decoded) << c.stored;
}

TEST(DecodeHeadingTextTest, EveryRowDecodesToItsOneByte) {
  // A table declared longer than its list of rows would end in null entries, which the loop below
  // could not turn into strings.
  ASSERT_NE(EntityTable.back().entity, nullptr);
  EXPECT_STREQ(EntityTable[40].entity, "&amp;");
  for (const EntityRow& row : EntityTable) {
    std::string entity = row.entity;
    ASSERT_EQ(entity.front(), '&');
    ASSERT_EQ(entity.back(), ';');
    EXPECT_EQ(Decoded("x" + entity + "y"), std::string("x") + row.replacement + "y") << entity;
  }
}

TEST(DecodeHeadingTextTest, TitlesOfFiveHundredBytesAndMoreAreDecodedWhole) {
  // 490 + 8 + 5 + 8 bytes make 511, with an entity at the very end, so a shorter working limit
  // would leave it undecoded.
  std::string stored = std::string(490, 'a') + "&eacute;" + std::string(5, 'b') + "&ntilde;";
  ASSERT_EQ(stored.size(), 511u);
  EXPECT_EQ(Decoded(stored), std::string(490, 'a') + "\xE9" + std::string(5, 'b') + "\xF1");
}

TEST(ReplaceAllTest, ReplacesEveryOccurrence) {
  char text[32] = "uno, uno y uno";
  ReplaceAll(text, sizeof text, "uno", "1");
  EXPECT_STREQ(text, "1, 1 y 1");
  // An empty search text must change nothing, as it would otherwise match at every position.
  ReplaceAll(text, sizeof text, "", "x");
  EXPECT_STREQ(text, "1, 1 y 1");
  ReplaceAll(text, sizeof text, "dos", "2");
  EXPECT_STREQ(text, "1, 1 y 1");
}

TEST(ReplaceAllTest, GrowingReplacementEndsAndIsCutToCapacity) {
  char text[10] = "aaa";
  // Inserted text is not searched again; otherwise replacing "a" by "aa" would never end.
  ReplaceAll(text, sizeof text, "a", "aa");
  EXPECT_STREQ(text, "aaaaaa");
  char small[8] = "x-y-z";
  ReplaceAll(small, sizeof small, "-", "--");
  EXPECT_STREQ(small, "x--y--z");
  // The full result, "x--LONGER--z", has 12 characters. Eight bytes hold 7 of them and the
  // terminator, hence "x--LONG".
  ReplaceAll(small, sizeof small, "y", "LONGER");
  EXPECT_STREQ(small, "x--LONG");
  EXPECT_EQ(std::strlen(small), sizeof small - 1);
}

}  // namespace
