/*
 * Turns the written time of a clip into seconds. LeadingNumber reads every number here; ClipTime
 * cuts out the text between "=" and S and passes it to ParseTimeNumber, while ParseClipTime strips
 * "npt=" and picks the clock or the unit form by whether a colon is present. Failure comes back as
 * 0, so a caller cannot tell it from a written zero.
 */
#include "book/clip_time.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "book/ascii_text.h"

namespace {

// A non-negative decimal number at the start of text, optionally after "+"; the bytes it
// took in *used.
std::optional<double> LeadingNumber(std::string_view text, std::size_t* used) {
  // from_chars takes no plus sign, so it is stepped over here and counted in the used bytes.
  std::size_t sign = !text.empty() && text.front() == '+' ? 1 : 0;
  std::string_view digits = text.substr(sign);
  // from_chars would also read "inf" and "nan"; a minus sign makes no time.
  if (digits.empty() || !((digits.front() >= '0' && digits.front() <= '9') || digits.front() == '.')) {
    return std::nullopt;
  }
  double value = 0.0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  *used = sign + static_cast<std::size_t>(end - digits.data());
  return value;
}

// "H:MM:SS.f" or "MM:SS.f".
double ClockSeconds(std::string_view text) {
  double total = 0.0;
  int parts = 0;
  while (true) {
    std::size_t colon = text.find(':');
    std::string_view part = TrimAsciiSpace(text.substr(0, colon));
    std::size_t used = 0;
    std::optional<double> value = LeadingNumber(part, &used);
    // A part must be a number to its last byte, and a fourth part fails. "0:01:02.5" runs 0, 1,
    // 62.5; minutes above 59 are accepted, so "90:00" is 5400.
    if (!value || used != part.size() || ++parts > 3) return 0.0;
    total = total * 60.0 + *value;
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  return total;
}

// A number with an optional unit: h, min, s (also when none is written) or ms.
double TimecountSeconds(std::string_view text) {
  std::size_t used = 0;
  std::optional<double> value = LeadingNumber(text, &used);
  if (!value) return 0.0;
  std::string_view unit = TrimAsciiSpace(text.substr(used));
  if (EqualsIgnoringAsciiCase(unit, "h")) return *value * 3600.0;
  if (EqualsIgnoringAsciiCase(unit, "min")) return *value * 60.0;
  if (EqualsIgnoringAsciiCase(unit, "ms")) return *value / 1000.0;
  // An unknown unit counts as seconds, just as a missing one does.
  return *value;
}

}  // namespace

double ParseTimeNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsAsciiSpace(text[start])) ++start;
  if (start < text.size() && text[start] == '-') return 0.0;
  std::size_t used = 0;
  std::optional<double> value = LeadingNumber(text.substr(start), &used);
  return value && *value > 0.0 ? *value : 0.0;
}

double ClipTime(std::string_view value) {
  std::size_t equals = value.find('=');
  if (equals == std::string_view::npos) return 0.0;
  std::size_t s = value.find_first_of("Ss", equals + 1);
  if (s == std::string_view::npos) return 0.0;
  return ParseTimeNumber(value.substr(equals + 1, s - equals - 1));
}

double ParseClipTime(std::string_view value) {
  std::string_view text = TrimAsciiSpace(value);
  // Without the "=" the prefix stays, and the value then reads as 0.
  if (text.size() >= 3 && EqualsIgnoringAsciiCase(text.substr(0, 3), "npt")) {
    std::string_view rest = TrimAsciiSpace(text.substr(3));
    if (rest.starts_with('=')) text = TrimAsciiSpace(rest.substr(1));
  }
  double seconds = text.find(':') != std::string_view::npos ? ClockSeconds(text) : TimecountSeconds(text);
  // A finite number can still overflow when its unit is applied, as in "1e308h".
  return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
}
