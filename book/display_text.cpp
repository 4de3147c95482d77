/*
 * Turns stored bytes into UTF-8 for the screen. DisplayText walks the bytes once, copying ASCII
 * and whole valid sequences and converting each remaining byte on its own, so a text of mixed
 * encodings still comes out readable. DisplayTitle tries the declared charset first and falls back
 * to that walk; references are decoded last, when the text is already UTF-8.
 */
#include "book/display_text.h"

#include <cstdint>
#include <optional>

#include "book/character_references.h"
#include "book/declared_charset.h"

namespace {

// Length of the valid UTF-8 sequence at the start of text, 0 when there is none
// (overlong forms, surrogates and values past U+10FFFF are not valid).
std::size_t ValidSequenceLength(std::string_view text) {
  auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  std::uint8_t lead = byte(0);
  std::size_t length;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After E0 a second byte below A0 would be overlong, after ED one above 9F a surrogate: ED 9F
    // BF gives 3, ED A0 80 gives 0.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string DisplayText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
    } else if (std::size_t length = ValidSequenceLength(bytes.substr(i))) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      AppendUtf8(Windows1252CodePoint(lead), &out);
      // Only the one byte is consumed, so a valid sequence right after a stray byte is still
      // recognised.
      ++i;
    }
  }
  return out;
}

std::string DisplayTitle(std::string_view bytes, std::string_view charset) {
  std::optional<std::string> declared = DecodeInDeclaredCharset(bytes, charset);
  return DecodeHtmlReferences(declared ? *declared : DisplayText(bytes));
}
