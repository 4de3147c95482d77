/*
 * Turns a reading position into stored text and back: clip, clip count and section id, as in
 * "3;12;7", with milliseconds as a fourth field for a place. Reading a position is lenient: it
 * fails only with fewer than two semicolons, and a field without digits counts as 0. The
 * milliseconds of a place are read strictly, digits only.
 */
#include "navigator/position_string.h"

#include <algorithm>
#include <limits>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Saturates instead of overflowing, so a stored text of any length reads safely.
std::int64_t ReadSignedDecimal(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  // Below this limit value * 10 + 9 still fits 64 bits. Once value reaches it, further digits are
  // passed over and value stays as it is.
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10 - 9;
  std::int64_t value = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    if (value < kLimit) value = value * 10 + (text[at] - '0');
  }
  return negative ? -value : value;
}

// Nine digits always fit the 32 bits of the field.
constexpr std::size_t kMostMillisecondDigits = 9;

}  // namespace

StoredPlace PlaceAt(const ReadingPosition& position, double offset) {
  constexpr double kMostMilliseconds = std::numeric_limits<std::uint32_t>::max();
  // The bound comes before the cast because converting a double too large for the integer type is
  // undefined. Fractions are dropped: 1.2345 seconds give 1234.
  const double milliseconds = offset > 0.0 ? std::min(offset * 1000.0, kMostMilliseconds) : 0.0;
  return StoredPlace{position, static_cast<std::uint32_t>(milliseconds)};
}

std::string FormatPosition(std::uint16_t clipIndex, std::uint16_t clipCount, std::uint32_t sectionId) {
  return std::to_string(clipIndex) + ";" + std::to_string(clipCount) + ";" + std::to_string(sectionId);
}

std::string FormatPosition(const ReadingPosition& position) {
  return FormatPosition(position.clipIndex, position.clipCount, position.sectionId);
}

std::string FormatPlace(const StoredPlace& place) {
  return FormatPosition(place.position) + ";" + std::to_string(place.milliseconds);
}

std::optional<ReadingPosition> PositionFromText(std::string_view text) {
  const std::size_t first = text.find(';');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find(';', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  ReadingPosition position;
  position.clipIndex = static_cast<std::uint16_t>(ReadSignedDecimal(text.substr(0, first)));
  position.clipCount =
      static_cast<std::uint16_t>(ReadSignedDecimal(text.substr(first + 1, second - first - 1)));
  // The third field takes the rest of the text, but reading stops at the first character that is
  // no digit: "7;4500" gives 7.
  position.sectionId = static_cast<std::uint32_t>(ReadSignedDecimal(text.substr(second + 1)));
  return position;
}

bool ParsePosition(const char* text, ReadingPosition* position) {
  // text must not be null, since a string_view is built from it. On failure *position is left
  // untouched.
  const std::optional<ReadingPosition> parsed = PositionFromText(text);
  if (!parsed) return false;
  *position = *parsed;
  return true;
}

std::optional<StoredPlace> PlaceFromText(std::string_view text) {
  // "3;12;7;4500" splits into "3;12;7" and "4500". A bare position "3;12;7" leaves "3;12", which
  // has one semicolon too few, so it is not mistaken for a place.
  const std::size_t last = text.rfind(';');
  if (last == std::string_view::npos) return std::nullopt;
  const std::optional<ReadingPosition> position = PositionFromText(text.substr(0, last));
  const std::string_view digits = text.substr(last + 1);
  if (!position || digits.empty() || digits.size() > kMostMillisecondDigits) return std::nullopt;
  std::uint32_t milliseconds = 0;
  for (const char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    milliseconds = milliseconds * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return StoredPlace{*position, milliseconds};
}
