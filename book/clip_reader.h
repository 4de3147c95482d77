// Reads a section's clips from its SMIL file, once. UI thread only.
#pragma once

#include <cstdint>

#include "book/book_model.h"

// The number of clips in node->clips after the call; 0 when the node has no SMIL path,
// the file cannot be read or holds no clips.
std::uint16_t LoadSectionClips(SectionNode* node);
