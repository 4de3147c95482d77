// The text that records a reading position: clip index, ";", clip count, ";", section id.
// It is the stored reading position and the value of every bookmark.
#pragma once

#include <cstdint>
#include <string>

struct ReadingPosition {
  std::uint16_t clipIndex = 0;
  std::uint16_t clipCount = 0;
  std::uint32_t sectionId = 0;
};

std::string FormatPosition(std::uint16_t clipIndex, std::uint16_t clipCount, std::uint32_t sectionId);

// False when the text lacks either separator. Each part reads as a signed decimal
// (leading blanks, an optional sign, digits up to the first non-digit; none gives 0)
// and is then taken in the width of its field.
bool ParsePosition(const char* text, ReadingPosition* position);
