// Builds a volume's heading tree from its NCC file. UI thread only.
#pragma once

#include "book/book_model.h"
#include "book/load_progress.h"
#include "book/reading_choice.h"

// 1 when the NCC was read to its body end or its end; 0 when it cannot be opened or has
// no body. The window may be none. The volume's root must have no children yet.
// The line reader's headings stand unless the tolerant reading finds headings it made no
// node for; then the tolerant reading's headings make the tree (same ids, levels from
// the element names), a body start tag with attributes counts as a body, and a warning
// names the file. A line heading without a title (its text goes on past its line, or the
// line is longer than 511 bytes) takes the tolerant reading's title of it, with a warning. The NCC's bytes are those LoadBook kept, else the file is read once.
// SMIL links are confined to the volume's bookFolder (ConfineBookLink); a node whose link
// is refused has no SMIL path, and one warning for the NCC counts them.
// A DAISY 3 volume's tree comes from its navigation file instead (daisy3_tree.h); its
// choice is the tolerant reading with the nodes made.
int BuildSectionTree(BookVolume* volume, LoadProgressSink* window);

// The same, telling which reading stood and what each found (choice may be none).
[[nodiscard]] int BuildSectionTree(BookVolume* volume, LoadProgressSink* window, ReadingChoice* choice);
