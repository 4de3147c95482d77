#include "book/section_tree.h"

#include <cstring>

#include "book/book_files.h"
#include "book/book_text_file.h"
#include "book/markup_scanner.h"

namespace {

// The text after the last ">" before the first "</A>"; empty when either is missing.
void HeadingTitle(const char* line, char* title) {
  title[0] = '\0';
  const char* anchorEnd = FindInLine(line, "</A>");
  if (!anchorEnd) return;
  const char* textStart = nullptr;
  for (const char* c = line; c < anchorEnd; ++c) {
    if (*c == '>') textStart = c + 1;
  }
  if (!textStart) return;
  std::size_t length = static_cast<std::size_t>(anchorEnd - textStart);
  std::memcpy(title, textStart, length);
  title[length] = '\0';
}

// A level that cannot be read (no end tag on the line, or no digit after it) is
// taken from the previous heading, 1 for the first.
std::int16_t HeadingLevel(const char* line, std::int16_t previousLevel) {
  const char* endTag = FindInLine(line, "</H");
  if (endTag && endTag[3] >= '1' && endTag[3] <= '9') return static_cast<std::int16_t>(endTag[3] - '0');
  return previousLevel > 0 ? previousLevel : 1;
}

int CountHeadingLines(BookTextFile& ncc, char* line) {
  int count = 0;
  while (ncc.ReadLine(line) && !FindInLine(line, "</BODY>")) {
    if (FindInLine(line, "<H")) ++count;
  }
  return count;
}

}  // namespace

int BuildSectionTree(BookVolume* volume, LoadProgressSink* window) {
  if (!volume || !volume->root) return 0;
  BookTextFile ncc(volume->nccPath);
  if (!ncc.IsOpen() || !RewindAndSeekLine(ncc, "<BODY>")) return 0;

  char line[kTextCapacity];
  char title[kTextCapacity];
  const std::uint32_t headingLines = static_cast<std::uint32_t>(CountHeadingLines(ncc, line)) & 0xFFFF;
  RewindAndSeekLine(ncc, "<BODY>");

  // SMIL links belong to the volume's own folder, which is the book folder for a single book.
  const std::string smilFolder = FolderOf(volume->nccPath);
  SectionNode* current = volume->root;
  std::int16_t previousLevel = 0;
  std::uint32_t nextId = 1;
  std::uint32_t created = 0;

  while (ncc.ReadLine(line) && !FindInLine(line, "</BODY>")) {
    std::int16_t kind = FindInLine(line, "CLASS=\"TITLE\"") ? SectionKindTitle : SectionKindHeading;
    const char* link = TagAttribute(line, "<H", "<A HREF");
    const char* hash = std::strchr(link, '#');
    if (!hash) continue;
    std::string smilPath =
        JoinBookLink(smilFolder, std::string_view(link, static_cast<std::size_t>(hash - link)));
    HeadingTitle(line, title);
    std::int16_t level = HeadingLevel(line, previousLevel);

    auto* node = new SectionNode(nextId, level, kind, title, smilPath);
    auto newLevel = static_cast<std::uint16_t>(level);
    auto oldLevel = static_cast<std::uint16_t>(previousLevel);
    if (newLevel == oldLevel) {
      current->InsertAfter(node);
    } else if (newLevel > oldLevel) {
      current->AddChild(node);
    } else {
      // Climbing stops at a child of the root, so the new node always stays in the tree.
      for (std::uint16_t steps = oldLevel - newLevel; steps > 0; --steps) {
        if (!current->parent || !current->parent->parent) break;
        current = current->parent;
      }
      current->InsertAfter(node);
    }
    ++nextId;
    previousLevel = level;
    current = node;

    if (window) {
      ++created;
      window->OnLoadProgress(0, (headingLines << 16) | (created & 0xFFFF));
    }
  }
  return 1;
}
