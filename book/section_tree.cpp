#include "book/section_tree.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book/book_bytes.h"
#include "book/book_files.h"
#include "book/book_text_lines.h"
#include "book/markup_scanner.h"
#include "book/tolerant_ncc.h"
#include "logging/log.h"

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

std::uint32_t CountHeadingLines(BookTextLines& ncc) {
  char line[kTextCapacity];
  std::uint32_t count = 0;
  while (ncc.ReadLine(line) && !FindInLine(line, "</BODY>")) {
    if (FindInLine(line, "<H")) ++count;
  }
  return count;
}

// One heading that becomes a node, from either reading.
struct HeadingRecord {
  std::int16_t level;
  std::int16_t kind;
  std::string title;
  std::string smilPath;
};

// The line reader's headings, in NCC order; the file is positioned after its body start.
std::vector<HeadingRecord> LineHeadings(BookTextLines& ncc, const std::string& smilFolder) {
  std::vector<HeadingRecord> headings;
  char line[kTextCapacity];
  char title[kTextCapacity];
  std::int16_t previousLevel = 0;
  while (ncc.ReadLine(line) && !FindInLine(line, "</BODY>")) {
    std::int16_t kind = FindInLine(line, "CLASS=\"TITLE\"") ? SectionKindTitle : SectionKindHeading;
    std::string_view link = TagAttribute(line, "<H", "<A HREF");
    std::size_t hash = link.find('#');
    if (hash == std::string_view::npos) continue;
    std::string smilPath = JoinBookLink(smilFolder, link.substr(0, hash));
    HeadingTitle(line, title);
    std::int16_t level = HeadingLevel(line, previousLevel);
    headings.push_back({level, kind, title, std::move(smilPath)});
    previousLevel = level;
  }
  return headings;
}

std::vector<HeadingRecord> TolerantHeadingRecords(std::string_view ncc, const std::string& smilFolder) {
  std::vector<HeadingRecord> headings;
  for (TolerantHeading& heading : ReadTolerantHeadings(ncc)) {
    std::string_view link = heading.link;
    std::string smilPath = JoinBookLink(smilFolder, link.substr(0, link.find('#')));
    headings.push_back({heading.level, heading.kind, std::move(heading.title), std::move(smilPath)});
  }
  return headings;
}

// Whether the line reader made a node for every heading the tolerant reading found:
// the tolerant SMIL paths, in order, are among the line reader's.
bool LineReadEveryHeading(const std::vector<HeadingRecord>& line,
                          const std::vector<HeadingRecord>& tolerant) {
  std::size_t matched = 0;
  for (const HeadingRecord& heading : line) {
    if (matched < tolerant.size() && tolerant[matched].smilPath == heading.smilPath) ++matched;
  }
  return matched == tolerant.size();
}

// Hangs the headings under the root by level. totalForProgress is the progress messages'
// high word.
void PlaceHeadings(SectionNode* root, const std::vector<HeadingRecord>& headings, LoadProgressSink* window,
                   std::uint32_t totalForProgress) {
  SectionNode* current = root;
  std::int16_t previousLevel = 0;
  std::uint32_t nextId = 1;
  std::uint32_t created = 0;
  for (const HeadingRecord& heading : headings) {
    auto* node =
        new SectionNode(nextId, heading.level, heading.kind, heading.title.c_str(), heading.smilPath);
    auto newLevel = static_cast<std::uint16_t>(heading.level);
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
    previousLevel = heading.level;
    current = node;

    if (window) {
      ++created;
      window->OnLoadProgress(0, ((totalForProgress & 0xFFFF) << 16) | (created & 0xFFFF));
    }
  }
}

}  // namespace

int BuildSectionTree(BookVolume* volume, LoadProgressSink* window) {
  return BuildSectionTree(volume, window, nullptr);
}

int BuildSectionTree(BookVolume* volume, LoadProgressSink* window, ReadingChoice* choice) {
  if (!volume || !volume->root) return 0;
  std::optional<std::string> bytes = std::exchange(volume->nccBytes, std::nullopt);
  if (!bytes) bytes = ReadBookBytes(volume->nccPath);
  if (!bytes) return 0;

  // SMIL links belong to the volume's own folder, which is the book folder for a single book.
  const std::string smilFolder = FolderOf(volume->nccPath);
  BookTextLines ncc(*bytes);
  std::vector<HeadingRecord> line;
  std::uint32_t headingLines = 0;
  bool hasBody = RewindAndSeekLine(ncc, "<BODY>") == 1;
  if (hasBody) {
    headingLines = CountHeadingLines(ncc);
    if (RewindAndSeekLine(ncc, "<BODY>") == 1) line = LineHeadings(ncc, smilFolder);
  }
  std::vector<HeadingRecord> tolerant = TolerantHeadingRecords(*bytes, smilFolder);
  bool lineStands = LineReadEveryHeading(line, tolerant);
  if (choice) *choice = {lineStands ? BookReader::Line : BookReader::Tolerant, line.size(), tolerant.size()};

  if (lineStands) {
    if (!hasBody) return 0;
    PlaceHeadings(volume->root, line, window, headingLines);
  } else {
    LogWarning(LogArea::Book,
               "the line reader misses headings of " + volume->nccPath + "; reading it tolerantly");
    PlaceHeadings(volume->root, tolerant, window, static_cast<std::uint32_t>(tolerant.size()));
  }
  return 1;
}
