/*
 * Finds the content documents a volume's SMIL files link to. SmilFilesOf gathers the SMIL paths
 * and folders from the loaded volume into a plain value; ContentFilesOf then works from that value
 * alone, reading each SMIL file and resolving its text links inside the text folder. The result
 * holds each document once, in the order of first mention.
 */
#include "book/content_files.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "book/ascii_text.h"
#include "book/book_bytes.h"
#include "book/book_files.h"
#include "book/daisy3_text.h"
#include "book/text_link.h"
#include "book/tolerant_smil.h"

namespace {

std::string AsciiLowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), LowerAscii);
  return text;
}

void AddHeadingFiles(const SectionNode& node, std::unordered_set<std::string>& seen,
                     std::vector<std::string>& paths) {
  // Several headings may share one SMIL file; the set keeps its first place in reading order, a
  // heading coming before its children.
  if (!node.smilRef.empty() && seen.insert(node.smilRef).second) paths.push_back(node.smilRef);
  for (const SectionNode* child = node.FirstChild(); child; child = child->NextSibling())
    AddHeadingFiles(*child, seen, paths);
}

}  // namespace

VolumeSmilFiles SmilFilesOf(const BookVolume& volume) {
  // With a spine the navigation path stays empty, and the paths come from the spine rather than
  // from the headings.
  VolumeSmilFiles files{TextLinkFolder(volume), {}, volume.spine ? std::string() : volume.nccPath};
  if (volume.spine) {
    files.smilPaths = volume.spine->files;
  } else if (volume.root) {
    std::unordered_set<std::string> seen;
    AddHeadingFiles(*volume.root, seen, files.smilPaths);
  }
  return files;
}

std::vector<std::string> ContentFilesOf(const VolumeSmilFiles& files) {
  std::vector<std::string> contents;
  std::unordered_set<std::string> seen;  // ASCII lower case
  for (const std::string& smilPath : files.smilPaths) {
    const std::optional<std::string> bytes = ReadBookText(smilPath);
    // A SMIL file that cannot be read is passed over, and the others still give their documents.
    if (!bytes) continue;
    const std::string from = FolderInside(files.textFolder, smilPath);
    std::string_view lastFile;
    for (const std::string& written : ReadTextLinks(*bytes)) {
      // Links follow one another through a file: only a change of file is looked at.
      const std::string_view file = std::string_view(written).substr(0, written.find('#'));
      // After "a.html#p1", the link "a.html#p2" is skipped without being resolved. This only saves
      // work; the set below is what keeps documents from being listed twice.
      if (!lastFile.empty() && file == lastFile) continue;
      lastFile = file;
      const std::string link = BookTextLink(written, from);
      if (link.empty()) continue;
      const std::optional<std::string> path = ConfineBookLink(files.textFolder, Daisy3LinkPath(link));
      // Links back to the navigation file are left out, whatever the ASCII letter case they are
      // written in.
      if (!path || AsciiLowerCase(*path) == AsciiLowerCase(files.navigationPath)) continue;
      // Only the key is in lower case: the list keeps the path as its first link gave it.
      if (seen.insert(AsciiLowerCase(*path)).second) contents.push_back(*path);
    }
  }
  return contents;
}
