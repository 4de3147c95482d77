// Where a DAISY 3 heading's clips lie: from its SMIL fragment up to the next heading's,
// along the package's spine. Immutable once built, so that the timeline's thread may read
// a range while the UI thread reads the same heading's clips.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The SMIL files of a package in reading order, shared by every heading's range.
struct SmilSpine {
  std::string bookFolder;          // ends in "/"; the clips' audio names are made relative to it
  std::vector<std::string> files;  // full paths, confined to bookFolder
};

// One end of a range: a spine file and the id of an element in it.
struct SpinePoint {
  std::size_t file = 0;  // index into the spine; files.size() stands past its end
  std::string fragment;  // empty: the file's beginning
};

// A stretch of a book's audio outside its SMIL files, such as the spoken book title.
struct LeadClip {
  std::string src;  // relative to the spine's bookFolder
  double clipBegin = 0.0;
  double clipEnd = 0.0;
};

struct SmilRange {
  std::shared_ptr<const SmilSpine> spine;
  // Played before the range's clips: the spoken title where no SMIL clip speaks it.
  std::optional<LeadClip> lead;
  // The heading's spoken label (the title node's docTitle audio), whether it plays or not.
  std::optional<LeadClip> label;
  // begin.file past the spine's end: the range holds no file.
  SpinePoint begin;
  // Exclusive; past the spine's end: to the end of the last file.
  SpinePoint end;
};
