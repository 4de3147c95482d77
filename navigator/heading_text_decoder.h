// Rewrites the named character entities of a heading title, in place, into single
// Windows-1252 bytes. No state; UI thread only.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

struct EntityRow {
  const char* entity;  // "&...;", matched with exact letter case
  char replacement;    // one Windows-1252 byte
};

// Applied row by row in this order; the order is part of the result ("&amp;lt;" gives "<").
extern const std::array<EntityRow, 79> EntityTable;

// Replaces every occurrence of pattern in text, which has room for capacity bytes with
// its terminator. While each replacement shortens the text the search starts again
// from the first byte ("&amp;amp;" gives "&"); otherwise it goes on after the inserted
// text, and a result that would not fit is cut at capacity - 1 bytes.
void ReplaceAll(char* text, std::size_t capacity, const char* pattern, const char* replacement);

// Decodes the whole title, whatever its length. Decoding only shortens it, so the title
// needs no room beyond its own bytes.
void DecodeHeadingText(char* title);

// An NCC text (a heading's title, a page's label) as the window shows it: its first
// kTextCapacity - 1 bytes decoded as a title, then the display text of the book's charset.
[[nodiscard]] std::string ShownNccText(std::string_view bytes, std::string_view charset);
