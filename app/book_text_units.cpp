/*
 * Walks UTF-8 text one character at a time through CharacterAt, to build a QString or to convert
 * between byte offsets and UTF-16 units. The three public functions advance by the same lengths
 * and count the same units, which is what keeps their answers in step. No state is kept between
 * calls: each one scans again from the first byte, so its cost grows with the text or the offset.
 */
#include "app/book_text_units.h"

#include <cstddef>

namespace {

struct Character {
  std::size_t length = 1;  // bytes
  char32_t codePoint = 0xFFFD;
};

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The character at i: a valid, shortest UTF-8 sequence, else the one byte as a replacement.
Character CharacterAt(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return {1, lead};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
    smallest = 0x10000;
  } else {
    return {};
  }
  // The callers keep i below the size, so the subtraction cannot wrap.
  if (text.size() - i < length) return {};
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if (!IsContinuation(next)) return {};
    value = (value << 6) | (next & 0x3F);
  }
  // Refuses overlong forms, values past Unicode and surrogates: C0 80 decodes to 0, below 0x80, so
  // both bytes become replacements.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
  return {length, value};
}

int UnitsOf(char32_t codePoint) {
  return codePoint >= 0x10000 ? 2 : 1;
}

}  // namespace

QString BookTextToQString(std::string_view utf8) {
  QString text;
  text.reserve(static_cast<qsizetype>(utf8.size()));
  for (std::size_t i = 0; i < utf8.size();) {
    const Character character = CharacterAt(utf8, i);
    if (character.codePoint >= 0x10000) {
      text.append(QChar(QChar::highSurrogate(character.codePoint)));
      text.append(QChar(QChar::lowSurrogate(character.codePoint)));
    } else {
      text.append(QChar(static_cast<char16_t>(character.codePoint)));
    }
    i += character.length;
  }
  return text;
}

int Utf16UnitsBefore(std::string_view utf8, std::uint32_t byte) {
  int units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const Character character = CharacterAt(utf8, i);
    // For a two-byte character at 0, byte 1 stops here with 0 units.
    if (i + character.length > byte) break;
    units += UnitsOf(character.codePoint);
    i += character.length;
  }
  return units;
}

std::uint32_t ByteOfUnit(std::string_view utf8, int unit) {
  int units = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const Character character = CharacterAt(utf8, i);
    units += UnitsOf(character.codePoint);
    // A four-byte character at 0 holds units 0 and 1, and both give byte 0.
    if (units > unit) break;
    i += character.length;
  }
  return static_cast<std::uint32_t>(i);
}
