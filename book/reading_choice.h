// Why a book file has two readings: sections and clips are numbered as the line reader
// (one element a line, lines of at most 511 bytes) numbers them, and stored reading
// positions and bookmarks rely on those numbers, so its result stands wherever it saw
// the whole file. Many production tools write headings over several lines or audio
// directly in par, which it does not see; for such a file the tolerant reading, a markup
// tokenizer over the same bytes, takes over.
//
// Which reading of one book file stood, and what each found. Reported for the inspector.
#pragma once

#include <cstddef>

enum class BookReader { Line, Tolerant };

struct ReadingChoice {
  BookReader reader = BookReader::Line;
  std::size_t lineCount = 0;      // nodes or clips the line reader made
  std::size_t tolerantCount = 0;  // headings or audio elements the tolerant reading found
};

// "line" or "tolerant".
[[nodiscard]] inline const char* ReaderName(BookReader reader) {
  return reader == BookReader::Line ? "line" : "tolerant";
}
