// How long a SMIL file plays and what it declares of the book's time, for the player's
// timeline. Any thread: no shared state.
#pragma once

#include <cstddef>
#include <string_view>

#include "book/book_model.h"

struct SmilTime {
  double duration = 0.0;       // the sum of the clips' lengths as the player plays them
  double totalElapsed = -1.0;  // the SMIL's ncc:totalElapsedTime meta; negative when absent
  double declared = -1.0;      // its ncc:timeInThisSmil meta (or the main seq's dur); negative when absent
  std::size_t openEnded = 0;   // clips that play to the end of their file (no clip-end): not in duration
};

// The clips are those LoadSectionClips makes of the same bytes, but for the text clips it
// makes of a file without audio, which are not counted; a clip without an audio file plays
// nothing and counts nowhere.
[[nodiscard]] SmilTime ReadSmilTime(std::string_view smil);

// Adds the clips' lengths to time's duration, and those that play to the end of their file to its
// openEnded; a clip without an audio file counts nowhere.
void AddClipLengths(const ClipList& clips, SmilTime* time);
// Seconds the clip plays; 0 for one without audio or without an end of its own (it plays
// to the end of its file, whose length the book does not tell). A text clip (ClipKindText)
// plays its estimated length.
[[nodiscard]] double ClipLength(const AudioClip& clip);

// The seconds a time meta of a book file writes ("hh:mm:ss", "hh:mm:ss.sss", "mm:ss",
// seconds, "12.3s"); negative when it is unreadable. A reading of 0 stands only when the
// value is written as zero, since the readers give 0 for anything unreadable.
[[nodiscard]] double DeclaredTime(std::string_view value);
