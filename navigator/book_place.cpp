/*
 * Steps through a book's headings in reading order and converts between times and places in their
 * clips. HeadingNextTo makes the single step on which the searches, the heading list and the skips
 * are built. Clips are loaded on demand through ClipsOf, so its non-zero result must come before a
 * newly reached heading's clips are read. Clip numbers count from 1 and offsets are in seconds
 * within the clip.
 */
#include "navigator/book_place.h"

#include <algorithm>

#include "book/clip_reader.h"
#include "book/smil_time.h"

namespace {

// The clips of section, read on first need; 0 when it has none.
std::uint16_t ClipsOf(SectionNode* section) {
  return section == nullptr ? 0 : LoadSectionClips(section);
}

// The next (previous) heading in book order that has clips, or none.
SectionNode* HeadingWithClips(SectionNode* from, bool forward) {
  SectionNode* node = HeadingNextTo(from, forward);
  while (node != nullptr && ClipsOf(node) == 0) node = HeadingNextTo(node, forward);
  return node;
}

}  // namespace

SectionNode* HeadingWithAudioFrom(SectionNode* node) {
  for (; node != nullptr; node = HeadingNextTo(node, true)) {
    if (ClipsOf(node) == 0) continue;
    for (const AudioClip* audio = node->clips->head; audio != nullptr; audio = audio->next) {
      // A text clip counts even without a sound source.
      if (audio->src[0] != '\0' || audio->kind == ClipKindText) return node;
    }
  }
  return nullptr;
}

SectionNode* HeadingNextTo(SectionNode* node, bool forward) {
  if (forward) {
    if (node->FirstChild() != nullptr) return node->FirstChild();
    // The climb starts at node itself, so its own next sibling comes before an ancestor's.
    for (SectionNode* up = node; up != nullptr; up = up->Parent()) {
      if (up->NextSibling() != nullptr) return up->NextSibling();
    }
    return nullptr;
  }
  // A parent that has no parent is the root, which a backward step never returns.
  if (node->prevSibling == nullptr)
    return node->Parent() != nullptr && node->Parent()->Parent() != nullptr ? node->Parent() : nullptr;
  // The heading just before is the deepest last descendant: with 1, 1.1, 1.2, 2, going back from 2
  // gives 1.2.
  SectionNode* last = node->prevSibling;
  while (last->lastChild != nullptr) last = last->lastChild;
  return last;
}

std::vector<SectionNode*> HeadingsInBookOrder(SectionNode* root) {
  std::vector<SectionNode*> headings;
  if (root == nullptr) return headings;
  for (SectionNode* node = HeadingNextTo(root, true); node != nullptr; node = HeadingNextTo(node, true)) {
    headings.push_back(node);
  }
  return headings;
}

// The starting section must have its clips loaded and place.clip must name one of them. The flag
// returned is true when the book's beginning or end cut the skip short.
SkipResult SkipAlongBook(const BookPlace& from, double seconds) {
  BookPlace place = from;
  const AudioClip* clip = place.section->clips->ClipAt(place.clip);
  if (seconds >= 0.0) {
    double left = seconds;
    while (true) {
      const double rest = ClipLength(*clip) - place.offset;
      // Landing exactly on a clip's end moves on to the next clip. From 4 s into a 6 s clip,
      // skipping 10 s leaves 8; a 5 s clip leaves 3, the offset in the one after.
      if (left < rest) {
        place.offset += left;
        return {place, false};
      }
      // An offset beyond the clip's length makes rest negative, which would otherwise lengthen the
      // skip.
      left -= std::max(rest, 0.0);
      if (clip->next != nullptr) {
        clip = clip->next;
        ++place.clip;
      } else if (SectionNode* next = HeadingWithClips(place.section, true)) {
        place.section = next;
        place.clip = 1;
        clip = next->clips->head;
      } else {
        place.offset = ClipLength(*clip);
        return {place, true};
      }
      place.offset = 0.0;
    }
  }
  double left = -seconds;
  while (true) {
    if (left <= place.offset) {
      place.offset -= left;
      return {place, false};
    }
    left -= place.offset;
    if (clip->prev != nullptr) {
      clip = clip->prev;
      --place.clip;
    } else if (SectionNode* previous = HeadingWithClips(place.section, false)) {
      place.section = previous;
      place.clip = previous->clips->count;
      clip = previous->clips->tail;
    } else {
      place.offset = 0.0;
      return {place, true};
    }
    // Going back enters a clip at its end: 5 s back from offset 2 leaves 3, so a 10 s clip is
    // entered at 7.
    place.offset = ClipLength(*clip);
  }
}

double TimeIntoSection(const BookPlace& place) {
  double seconds = place.offset;
  if (place.section == nullptr || place.section->clips == nullptr) return seconds;
  std::uint16_t index = 1;
  for (const AudioClip* clip = place.section->clips->head; clip != nullptr && index < place.clip;
       clip = clip->next, ++index) {
    seconds += ClipLength(*clip);
  }
  return seconds;
}

double SectionLength(SectionNode* section) {
  double seconds = 0.0;
  if (ClipsOf(section) == 0) return seconds;
  for (const AudioClip* clip = section->clips->head; clip != nullptr; clip = clip->next) {
    seconds += ClipLength(*clip);
  }
  return seconds;
}

// Returns false, with place untouched, when there are no clips. With clips of 4 s and 6 s, 7 s
// gives clip 2 at 3 s, and 12 s stops at its end, 6 s.
bool PlaceInSection(SectionNode* section, double seconds, BookPlace* place) {
  if (ClipsOf(section) == 0) return false;
  *place = {section, 1, 0.0};
  double left = std::max(seconds, 0.0);
  for (const AudioClip* clip = section->clips->head; clip != nullptr; clip = clip->next, ++place->clip) {
    const double length = ClipLength(*clip);
    if (left < length || clip->next == nullptr) {
      place->offset = std::min(left, length);
      return true;
    }
    left -= length;
  }
  return true;
}
