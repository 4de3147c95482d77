/*
 * Both functions build a new string in one left-to-right pass, so inserted text is not scanned for
 * placeholders.
 */
#include "navigator/message_text.h"

std::string FillNumbers(std::string_view pattern, std::initializer_list<std::uint32_t> numbers) {
  std::string text;
  auto next = numbers.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    const char following = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    if (c == '%' && following == '%') {
      text += '%';
      // Once the numbers run out, further "%u" and "%d" stay as written; surplus numbers are
      // ignored.
      ++i;
    } else if (c == '%' && (following == 'u' || following == 'd') && next != numbers.end()) {
      text += std::to_string(*next++);
      ++i;
    } else {
      text += c;
    }
  }
  return text;
}

std::string FillText(std::string_view pattern, std::initializer_list<std::string> values) {
  std::string text;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    const auto number = static_cast<std::size_t>(next - '0');
    // A "%" without a matching value is copied as it is. "%%" is no escape here: "%%1" gives "%"
    // and then the first value.
    if (pattern[i] == '%' && next >= '1' && next <= '9' && number <= values.size()) {
      text += values.begin()[number - 1];
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}
