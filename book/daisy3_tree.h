// Builds a DAISY 3 volume's heading tree from its navigation file. UI thread only.
#pragma once

#include "book/book_model.h"
#include "book/load_progress.h"

// 1 when the navigation file was read; 0 when it cannot be. The volume's root must have
// no children yet. The title node comes first (the docTitle's text, the spine's clips
// before the first navigation point, and the docTitle's audio as its spoken label, played
// as its first clip only where no clip of the spine's first file plays it), then one node a
// navigation point in document order, ids from 1. Levels follow the nesting; deeper
// than 6 counts as 6, so such a point follows the level-6 point before it as its
// sibling. A heading's range runs from its content's fragment to the next heading's in
// play order (document order when a point has none). Each page lies in the last heading
// that begins before it in play order. Links are confined to the volume's bookFolder; a
// heading whose link is refused or not in the spine has no clips, a page so linked no
// section. The window, when given, hears one progress message a node.
int BuildDaisy3Tree(BookVolume* volume, LoadProgressSink* window);
