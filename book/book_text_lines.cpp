#include "book/book_text_lines.h"

#include <algorithm>
#include <cstring>

#include "book/book_model.h"

bool BookTextLines::ReadLine(char* line) {
  std::size_t used = 0;
  lineStart = position;
  while (used < kTextCapacity - 1 && position < bytes.size()) {
    // Copy the run of ordinary bytes at once; only CR and LF need a closer look.
    const std::size_t room = std::min(kTextCapacity - 1 - used, bytes.size() - position);
    const char* start = bytes.data() + position;
    std::size_t run = 0;
    while (run < room && start[run] != '\n' && start[run] != '\r') ++run;
    std::memcpy(line + used, start, run);
    used += run;
    position += run;
    if (run == room) continue;
    char c = bytes[position++];
    // Text mode folds CR LF into LF before the line's length is counted.
    if (c == '\r' && position < bytes.size() && bytes[position] == '\n') {
      ++position;
      c = '\n';
    }
    line[used++] = c;
    if (c == '\n') break;
  }
  line[used] = '\0';
  return used > 0;
}

bool BookTextLines::ReadWholeLine(std::string* line) {
  line->clear();
  lineStart = position;
  if (position >= bytes.size()) return false;
  const std::size_t lineFeed = bytes.find('\n', position);
  const std::size_t end = lineFeed == std::string_view::npos ? bytes.size() : lineFeed + 1;
  line->assign(bytes.substr(position, end - position));
  position = end;
  if (line->ends_with("\r\n")) line->erase(line->size() - 2, 1);
  return true;
}
