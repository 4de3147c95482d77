// Where each block of one shown part of a content document sits in its QTextDocument, so that
// a text point (block, UTF-8 byte) maps to a document position and back. A block's text may
// have decorations around it that belong to the block (a list item's bullet, a page's
// «— Página », an image before its alt): the block's first byte maps to the decorations' start
// and its end past their end. UI thread, like the document it describes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "book/content_text.h"

struct BlockPlace {
  int textStart = 0;  // the document position of the block text's first unit
  int lead = 0;       // decoration units before it
  int trail = 0;      // and after it
};

class TextPartMap {
 public:
  TextPartMap() = default;
  // The text is not owned: it must outlive the map (the view keeps both).
  TextPartMap(const ContentText* source, std::size_t shownPart, std::vector<BlockPlace> blockPlaces);

  [[nodiscard]] std::size_t Part() const { return part; }
  [[nodiscard]] bool Holds(std::uint32_t block) const;
  // None for a point of a block outside the part.
  [[nodiscard]] std::optional<int> PositionOf(TextPoint point) const;
  // The point of the nearest block at or before the position; none for an empty part.
  [[nodiscard]] std::optional<TextPoint> PointAt(int position) const;
  [[nodiscard]] TextPoint PartStart() const;
  [[nodiscard]] TextPoint PartEnd() const;

 private:
  const ContentText* text = nullptr;
  std::size_t part = 0;
  std::uint32_t firstBlock = 0;
  std::vector<BlockPlace> places;  // one per block of the part, in order
};
