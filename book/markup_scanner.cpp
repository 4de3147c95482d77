#include "book/markup_scanner.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "book/book_model.h"

namespace {

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether needle stands at text, ASCII letters of text compared in upper case.
bool MatchesAt(const char* text, const char* needle) {
  while (*needle && UpperAscii(*text) == *needle) {
    ++text;
    ++needle;
  }
  return !*needle;
}

// Steps shared by TagAttribute and MetaContent: the quoted value after attribute,
// searched from start on, cut to limit bytes; empty when any part is missing.
std::string_view QuotedValueAfter(const char* start, const char* attribute, std::size_t limit) {
  const char* name = FindInLine(start, attribute);
  if (!name) return {};
  const char* open = std::strchr(name, '"');
  if (!open) return {};
  const char* close = std::strchr(open + 1, '"');
  if (!close) return {};
  std::size_t length = static_cast<std::size_t>(close - open - 1);
  return std::string_view(open + 1, std::min(length, limit));
}

}  // namespace

const char* FindInLine(const char* text, const char* needle) {
  if (!text || !needle) return nullptr;
  // A byte of the needle that is no ASCII letter must match exactly, so candidates can
  // be found with strchr; the case-blind comparison then runs only there.
  std::size_t anchor = 0;
  while (needle[anchor] && IsAsciiLetter(needle[anchor])) ++anchor;
  if (!needle[anchor]) {
    for (const char* start = text;; ++start) {
      if (MatchesAt(start, needle)) return start;
      if (!*start) return nullptr;
    }
  }
  for (const char* hit = std::strchr(text, needle[anchor]); hit; hit = std::strchr(hit + 1, needle[anchor])) {
    if (static_cast<std::size_t>(hit - text) >= anchor && MatchesAt(hit - anchor, needle))
      return hit - anchor;
  }
  return nullptr;
}

std::string_view TagAttribute(const char* line, const char* tag, const char* attribute) {
  const char* at = FindInLine(line, tag);
  return at ? QuotedValueAfter(at, attribute, kTextCapacity - 1) : std::string_view();
}

std::string MetaContent(BookTextLines& file, const char* name, const char* attribute) {
  file.Rewind();
  std::string line;
  while (file.ReadWholeLine(&line)) {
    if (const char* at = FindInLine(line.c_str(), name))
      return std::string(QuotedValueAfter(at, attribute, std::string::npos));
  }
  return std::string();
}

void MetaContents(BookTextLines& file, MetaField* fields, std::size_t count, const char* attribute) {
  std::vector<bool> found(count, false);
  std::size_t left = count;
  for (std::size_t i = 0; i < count; ++i) {
    fields[i].value.clear();
    fields[i].cut = false;
  }
  file.Rewind();
  std::string line;
  while (left > 0 && file.ReadWholeLine(&line)) {
    for (std::size_t i = 0; i < count; ++i) {
      if (found[i]) continue;
      if (const char* at = FindInLine(line.c_str(), fields[i].name)) {
        const std::string_view value = QuotedValueAfter(at, attribute, std::string::npos);
        fields[i].value = BoundedBookText(value);
        fields[i].cut = fields[i].value.size() < value.size();
        found[i] = true;
        --left;
      }
    }
  }
}

int SeekLine(BookTextLines& file, const char* needle) {
  char line[kTextCapacity];
  while (file.ReadLine(line)) {
    if (FindInLine(line, needle)) return 1;
  }
  return 0;
}

int RewindAndSeekLine(BookTextLines& file, const char* needle) {
  file.Rewind();
  return SeekLine(file, needle);
}
