// Builds a volume's heading tree from its NCC file. UI thread only.
#pragma once

#include "book/book_model.h"
#include "book/load_progress.h"

// 1 when the NCC was read to its body end or its end; 0 when it cannot be opened or has
// no body. The window may be none. The volume's root must have no children yet.
int BuildSectionTree(BookVolume* volume, LoadProgressSink* window);
