// The headings of an NCC file, whatever its layout: headings over several lines,
// several on one line, attributes in any order and quoting. No shared state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_model.h"

struct TolerantHeading {
  std::int16_t level = 1;                  // from the element name: h1 gives 1, h6 gives 6
  std::int16_t kind = SectionKindHeading;  // SectionKindTitle when its class is "title"
  std::string title;  // the link's text as the file's bytes, entities kept, blanks collapsed
  std::string link;   // the link's href, character references decoded; it holds "#"
};

// The h1 to h6 elements between the body's start and end tags whose first link (an "a"
// with href) holds "#", in NCC order; headings whose link lacks "#" are left out, as
// they make no section. No body start tag: no headings.
[[nodiscard]] std::vector<TolerantHeading> ReadTolerantHeadings(std::string_view ncc);

// Calls take with each of those headings in turn, keeping none: the texts of the heading
// passed are reused for the next one.
void ForEachTolerantHeading(std::string_view ncc, const std::function<void(const TolerantHeading&)>& take);
