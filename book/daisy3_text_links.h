// The text elements of a DAISY 3 heading's range, for a heading that has no audio to play:
// its text is what is read. Any thread: no shared state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "book/daisy3_range.h"

// The src of each text element of the SMIL bytes (comments skipped, references decoded),
// from the element of id beginId up to the element of id endId, which it does not hold.
// An element that is a par or lies inside one stands at that par's first text. An empty
// or unknown beginId is the file's beginning, an empty or unknown endId its end, and an
// end before the begin reads to the end.
[[nodiscard]] std::vector<std::string> TextLinksBetween(std::string_view smil, std::string_view beginId,
                                                        std::string_view endId);

// One spine file's share of a range's text elements.
struct FileTextLinks {
  std::string from;                // the file's folder inside the spine's book folder (text_link.h)
  std::vector<std::string> links;  // as written, references decoded
};

// The range's text elements, file by file in spine order, cut at its fragments as
// ReadRangeClips cuts its audio (daisy3_smil.h). A file that cannot be read gives none.
[[nodiscard]] std::vector<FileTextLinks> ReadRangeTextLinks(const SmilRange& range);
