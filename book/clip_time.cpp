#include "book/clip_time.h"

#include <charconv>
#include <cmath>

#include "book/ascii_text.h"
#include "book/markup_scanner.h"

double ParseTimeNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsAsciiSpace(text[start])) ++start;
  bool negative = false;
  if (start < text.size() && (text[start] == '+' || text[start] == '-')) {
    negative = text[start] == '-';
    ++start;
  }
  // from_chars would also take "inf" and "nan"; a time is made of digits only.
  if (start == text.size() || !((text[start] >= '0' && text[start] <= '9') || text[start] == '.')) return 0.0;
  double value = 0.0;
  auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
  (void)end;
  if (error != std::errc() || negative || !std::isfinite(value) || !(value > 0.0)) return 0.0;
  return value;
}

double ClipTime(const char* value) {
  const char* equals = FindInLine(value, "=");
  if (!equals) return 0.0;
  const char* s = FindInLine(equals, "S");
  if (!s) return 0.0;
  return ParseTimeNumber(std::string_view(equals + 1, static_cast<std::size_t>(s - equals - 1)));
}
