// The five primitives through which every book file is examined: lines are searched for
// upper-case markers whatever the letter case of the line, never parsed as markup.
// Results point into the caller's text or are the caller's own; no state is kept between
// calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "book/book_model.h"
#include "book/book_text_lines.h"

// Where needle (upper case) begins in text, comparing ASCII letters without regard to
// case; none when absent.
[[nodiscard]] const char* FindInLine(const char* text, const char* needle);

// The double-quoted value that follows attribute, searched from tag on, as a view into
// line cut to 511 bytes; empty when any part is missing.
[[nodiscard]] std::string_view TagAttribute(const char* line, const char* tag, const char* attribute);

// The attribute's value on the first line of the file that holds name, whole however
// long the line (a field's line is not read in pieces of 511 bytes); empty when absent.
// Starts from the top of the file every time.
[[nodiscard]] std::string MetaContent(BookTextLines& file, const char* name, const char* attribute);

// One field for MetaContents: its name, and its value once read.
struct MetaField {
  const char* name;
  std::string value{};  // BoundedBookText of what MetaContent gives
  bool cut = false;     // the value was longer than kMaxBookTextBytes
};

// What MetaContent gives for each field, found in one pass over the file.
void MetaContents(BookTextLines& file, MetaField* fields, std::size_t count, const char* attribute);

// 1 when a line holding needle was found (and consumed), 0 at end of file.
[[nodiscard]] int RewindAndSeekLine(BookTextLines& file, const char* needle);
[[nodiscard]] int SeekLine(BookTextLines& file, const char* needle);
