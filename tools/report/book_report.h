// What the player sees in a book folder, as one JSON object (the inspector's output).
// Loads the book through the book reader; leaves no book loaded afterwards.
#pragma once

#include <string>

// {"folder", "source": "folder" | "zip", "zip": what opening the zip gave (ZipOutcomeName, only
// for a zip), "loaded", "volumes": [...], "unreadVolumes": [links], "tree": null |
// {"built", "headingReading", "root": NODE}}; every node's clips, "clipReading" and
// "clipsCut" (more clips than a section can number) too when withClips; a node whose SMIL
// file an earlier node read has "clipsAsNode": that node's id instead. The folder may
// be an NCC.HTML, read alone as the player reads one given by name, a DAISY 3 .opf or
// .ncx, or a zip file, extracted into the cache folder as the player does. Each volume tells its "format"
// ("daisy202" | "daisy3") and "navLists" (a DAISY 3 navigation file's lists beside its pages; 0 for
// DAISY 2.02). A reading is
// {"reader": "line" | "tolerant", "line": count, "tolerant": count}: which reading of
// the file stood and what each found. Texts are display text (UTF-8); "displayTitle" is
// the title after the heading decoder, in the NCC's charset with references decoded.
// Each volume has its "pages": {"label" (shown as displayTitle is), "kind": "normal" |
// "front" | "special", "smilRef": path#fragment, "" when the link is refused}.
// withText lists the clips as withClips does, each with its "text" link (relative to the
// volume's text link folder, text_link.h; "" for none) and "textStart", the first 60
// characters of its text as the text view shows it, null when the link gives no text.
std::string InspectBook(const std::string& folder, bool withClips, bool withText = false);
