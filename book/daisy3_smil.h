// The clips of a DAISY 3 heading's range, read from the SMIL files of the package's
// spine. Any thread: no shared state; each call reads the files it needs, or takes the last
// one read from a memo its caller keeps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "book/book_model.h"
#include "book/daisy3_range.h"
#include "book/smil_time.h"
#include "book/tolerant_smil.h"

// The SMIL file read last, with its audio elements: the headings of a book mostly follow one
// another within a file, so a walk over all of them reads each file once.
struct SmilFileMemo {
  std::string path;
  std::optional<std::string> bytes;
  std::vector<TolerantClip> clips;
};

// Appends to clips (empty on entry) the range's lead clip, then the audio elements of its
// files in spine and document order (notes, sidebars and other skippable structures
// included), from the element of the begin fragment on up to the end fragment's. A
// fragment no element has stands for its file's beginning (begin) or end (end); an end
// before the begin in the same file reads that file to its end. Audio names are made
// relative to the spine's book folder; one that would leave it is empty, and so are text
// links (text_link.h), which the lead clip has none of. A file that cannot be read gives
// no clips. Past 65,535 clips the rest are left out and cut is set. The memo, when given,
// holds the last file read from one call to the next.
void ReadRangeClips(const SmilRange& range, ClipList& clips, SmilFileMemo* memo = nullptr);

// For each fragment of the file at smilPath, the 1-based index among the range's clips
// of the clip its element begins at; 0 when the file is not in the range or the clip lies
// outside it.
[[nodiscard]] std::vector<std::uint16_t> RangeFragmentClips(const SmilRange& range,
                                                            const std::string& smilPath,
                                                            const std::vector<std::string>& fragments);

// How long the range's clips play, counted as ReadSmilTime counts a file's; it declares
// no times. The memo, when given, holds the last file read from one call to the next.
[[nodiscard]] SmilTime ReadRangeTime(const SmilRange& range, SmilFileMemo* memo = nullptr);
