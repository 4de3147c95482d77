/*
 * Brings the text links SMIL files write into the one form the book model keeps, and tells which
 * of them point at the NCC. For example, "../text/a.html#p1" written from "smil/" becomes
 * "text/a.html#p1".
 */
#include "book/text_link.h"

#include <optional>

#include "book/ascii_text.h"
#include "book/book_files.h"

std::string BookTextLink(std::string_view written, std::string_view from) {
  written = TrimAsciiSpace(written);
  const std::size_t hash = written.find('#');
  if (hash == std::string_view::npos || hash + 1 == written.size()) return {};
  // Confined below a stand-in root, so that what remains is relative to the book folder.
  static const std::string kRoot = "/";
  const std::optional<std::string> path = ConfineBookLink(kRoot, written.substr(0, hash), from);
  if (!path) return {};
  std::string link = path->substr(kRoot.size());
  // The fragment is added back as written, "#" included; only the file part went through
  // ConfineBookLink.
  link += written.substr(hash);
  return link;
}

std::string TextLinkFolder(const BookVolume& volume) {
  if (volume.spine) return volume.spine->bookFolder;
  return FolderOf(volume.nccPath);
}

bool LinksTheNavigation(const BookVolume& volume, std::string_view link) {
  if (volume.spine || link.empty()) return false;
  const std::string folder = TextLinkFolder(volume);
  const std::string_view file = link.substr(0, link.find('#'));
  const std::string_view ncc = volume.nccPath;
  // The sizes are compared first, so a longer path cannot match by its beginning. The folder must
  // match exactly, the file name but for ASCII case: "/b/ncc.html" is named by "NCC.html#x".
  return ncc.size() == folder.size() + file.size() && ncc.starts_with(folder) &&
         EqualsIgnoringAsciiCase(ncc.substr(folder.size()), file);
}
