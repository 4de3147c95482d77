/*
 * Converts between seconds and clock text; ParseClock reads the form FormatClock writes, and
 * shorter ones of one or two parts.
 */
#include "navigator/time_text.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "navigator/spoken_texts.h"

std::string FormatClock(double seconds) {
  // The test comes before the cast, which is undefined for a NaN or an infinity.
  const auto whole = std::isfinite(seconds) && seconds > 0.0 ? static_cast<std::uint64_t>(seconds) : 0;
  const std::uint64_t minutes = whole / 60 % 60;
  const std::uint64_t rest = whole % 60;
  return std::to_string(whole / 3600) + (minutes < 10 ? ":0" : ":") + std::to_string(minutes) +
         (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::string TimeStatusText(double elapsed, double total) {
  if (total < 0.0) return FormatClock(elapsed);
  return PartOfWhole(FormatClock(elapsed), FormatClock(total));
}

std::optional<double> ParseClock(const std::string& text) {
  // The last part is the one being read; it starts at 0, so back() always exists.
  std::vector<std::uint64_t> parts{0};
  bool digits = false;
  bool blankAfterDigits = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (blankAfterDigits) return std::nullopt;
      // More digits than any time needs: not a time.
      if (parts.back() > 1'000'000) return std::nullopt;
      parts.back() = parts.back() * 10 + static_cast<std::uint64_t>(c - '0');
      digits = true;
    } else if (c == ':') {
      if (!digits || parts.size() == 3) return std::nullopt;
      parts.push_back(0);
      digits = blankAfterDigits = false;
    } else if (c == ' ' || c == '\t') {
      // Leading blanks change nothing; after digits they close the part, so "1 2" is refused.
      blankAfterDigits = digits;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  double seconds = 0.0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The first part may reach 60 or more: 90:00 is 5400 s.
    if (i > 0 && parts[i] >= 60) return std::nullopt;
    // For 1:02:03 the sum runs 1, 62, 3723.
    seconds = seconds * 60.0 + static_cast<double>(parts[i]);
  }
  return seconds;
}
