// Places along the reading: a heading, one of its clips and seconds into it; the book order
// of headings, and the walk of a skip by time across clips and headings. UI thread only:
// walking loads the clips of the headings it crosses.
#pragma once

#include <cstdint>
#include <vector>

#include "book/book_model.h"

struct BookPlace {
  SectionNode* section = nullptr;
  std::uint16_t clip = 0;  // 1-based
  double offset = 0.0;     // seconds from the clip's beginning
};

// The heading after (or before) node in book order: depth first, a heading before its
// subheadings; none past either end. The book's own root is never one.
SectionNode* HeadingNextTo(SectionNode* node, bool forward);

// The first heading from node on (node itself included) in book order some clip of which names
// audio; none when the rest of the book has none. Loads the clips of the headings it passes.
SectionNode* HeadingWithAudioFrom(SectionNode* node);

// The volume's headings in book order: a heading's id is its place in it, from 1.
std::vector<SectionNode*> HeadingsInBookOrder(SectionNode* root);

struct SkipResult {
  BookPlace place;
  bool metEnd = false;  // the skip went past the first or the last clip: it stands at that end
};

// The place `seconds` on (negative: back) from `from`, whose section and clip must exist.
// Clips without length and headings without clips are passed over.
SkipResult SkipAlongBook(const BookPlace& from, double seconds);

// The seconds from the section's first clip to the place.
double TimeIntoSection(const BookPlace& place);
// The seconds all the section's clips play.
double SectionLength(SectionNode* section);
// The place `seconds` into the section (its clips loaded); past its end, the end of its last
// clip. None when it has no clips.
bool PlaceInSection(SectionNode* section, double seconds, BookPlace* place);
