#include "book/book_text_file.h"

#include <cstring>

#include "book/book_files.h"

namespace {

constexpr std::size_t kReadBlock = 16384;

}  // namespace

BookTextFile::BookTextFile(const std::string& path) : file(OpenBookFile(path, "rb")) {
  if (file) buffer.resize(kReadBlock);
}

BookTextFile::~BookTextFile() {
  if (file) std::fclose(file);
}

int BookTextFile::PeekByte() {
  if (position == length) {
    if (!file) return EOF;
    length = std::fread(buffer.data(), 1, buffer.size(), file);
    position = 0;
    if (length == 0) return EOF;
  }
  return buffer[position];
}

int BookTextFile::NextByte() {
  int c = PeekByte();
  if (c == EOF) return EOF;
  ++position;
  // Text mode folds CR LF into LF before the line's length is counted.
  if (c == '\r' && PeekByte() == '\n') {
    ++position;
    return '\n';
  }
  return c;
}

bool BookTextFile::ReadLine(char* line) {
  std::size_t used = 0;
  while (used < kTextCapacity - 1) {
    if (PeekByte() == EOF) break;
    // Copy the run of ordinary bytes at once; only CR and LF need a closer look.
    const std::size_t room = kTextCapacity - 1 - used;
    std::size_t run = 0;
    while (run < room && position + run < length && buffer[position + run] != '\n' &&
           buffer[position + run] != '\r') {
      ++run;
    }
    std::memcpy(line + used, buffer.data() + position, run);
    used += run;
    position += run;
    if (run == room || position == length) continue;
    int c = NextByte();
    line[used++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  line[used] = '\0';
  return used > 0;
}

void BookTextFile::Rewind() {
  if (!file) return;
  std::rewind(file);
  position = 0;
  length = 0;
}
