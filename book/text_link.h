// A clip's text link as the book model keeps it. Any thread: no shared state.
#pragma once

#include <string>
#include <string_view>

#include "book/book_model.h"

// The link a SMIL text element writes ("content.html#id", references decoded), as
// "file#fragment" with the file relative to the book folder: written from the folder from
// inside it (ending in "/", empty for the book folder itself), "\" a "/", "." and ".."
// followed; %HH escapes are kept, as Daisy3LinkPath reads the link. Empty for a link
// without a fragment, one that would leave the book folder and a URI.
[[nodiscard]] std::string BookTextLink(std::string_view written, std::string_view from);

// The folder the volume's text links are relative to, ending in "/": the NCC's, or for
// DAISY 3 the spine's book folder.
[[nodiscard]] std::string TextLinkFolder(const BookVolume& volume);

// The link (as the model keeps it) names the volume's NCC: a book whose SMIL text points
// back at its navigation document, as audio-only DAISY 2.02 books do, has no text of its own.
[[nodiscard]] bool LinksTheNavigation(const BookVolume& volume, std::string_view link);
