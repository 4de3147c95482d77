// The page targets of an NCC file, whatever its layout, read with the markup tokenizer.
// No shared state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "book/book_model.h"
#include "book/page_target.h"

// A page as the NCC writes it, before its link is placed in the book.
struct NccPage {
  PageKind kind = PageKind::Normal;
  std::string label;  // whole up to kMaxBookTextBytes, as heading titles are
  std::string link;   // the link's href, character references decoded; it holds "#"
  // The headings met before the page that make sections (an h1 to h6 whose first link
  // holds "#"), a heading still open at the page included: the id of the last of them
  // when the tolerant reading makes the tree.
  std::size_t headingsBefore = 0;
};

// The span elements inside the body whose class holds page-normal, page-front or
// page-special (any letter case) and whose first link holds "#", in NCC order.
[[nodiscard]] std::vector<NccPage> ReadNccPages(std::string_view ncc);

// The headings of a built tree by SMIL path, to tell which section a page lies in. Views
// into the tree, which must outlive it.
class PageSections {
 public:
  explicit PageSections(const SectionNode& root);

  // Among the headings whose SMIL path is smilPath, the last whose id is at most
  // lastIdBefore, else the first of them; 0 when no heading has that path.
  [[nodiscard]] std::uint32_t SectionOf(std::string_view smilPath, std::uint32_t lastIdBefore) const;

 private:
  void Add(const SectionNode& node);

  std::unordered_map<std::string_view, std::vector<std::uint32_t>> ids;
};
