/*
 * Writes a reading position as three decimals and reads it back: clip 3 of 12 in section 7 is
 * "3;12;7". ParsePosition finds both separators, then gives each part to ReadSignedDecimal with
 * its own end.
 */
#include "navigator/position_string.h"

#include <cstring>
#include <limits>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Saturates instead of overflowing, so a stored text of any length reads safely.
std::int64_t ReadSignedDecimal(const char* text, const char* end) {
  while (text < end && IsBlank(*text)) ++text;
  bool negative = false;
  if (text < end && (*text == '+' || *text == '-')) {
    negative = *text == '-';
    ++text;
  }
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10 - 9;
  std::int64_t value = 0;
  for (; text < end && *text >= '0' && *text <= '9'; ++text) {
    // Below kLimit another digit cannot overflow; from there on, further digits are passed over
    // and the value stays.
    if (value < kLimit) value = value * 10 + (*text - '0');
  }
  return negative ? -value : value;
}

}  // namespace

std::string FormatPosition(std::uint16_t clipIndex, std::uint16_t clipCount, std::uint32_t sectionId) {
  return std::to_string(clipIndex) + ";" + std::to_string(clipCount) + ";" + std::to_string(sectionId);
}

// The text must not be null. On failure the position is left untouched, as both separators are
// found before anything is written.
bool ParsePosition(const char* text, ReadingPosition* position) {
  const char* first = std::strchr(text, ';');
  if (first == nullptr) return false;
  const char* second = std::strchr(first + 1, ';');
  if (second == nullptr) return false;
  const char* end = second + std::strlen(second);
  // Narrowing wraps: "65537" reads as clip 1.
  position->clipIndex = static_cast<std::uint16_t>(ReadSignedDecimal(text, first));
  position->clipCount = static_cast<std::uint16_t>(ReadSignedDecimal(first + 1, second));
  position->sectionId = static_cast<std::uint32_t>(ReadSignedDecimal(second + 1, end));
  return true;
}
