/*
 * Makes UTF-8 of book bytes whose encoding is uncertain: the declared charset decides where it
 * can, else each byte sequence is judged by itself.
 */
#include "book/display_text.h"

#include <cstdint>
#include <optional>

#include "book/character_references.h"
#include "book/declared_charset.h"
#include "book/utf8_sequence.h"

std::string DisplayText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
    } else if (std::size_t length = Utf8SequenceLength(bytes.substr(i))) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      // A lone E9, as in "caf" E9, starts no valid sequence and becomes é; reading resumes at the
      // very next byte.
      AppendUtf8(Windows1252CodePoint(lead), &out);
      ++i;
    }
  }
  return out;
}

std::string DisplayTitle(std::string_view bytes, std::string_view charset) {
  std::optional<std::string> declared = DecodeInDeclaredCharset(bytes, charset);
  // References are decoded last, as the characters they yield are UTF-8 and must not be read in
  // the charset.
  return DecodeHtmlReferences(declared ? *declared : DisplayText(bytes));
}
