/*
 * Places printed pages in the reading by comparing heading id first and clip number second. Reset
 * takes over labels and headings but reads no clips; ClipOf resolves them when a comparison or
 * PlaceOf first needs one, and keeps them. The current, next and previous page all rest on
 * BeginsBy. A page in no heading keeps its index, so numbering and count still include it, but the
 * searches pass over it.
 */
#include "navigator/page_list.h"

#include <algorithm>

#include "book/ascii_text.h"
#include "book/clip_reader.h"
#include "book/smil_fragments.h"
#include "navigator/heading_text_decoder.h"

namespace {

std::string LabelText(const std::string& bytes, const std::string& charset) {
  return std::string(TrimAsciiSpace(ShownNccText(bytes, charset)));
}

}  // namespace

void PageList::Reset(BookVolume* shown) {
  pages.clear();
  volume = shown;
  headings = HeadingsInBookOrder(shown != nullptr ? shown->root : nullptr);
  if (shown == nullptr) return;
  pages.reserve(shown->pages.size());
  for (const PageTarget& target : shown->pages) {
    // Ids count from 1. One outside the list becomes 0, the mark that keeps headings[sectionId -
    // 1] within bounds everywhere below.
    const bool inBook = target.sectionId >= 1 && target.sectionId <= headings.size();
    pages.push_back({LabelText(target.label, shown->charset), target.kind, inBook ? target.sectionId : 0});
  }
}

// The page's sectionId must not be 0; both callers test that first.
std::uint16_t PageList::ClipOf(std::size_t page) {
  if (pages[page].clipRead) return pages[page].clip;
  const std::uint32_t sectionId = pages[page].sectionId;
  std::vector<std::size_t> same;
  std::vector<std::string> fragments;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // A DAISY 3 heading's pages may lie in several SMIL files: each file is read apart.
    if (pages[i].sectionId != sectionId || pages[i].clipRead ||
        volume->pages[i].smilRef != volume->pages[page].smilRef)
      continue;
    same.push_back(i);
    fragments.push_back(volume->pages[i].fragment);
  }
  // A heading read by the voice finds its pages among its own clips.
  (void)LoadSectionClips(headings[sectionId - 1]);
  const std::vector<std::uint16_t> clips =
      ResolvePageClips(*headings[sectionId - 1], volume->pages[page].smilRef, fragments);
  for (std::size_t k = 0; k < same.size(); ++k) {
    // Pages beyond the resolved clips get 0, and clipRead is set for them too, so the SMIL file is
    // not read again at each comparison.
    pages[same[k]].clip = k < clips.size() ? clips[k] : 0;
    pages[same[k]].clipRead = true;
  }
  return pages[page].clip;
}

bool PageList::BeginsBy(std::size_t page, std::uint32_t sectionId, std::uint16_t clip) {
  const std::uint32_t pageSection = pages[page].sectionId;
  if (pageSection == 0) return false;
  // Ids follow book order, so another heading settles it without reading clips: a page in heading
  // 3 begins by heading 5 but not by heading 2.
  if (pageSection != sectionId) return pageSection < sectionId;
  // A fragment that names no clip stands at its heading's beginning.
  return std::max<std::uint16_t>(ClipOf(page), 1) <= clip;
}

std::optional<std::size_t> PageList::PageAt(const BookPlace& place) {
  if (place.section == nullptr) return std::nullopt;
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // The scan goes on to the end so that the last match wins: of two pages that begin in clip 4,
    // the second is found.
    if (BeginsBy(i, place.section->id, place.clip)) found = i;
  }
  return found;
}

std::optional<std::size_t> PageList::NextPage(const BookPlace& place) {
  if (place.section == nullptr) return std::nullopt;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (pages[i].sectionId != 0 && !BeginsBy(i, place.section->id, place.clip)) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> PageList::PreviousPage(const BookPlace& place) {
  const std::optional<std::size_t> current = PageAt(place);
  if (!current) return std::nullopt;
  for (std::size_t i = *current; i > 0; --i) {
    if (pages[i - 1].sectionId != 0) return i - 1;
  }
  return std::nullopt;
}

std::optional<std::size_t> PageList::FindPage(const std::string& typed) const {
  const std::string_view wanted = TrimAsciiSpace(typed);
  if (wanted.empty()) return std::nullopt;
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (pages[i].sectionId == 0 || !EqualsIgnoringAsciiCase(pages[i].label, wanted)) continue;
    if (pages[i].kind == PageKind::Normal) return i;
    if (!found) found = i;
  }
  return found;
}

std::optional<BookPlace> PageList::PlaceOf(std::size_t page) {
  if (page >= pages.size() || pages[page].sectionId == 0) return std::nullopt;
  SectionNode* section = headings[pages[page].sectionId - 1];
  BookPlace place;
  if (!PlaceInSection(section, 0.0, &place)) return std::nullopt;
  // PlaceInSection has already turned away a heading without clips, so the upper bound is at least
  // 1. A page whose clip is 0 goes to clip 1.
  place.clip = std::clamp<std::uint16_t>(ClipOf(page), 1, section->clips->count);
  return place;
}
