// What the player sees in a book folder, as one JSON object (the inspector's output).
// Loads the book through the book reader; leaves no book loaded afterwards.
#pragma once

#include <string>

// {"folder", "loaded", "volumes": [...], "tree": null | {"built", "root": NODE}}; every
// node's clips too when withClips. Texts are display text (UTF-8).
std::string InspectBook(const std::string& folder, bool withClips);
