/*
 * Collapses the blanks of texts up to a bound, and splits and decodes links into file paths.
 */
#include "book/daisy3_text.h"

#include "book/ascii_text.h"
#include "book/book_model.h"
#include "book/character_references.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = LowerAscii(c);
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

}  // namespace

// Looks at the end of out, so a run of blanks split over several calls still becomes one. After
// false the caller must stop: the cut may leave room, and more text would follow a gap.
bool AppendCollapsed(std::string_view text, std::string* out) {
  for (char c : text) {
    if (IsAsciiSpace(c)) {
      // A blank past the bound is trimmed anyway: nothing is lost.
      if (!out->empty() && out->back() != ' ' && out->size() < kMaxBookTextBytes) out->push_back(' ');
      continue;
    }
    if (out->size() >= kMaxBookTextBytes) {
      out->push_back(c);
      out->resize(BoundedBookText(*out).size());
      TrimCollapsed(out);
      return false;
    }
    out->push_back(c);
  }
  return true;
}

void TrimCollapsed(std::string* text) {
  if (!text->empty() && text->back() == ' ') text->pop_back();
}

// The order matters: references go first, as one like "&#38;" holds a # itself, and percent
// escapes last, so "a%23b.smil#x" gives "a#b.smil" and "x".
std::string Daisy3LinkPath(std::string_view href, std::string* fragment) {
  const std::string decoded = DecodeXmlReferences(TrimAsciiSpace(href));
  const std::size_t hash = decoded.find('#');
  if (fragment) *fragment = hash == std::string::npos ? std::string() : decoded.substr(hash + 1);
  return PercentDecodedPath(std::string_view(decoded).substr(0, hash));
}

std::string PercentDecodedPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    // An escape without two hex digits stays as written, as in "50%".
    const int high = path[i] == '%' && i + 2 < path.size() ? HexValue(path[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(path[i + 2]) : -1;
    if (low >= 0) {
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out.push_back(path[i]);
    }
    // A null byte would end the path early wherever it is used as a C string, so the whole path is
    // given up.
    if (out.back() == '\0') return {};
  }
  return out;
}
