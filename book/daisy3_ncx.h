// The navigation control file (.ncx) of a DAISY 3 book: the book's title and author, the
// navigation points in document order with their depth, the page targets and how many
// other lists it holds. Any thread: no shared state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/page_target.h"

// Texts are the file's bytes (references kept), blanks collapsed, kept whole up to
// kMaxBookTextBytes and cut beyond it at a character boundary (with a warning).
// Links are as written: relative to the navigation file, references not decoded.
struct Daisy3Audio {
  std::string src;
  double clipBegin = 0.0;
  double clipEnd = 0.0;
};

struct Daisy3NavPoint {
  std::size_t depth = 1;        // 1 for a child of the navMap
  std::int64_t playOrder = -1;  // -1 when absent or not a whole number
  std::string label;            // the first navLabel's text
  std::string src;              // the first content element's src
};

struct Daisy3Page {
  PageKind kind = PageKind::Normal;  // from type: "front", "special", anything else normal
  std::int64_t playOrder = -1;
  std::string label;  // the navLabel's text, else the value attribute
  std::string src;
};

struct Daisy3Ncx {
  std::string docTitle;
  std::string docAuthor;
  std::optional<Daisy3Audio> titleAudio;  // the docTitle's first audio element
  std::vector<Daisy3NavPoint> navPoints;  // the navMap's, in document order
  std::vector<Daisy3Page> pages;          // the pageList's, in document order
  std::size_t navLists = 0;
};

[[nodiscard]] Daisy3Ncx ReadDaisy3Ncx(std::string_view ncx);
