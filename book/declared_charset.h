// The character set an NCC declares, and its text shown in it. The platform's display
// decoding (valid UTF-8 as UTF-8, other bytes as Windows-1252) holds unless the NCC names
// another character set, such as Shift_JIS or ISO-8859-2.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The encoding of the XML declaration, else the charset of a meta http-equiv
// Content-Type (or of a meta charset) before the body; ASCII lower case; empty when
// none is declared or the name is not a plain character set name.
[[nodiscard]] std::string DeclaredCharset(std::string_view ncc);

// The bytes as UTF-8, read in charset, when charset decides how they are shown: one that
// is not UTF-8 nor Windows-1252 (nor a name browsers read as Windows-1252, such as
// ISO-8859-1 and US-ASCII) and that the C library can convert. A byte the charset cannot
// read is shown as Windows-1252. None when the platform's display decoding holds.
[[nodiscard]] std::optional<std::string> DecodeInDeclaredCharset(std::string_view bytes,
                                                                 std::string_view charset);
