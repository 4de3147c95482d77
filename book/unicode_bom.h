// Book files written in UTF-16 or UTF-32 are read as UTF-8: the readers look for ASCII
// markers byte by byte, which a wide encoding hides. Only a byte-order mark tells these
// encodings apart; without one the bytes are taken as they are.
#pragma once

#include <string>
#include <string_view>

// True when the bytes begin with a byte-order mark of UTF-8, UTF-16 or UTF-32 (either
// byte order).
[[nodiscard]] bool HasUnicodeBom(std::string_view bytes);

// Bytes that begin with a UTF-16 or UTF-32 mark become UTF-8 headed by the UTF-8 mark;
// a unit that is no character (a lone surrogate, a value past U+10FFFF, a cut-off unit
// at the end) becomes U+FFFD. Any other bytes are returned as they are.
[[nodiscard]] std::string Utf8FromUnicodeBom(std::string bytes);
