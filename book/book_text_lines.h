// A book file's bytes read as text, one line at a time, as a text-mode line reader reads
// a file: CR LF becomes LF, and a line longer than 511 bytes comes as several pieces.
// The bytes belong to the caller and must outlive the reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class BookTextLines {
 public:
  explicit BookTextLines(std::string_view fileBytes) : bytes(fileBytes) {}

  // Fills line (kTextCapacity bytes) with at most 511 bytes, keeping the LF, and
  // terminates it; false at the end of the bytes.
  [[nodiscard]] bool ReadLine(char* line);
  // The same for the whole line however long, CR LF folded into LF; false at the end of
  // the bytes.
  [[nodiscard]] bool ReadWholeLine(std::string* line);
  void Rewind() { position = 0; }

  // Where the line read last begins in the bytes. Its bytes stand there as they are,
  // all but the LF that ends it, which may stand for CR LF.
  [[nodiscard]] std::size_t LineStart() const { return lineStart; }

 private:
  std::string_view bytes;
  std::size_t position = 0;
  std::size_t lineStart = 0;
};
