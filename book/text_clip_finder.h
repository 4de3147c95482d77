// Finds the clip that speaks an element of a content document: where the text view sends
// the reading when the listener picks a place in the text. UI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_model.h"

struct TextClipPlace {
  SectionNode* section = nullptr;
  std::uint16_t clip = 0;  // 1-based
};

// The first heading of the volume, from `from` on in document order through the whole
// tree and then from the first heading back to `from`, with a clip whose text link names
// contentFile (relative to the volume's text link folder, as ContentFilesOf's paths less
// that folder; ASCII case ignored) and one of ids (the element's and its ancestors', the
// innermost first); within that heading, the first clip of the innermost id any clip
// names. Headings whose clips are not loaded are read without loading them: a DAISY 2.02
// SMIL file once for the whole walk, a DAISY 3 file once for the headings that follow one
// another in it. from may be none: the walk then starts at the first
// heading. None when no clip names the file and one of the ids.
[[nodiscard]] std::optional<TextClipPlace> FindTextClip(const BookVolume& volume, SectionNode* from,
                                                        std::string_view contentFile,
                                                        const std::vector<std::string>& ids);
