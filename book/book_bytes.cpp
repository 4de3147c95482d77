#include "book/book_bytes.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "book/book_files.h"
#include "book/unicode_bom.h"

namespace {

constexpr std::size_t kReadBlock = 32768;

// The file's size when it can be told, as a first guess at the room the bytes need.
std::size_t SizeHint(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return 0;
  long size = std::ftell(file);
  std::rewind(file);
  return size > 0 ? static_cast<std::size_t>(size) : 0;
}

}  // namespace

std::optional<std::string> ReadBookBytes(const std::string& path) {
  std::FILE* file = OpenBookFile(path, "rb");
  if (!file) return std::nullopt;
  std::string bytes;
  // One byte past the size lets the read that meets the end be the last, while a file
  // that grows meanwhile is still read on.
  bytes.resize(std::min(kMaxBookFileBytes, std::max(SizeHint(file) + 1, kReadBlock)));
  std::size_t used = 0;
  while (used < kMaxBookFileBytes) {
    if (used == bytes.size()) bytes.resize(std::min(kMaxBookFileBytes, bytes.size() * 2));
    std::size_t got = std::fread(bytes.data() + used, 1, bytes.size() - used, file);
    if (got == 0) break;
    used += got;
  }
  std::fclose(file);
  bytes.resize(used);
  return bytes;
}

std::optional<std::string> ReadBookText(const std::string& path) {
  std::optional<std::string> bytes = ReadBookBytes(path);
  if (bytes) *bytes = Utf8FromUnicodeBom(std::move(*bytes));
  return bytes;
}
