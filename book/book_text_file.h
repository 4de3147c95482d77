// A book file read as text, one line at a time, as a text-mode line reader reads it:
// CR LF becomes LF, and a line longer than 511 bytes comes as several pieces.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "book/book_model.h"

class BookTextFile {
 public:
  // Opens the file FindBookFile finds for path.
  explicit BookTextFile(const std::string& path);
  BookTextFile(const BookTextFile&) = delete;
  BookTextFile& operator=(const BookTextFile&) = delete;
  ~BookTextFile();

  bool IsOpen() const { return file != nullptr; }
  // Fills line (kTextCapacity bytes) with at most 511 bytes, keeping the LF, and
  // terminates it; false at end of file (a read error counts as end of file).
  bool ReadLine(char* line);
  void Rewind();

 private:
  int NextByte();
  int PeekByte();

  std::FILE* file = nullptr;
  std::vector<unsigned char> buffer;
  std::size_t position = 0;
  std::size_t length = 0;
};
