/*
 * Converts between text points and document positions through a table indexed by block number
 * minus the part's first block. Offsets count from a block's text start, in UTF-8 bytes on one
 * side and UTF-16 units on the other. The table must ascend, as the lookup by position is a binary
 * search.
 */
#include "app/text_part_map.h"

#include <algorithm>
#include <utility>

#include "app/book_text_units.h"

TextPartMap::TextPartMap(const ContentText* source, std::size_t shownPart,
                         std::vector<BlockPlace> blockPlaces)
    : text(source),
      part(shownPart),
      firstBlock(source->PartBegin(shownPart)),
      places(std::move(blockPlaces)) {}

bool TextPartMap::Holds(std::uint32_t block) const {
  // The first test keeps the unsigned subtraction from wrapping for an earlier block.
  return block >= firstBlock && block - firstBlock < places.size();
}

std::optional<int> TextPartMap::PositionOf(TextPoint point) const {
  if (!Holds(point.block)) return std::nullopt;
  const BlockPlace& place = places[point.block - firstBlock];
  const std::string& blockText = text->Blocks()[point.block].text;
  // Tested before the end: in an empty block byte 0 is both, and the start wins.
  if (point.byte == 0) return place.textStart - place.lead;
  if (point.byte >= blockText.size())
    return place.textStart + Utf16UnitsBefore(blockText, point.byte) + place.trail;
  return place.textStart + Utf16UnitsBefore(blockText, point.byte);
}

std::optional<TextPoint> TextPartMap::PointAt(int position) const {
  if (places.empty()) return std::nullopt;
  // The last block beginning at or before the position; its decorations count as its start.
  const auto after =
      std::upper_bound(places.begin(), places.end(), position,
                       [](int p, const BlockPlace& place) { return p < place.textStart - place.lead; });
  // With decorated starts 0 and 10, position 9 gives index 0 and position 10 index 1.
  const auto index = static_cast<std::uint32_t>(after == places.begin() ? 0 : after - places.begin() - 1);
  const BlockPlace& place = places[index];
  const std::uint32_t block = firstBlock + index;
  const std::string& blockText = text->Blocks()[block].text;
  const int unit = position - place.textStart;
  // Zero or negative within the leading decorations: textStart 12, position 10 gives -2, so byte
  // 0.
  if (unit <= 0) return TextPoint{block, 0};
  return TextPoint{block, ByteOfUnit(blockText, unit)};
}

TextPoint TextPartMap::PartStart() const {
  return {firstBlock, 0};
}

TextPoint TextPartMap::PartEnd() const {
  if (places.empty()) return {firstBlock, 0};
  const std::uint32_t last = firstBlock + static_cast<std::uint32_t>(places.size()) - 1;
  return {last, static_cast<std::uint32_t>(text->Blocks()[last].text.size())};
}
