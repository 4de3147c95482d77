/*
 * Converts text headed by a UTF-16 or UTF-32 mark into UTF-8 and leaves other bytes alone. Both
 * public functions rest on WideEncodingOf; the converters then step through fixed-size units read
 * by Unit and append each code point with AppendUtf8. Nothing is kept between calls.
 */
#include "book/unicode_bom.h"

#include <cstdint>

#include "book/character_references.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

enum class Wide { None, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// UTF-32 LE is tested before UTF-16 LE, whose mark begins the same way.
Wide WideEncodingOf(std::string_view bytes) {
  // The length is given because the mark holds zero bytes, at which a plain literal would end.
  if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4))) return Wide::Utf32Le;
  if (bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) return Wide::Utf32Be;
  if (bytes.starts_with("\xFF\xFE")) return Wide::Utf16Le;
  if (bytes.starts_with("\xFE\xFF")) return Wide::Utf16Be;
  return Wide::None;
}

// Takes the most significant byte first in either order: 41 00 read little-endian gives 0x0041.
// The caller makes sure that at + size stays within the bytes.
std::uint32_t Unit(std::string_view bytes, std::size_t at, std::size_t size, bool bigEndian) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? i : size - 1 - i)]);
    value = (value << 8) | byte;
  }
  return value;
}

bool IsSurrogate(std::uint32_t value) {
  return value >= 0xD800 && value <= 0xDFFF;
}

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
  std::string out(kUtf8Bom);
  // A two-byte unit becomes at most three UTF-8 bytes, and a four-byte pair becomes four.
  out.reserve(bytes.size() * 3 / 2 + kUtf8Bom.size());
  std::size_t at = 2;
  while (at + 2 <= bytes.size()) {
    const std::uint32_t unit = Unit(bytes, at, 2, bigEndian);
    at += 2;
    if (!IsSurrogate(unit)) {
      AppendUtf8(unit, &out);
      continue;
    }
    const bool high = unit < 0xDC00;
    // Zero stands in at the end of the input; it is no low surrogate, so a high one there is
    // replaced.
    const std::uint32_t low = at + 2 <= bytes.size() ? Unit(bytes, at, 2, bigEndian) : 0;
    if (high && low >= 0xDC00 && low <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), &out);
      at += 2;
    } else {
      // Only the lone unit is consumed; the one after it is read afresh.
      AppendUtf8(kReplacement, &out);
    }
  }
  if (at < bytes.size()) AppendUtf8(kReplacement, &out);
  return out;
}

std::string FromUtf32(std::string_view bytes, bool bigEndian) {
  std::string out(kUtf8Bom);
  out.reserve(bytes.size() + kUtf8Bom.size());
  std::size_t at = 4;
  for (; at + 4 <= bytes.size(); at += 4) {
    const std::uint32_t value = Unit(bytes, at, 4, bigEndian);
    AppendUtf8(value > 0x10FFFF || IsSurrogate(value) ? kReplacement : value, &out);
  }
  if (at < bytes.size()) AppendUtf8(kReplacement, &out);
  return out;
}

}  // namespace

bool HasUnicodeBom(std::string_view bytes) {
  return bytes.starts_with(kUtf8Bom) || WideEncodingOf(bytes) != Wide::None;
}

std::string Utf8FromUnicodeBom(std::string bytes) {
  switch (WideEncodingOf(bytes)) {
    case Wide::Utf16Le:
      return FromUtf16(bytes, false);
    case Wide::Utf16Be:
      return FromUtf16(bytes, true);
    case Wide::Utf32Le:
      return FromUtf32(bytes, false);
    case Wide::Utf32Be:
      return FromUtf32(bytes, true);
    case Wide::None:
      break;
  }
  return bytes;
}
