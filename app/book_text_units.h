// A content document's UTF-8 text as Qt holds it, in UTF-16 units. One decoding serves the
// text shown and the offsets mapped into it, so that a byte of a block and a place in the
// shown text always agree, even where the bytes are not valid UTF-8 (each such byte is one
// replacement character). Any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include <QtCore/QString>

[[nodiscard]] QString BookTextToQString(std::string_view utf8);
// The UTF-16 units of the bytes before byte (clamped to the text's size); a byte inside a
// character counts from that character's start.
[[nodiscard]] int Utf16UnitsBefore(std::string_view utf8, std::uint32_t byte);
// The byte where the character holding that UTF-16 unit begins (the text's size past its end).
[[nodiscard]] std::uint32_t ByteOfUnit(std::string_view utf8, int unit);
