// Reads a section's clips from its SMIL file, once. LoadSectionClips on the UI thread
// only; ReadSmilClips on any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "book/book_model.h"
#include "book/reading_choice.h"

// The number of clips in node->clips after the call; 0 when the node has no SMIL path,
// the file cannot be read or holds no clips.
// The line reader's clips stand unless it saw less than the file holds (audio elements it
// did not read as clips, or lines without audio taken as clips); then the clips are the
// file's audio elements in document order, and a warning names the file. The file is
// read once. A file of more than 65,535 clips gives the first 65,535, sets the list's
// cut and is logged. Each clip's text link is made relative to the node's volume's text
// link folder, found in CurrentVolumeList (the SMIL file's folder for a node of no
// volume there). A DAISY 3 heading (one with a range) reads its range instead
// (daisy3_smil.h), as the tolerant reading.
// A heading whose file (or range) holds no audio element at all gets its text's phrases as
// ClipKindText clips instead (text_clips.h), their links made as above; the content
// documents read are kept for the next headings. A heading with any audio keeps exactly
// its audio clips.
[[nodiscard]] std::uint16_t LoadSectionClips(SectionNode* node);

// The same, telling which reading stood and what each found (choice may be none; it is
// left alone when the clips were already read).
[[nodiscard]] std::uint16_t LoadSectionClips(SectionNode* node, ReadingChoice* choice);

// The clips LoadSectionClips makes of a SMIL file's bytes, appended to clips (empty on
// entry; its cut set), and which reading stood. No shared state and no log: the caller,
// who knows the file, tells of a tolerant reading or a cut. textFrom: the file's folder
// inside its volume's text link folder (text_link.h), for each clip's text link; where the
// line reading stands, its clips take the tolerant reading's links when both read the same
// audio in the same order, else none.
[[nodiscard]] ReadingChoice ReadSmilClips(std::string_view smil, ClipList& clips,
                                          std::string_view textFrom = {});
