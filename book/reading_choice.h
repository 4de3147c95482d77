// Which reading of one book file stands: the line reader's, or the tolerant reading's
// where the line reader saw less than the file holds. Reported for the inspector.
#pragma once

#include <cstddef>

enum class BookReader { Line, Tolerant };

struct ReadingChoice {
  BookReader reader = BookReader::Line;
  std::size_t lineCount = 0;      // nodes or clips the line reader made
  std::size_t tolerantCount = 0;  // headings or audio elements the tolerant reading found
};

// "line" or "tolerant".
inline const char* ReaderName(BookReader reader) {
  return reader == BookReader::Line ? "line" : "tolerant";
}
