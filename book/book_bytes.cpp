#include "book/book_bytes.h"

#include <algorithm>
#include <cstdio>

#include "book/book_files.h"

std::optional<std::string> ReadBookBytes(const std::string& path) {
  std::FILE* file = OpenBookFile(path, "rb");
  if (!file) return std::nullopt;
  std::string bytes;
  char block[32768];
  std::size_t got = 0;
  while (bytes.size() < kMaxBookFileBytes && (got = std::fread(block, 1, sizeof block, file)) > 0) {
    bytes.append(block, std::min(got, kMaxBookFileBytes - bytes.size()));
  }
  std::fclose(file);
  return bytes;
}
