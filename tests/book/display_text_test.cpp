/*
 * Checks that DisplayText leaves valid UTF-8 as it is and turns other bytes into UTF-8 as
 * Windows-1252 characters. The choice is made piece by piece, so one string may mix both.
 */
#include "book/display_text.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayTextTest, KeepsUtf8AndReadsOtherBytesAsWindows1252) {
  // Malformed sequences are read byte by byte: ED A0 80, a surrogate, becomes C3 AD, C2 A0 and E2
  // 82 AC.
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"ascii", "Libro 1", "Libro 1"},
      {"utf-8 accent", "Cap\xC3\xADtulo", "Cap\xC3\xADtulo"},
      {"utf-8 japanese", "\xE3\x81\x94\xE3\x82\x93", "\xE3\x81\x94\xE3\x82\x93"},
      {"utf-8 four bytes", "\xF0\x9F\x93\x96", "\xF0\x9F\x93\x96"},
      {"latin-1 byte", "Cap\xEDtulo", "Cap\xC3\xADtulo"},
      {"windows-1252 quotes and euro", "\x93\x80\x94", "\xE2\x80\x9C\xE2\x82\xAC\xE2\x80\x9D"},
      {"undefined 1252 byte", "\x81", "\xC2\x81"},
      {"truncated sequence", "\xC3", "\xC3\x83"},
      {"overlong slash", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
      {"mixed", "\xF8 y \xC3\xB8", "\xC3\xB8 y \xC3\xB8"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayText(c.bytes), c.text) << c.name;
}

}  // namespace
