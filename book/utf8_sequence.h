// Where a UTF-8 character begins in bytes that come from a book and may not be UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

// Length of the well-formed UTF-8 character at the start of text (1 for ASCII), 0 when there
// is none: overlong forms, surrogates, values past U+10FFFF and cut sequences are not.
[[nodiscard]] std::size_t Utf8SequenceLength(std::string_view text);
