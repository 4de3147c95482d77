// The open book's printed pages, in NCC order, placed in the reading: the current page,
// the next and the previous, and a page found by what the listener types. A page's clip is
// read from its SMIL file when its heading is first needed. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "book/book_model.h"
#include "navigator/book_place.h"

class PageList {
 public:
  // The volume's pages (none for none); its headings must stay while this shows them.
  void Reset(BookVolume* volume);
  std::size_t Count() const { return pages.size(); }
  // The page's label as display text.
  const std::string& Label(std::size_t page) const { return pages[page].label; }

  // The last page that begins at or before the place; none before the first.
  std::optional<std::size_t> PageAt(const BookPlace& place);
  // The first page that begins after the place's clip.
  std::optional<std::size_t> NextPage(const BookPlace& place);
  // The page before the one the place is on.
  std::optional<std::size_t> PreviousPage(const BookPlace& place);
  // The page whose label is the text typed, letter case and blanks around it aside; a body
  // page before a front-matter or special one of the same label.
  std::optional<std::size_t> FindPage(const std::string& typed) const;
  // Where the page begins; none when its heading is not in the book or has no clips.
  std::optional<BookPlace> PlaceOf(std::size_t page);

 private:
  struct Page {
    std::string label;
    PageKind kind;
    std::uint32_t sectionId;  // 0: in no heading of the book
    std::uint16_t clip = 0;   // 0 until read, and for a fragment that names no clip
    bool clipRead = false;
  };

  // The page's clip, its heading's pages read together.
  std::uint16_t ClipOf(std::size_t page);
  // Whether the page begins at or before the heading and clip.
  bool BeginsBy(std::size_t page, std::uint32_t sectionId, std::uint16_t clip);

  std::vector<Page> pages;
  std::vector<SectionNode*> headings;  // index id - 1
  BookVolume* volume = nullptr;
};
