#include "book/section_tree.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book/book_bytes.h"
#include "book/book_files.h"
#include "book/book_text_lines.h"
#include "book/daisy3_tree.h"
#include "book/markup_scanner.h"
#include "book/ncc_pages.h"
#include "book/tolerant_ncc.h"
#include "logging/log.h"

namespace {

// The text after the last ">" before the first "</A>", as a view into line; empty when
// either is missing.
std::string_view HeadingTitle(const char* line) {
  const char* anchorEnd = FindInLine(line, "</A>");
  if (!anchorEnd) return {};
  const char* textStart = nullptr;
  for (const char* c = line; c < anchorEnd; ++c) {
    if (*c == '>') textStart = c + 1;
  }
  if (!textStart) return {};
  return std::string_view(textStart, static_cast<std::size_t>(anchorEnd - textStart));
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

// One heading that becomes a node, from either reading. Its texts point into the NCC's
// bytes or into the tolerant reading's headings; the node copies them.
struct HeadingRecord {
  std::int16_t level;
  std::int16_t kind;
  std::string_view title;
  std::string_view smilLink;  // the link up to its first "#"
};

// The link part that names the SMIL file.
std::string_view SmilLink(std::string_view link) {
  return link.substr(0, link.find('#'));
}

// Whether two links name the same SMIL file once joined to one folder.
bool SameSmilLink(std::string_view a, std::string_view b) {
  auto slashed = [](char c) { return c == '\\' ? '/' : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return slashed(x) == slashed(y); });
}

// The line reader's headings, in NCC order; the reader is positioned after the body
// start. At most `lines` headings, the number of lines that hold "<H".
std::vector<HeadingRecord> LineHeadings(BookTextLines& ncc, std::string_view bytes, std::uint32_t lines) {
  std::vector<HeadingRecord> headings;
  headings.reserve(lines);
  char line[kTextCapacity];
  // A text found in the line stands in the bytes too, so the record can point there.
  auto inBytes = [&](std::string_view part) {
    if (part.empty()) return std::string_view();
    return bytes.substr(ncc.LineStart() + static_cast<std::size_t>(part.data() - line), part.size());
  };
  std::int16_t previousLevel = 0;
  while (ncc.ReadLine(line) && !FindInLine(line, "</BODY>")) {
    std::int16_t kind = FindInLine(line, "CLASS=\"TITLE\"") ? SectionKindTitle : SectionKindHeading;
    std::string_view link = TagAttribute(line, "<H", "<A HREF");
    if (link.find('#') == std::string_view::npos) continue;
    std::int16_t level = HeadingLevel(line, previousLevel);
    headings.push_back({level, kind, inBytes(HeadingTitle(line)), inBytes(SmilLink(link))});
    previousLevel = level;
  }
  return headings;
}

// What the tolerant reading found, told from its links alone: how many headings, and
// whether the line reader made a node for each (the tolerant SMIL links, in order, are
// among the line reader's).
struct TolerantCheck {
  std::size_t headings = 0;
  bool lineReadEvery = true;
  // The line reader's id for each tolerant heading while it made a node for each.
  std::vector<std::uint32_t> lineIds;
  // The tolerant titles of the line reader's headings it found no title for (a heading
  // whose text goes on past its line, or a line of more than 511 bytes), by line id.
  std::vector<std::pair<std::uint32_t, std::string>> missingTitles;
};

bool IsBlankTitle(std::string_view title) {
  return title.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

TolerantCheck CheckTolerantHeadings(std::string_view ncc, const std::vector<HeadingRecord>& line) {
  TolerantCheck check;
  std::size_t next = 0;
  ForEachTolerantHeading(ncc, [&](const TolerantHeading& heading) {
    ++check.headings;
    const std::string_view link = SmilLink(heading.link);
    while (next < line.size() && !SameSmilLink(line[next].smilLink, link)) ++next;
    if (next < line.size()) {
      if (IsBlankTitle(line[next].title) && !IsBlankTitle(heading.title))
        check.missingTitles.emplace_back(static_cast<std::uint32_t>(next + 1), heading.title);
      check.lineIds.push_back(static_cast<std::uint32_t>(++next));
    } else {
      check.lineReadEvery = false;
    }
  });
  return check;
}

// Gives the line reader's headings the titles it could not read; the records then point
// into the check's texts.
void FillMissingTitles(std::vector<HeadingRecord>& line, const TolerantCheck& check,
                       const std::string& nccPath) {
  if (check.missingTitles.empty()) return;
  for (const auto& [id, title] : check.missingTitles) line[id - 1].title = title;
  LogWarning(LogArea::Book, "the line reader misses the titles of " +
                                std::to_string(check.missingTitles.size()) + " headings of " + nccPath +
                                "; they are read tolerantly");
}

// One warning for the titles the nodes keep only in part.
void TellCutTitles(const std::vector<HeadingRecord>& headings, const std::string& nccPath) {
  const auto cut = std::count_if(headings.begin(), headings.end(), [](const HeadingRecord& heading) {
    return heading.title.size() > kMaxBookTextBytes;
  });
  if (cut == 0) return;
  LogWarning(LogArea::Book, std::to_string(cut) + " heading titles of " + nccPath + " are longer than " +
                                std::to_string(kMaxBookTextBytes) + " bytes; they are cut there");
}

std::vector<HeadingRecord> TolerantRecords(const std::vector<TolerantHeading>& tolerant) {
  std::vector<HeadingRecord> headings;
  headings.reserve(tolerant.size());
  for (const TolerantHeading& heading : tolerant) {
    headings.push_back({heading.level, heading.kind, heading.title, SmilLink(heading.link)});
  }
  return headings;
}

// Where a volume's SMIL links lead: they are written from the NCC's folder and may not
// leave the book's (the library's, for a library's volume).
struct SmilPlaces {
  explicit SmilPlaces(const BookVolume& volume)
      : nccPath(volume.nccPath), bookFolder(volume.bookFolder), fromNcc(FolderOf(volume.nccPath)) {
    if (bookFolder.empty() || !fromNcc.starts_with(bookFolder)) bookFolder = fromNcc;
    fromNcc.erase(0, bookFolder.size());
  }
  ~SmilPlaces() {
    if (refused > 0) {
      LogWarning(LogArea::Book, std::to_string(refused) + " SMIL links of " + nccPath +
                                    " name no file inside the book's folder, the first " + firstRefused +
                                    "; their headings have no sound");
    }
    if (refusedPages > 0) {
      LogWarning(LogArea::Book, std::to_string(refusedPages) + " page links of " + nccPath +
                                    " name no file inside the book's folder; those pages cannot be reached");
    }
  }
  SmilPlaces(const SmilPlaces&) = delete;
  SmilPlaces& operator=(const SmilPlaces&) = delete;

  // The SMIL path; empty when the link is refused.
  std::string PathOf(std::string_view link) {
    std::optional<std::string> path = ConfineBookLink(bookFolder, link, fromNcc);
    if (path) return std::move(*path);
    if (refused++ == 0) firstRefused = link;
    return {};
  }

  std::string PagePathOf(std::string_view link) {
    std::optional<std::string> path = ConfineBookLink(bookFolder, link, fromNcc);
    if (path) return std::move(*path);
    ++refusedPages;
    return {};
  }

  const std::string& nccPath;
  std::string bookFolder;
  std::string fromNcc;  // the NCC's folder inside bookFolder
  std::size_t refused = 0;
  std::string firstRefused;
  std::size_t refusedPages = 0;
};

// Hangs the headings under the root by level, their SMIL links resolved by places.
// totalForProgress is the progress messages' high word.
void PlaceHeadings(SectionNode* root, const std::vector<HeadingRecord>& headings, SmilPlaces& places,
                   LoadProgressSink* window, std::uint32_t totalForProgress) {
  SectionNode* current = root;
  std::int16_t previousLevel = 0;
  std::uint32_t nextId = 1;
  std::uint32_t created = 0;
  for (const HeadingRecord& heading : headings) {
    auto* node =
        new SectionNode(nextId, heading.level, heading.kind, heading.title, places.PathOf(heading.smilLink));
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

// The volume's pages in the tree just built. lineIds, when the line reader's headings
// made it, turns a count of tolerant headings into the line reader's id.
void PlacePages(BookVolume& volume, std::string_view bytes, SmilPlaces& places,
                const std::vector<std::uint32_t>* lineIds) {
  std::vector<NccPage> found = ReadNccPages(bytes);
  if (found.empty()) return;
  const PageSections sections(*volume.root);
  volume.pages.reserve(found.size());
  for (NccPage& page : found) {
    std::size_t before = page.headingsBefore;
    if (lineIds) {
      const std::size_t matched = std::min(before, lineIds->size());
      before = matched == 0 ? 0 : (*lineIds)[matched - 1];
    }
    PageTarget target{page.kind, std::move(page.label), places.PagePathOf(SmilLink(page.link)),
                      page.link.substr(page.link.find('#') + 1), 0};
    if (!target.smilRef.empty())
      target.sectionId = sections.SectionOf(target.smilRef, static_cast<std::uint32_t>(before));
    volume.pages.push_back(std::move(target));
  }
}

std::size_t CountDescendants(const SectionNode& node) {
  std::size_t count = 0;
  for (const SectionNode* child = node.FirstChild(); child; child = child->NextSibling())
    count += 1 + CountDescendants(*child);
  return count;
}

}  // namespace

int BuildSectionTree(BookVolume* volume, LoadProgressSink* window) {
  return BuildSectionTree(volume, window, nullptr);
}

int BuildSectionTree(BookVolume* volume, LoadProgressSink* window, ReadingChoice* choice) {
  if (!volume || !volume->root) return 0;
  if (volume->format == "daisy3") {
    const int built = BuildDaisy3Tree(volume, window);
    if (choice) *choice = {BookReader::Tolerant, 0, CountDescendants(*volume->root)};
    return built;
  }
  std::optional<std::string> bytes = std::exchange(volume->nccBytes, std::nullopt);
  if (!bytes) bytes = ReadBookText(volume->nccPath);
  if (!bytes) return 0;

  SmilPlaces places(*volume);
  BookTextLines ncc(*bytes);
  std::vector<HeadingRecord> line;
  std::uint32_t headingLines = 0;
  bool hasBody = RewindAndSeekLine(ncc, "<BODY>") == 1;
  if (hasBody) {
    headingLines = CountHeadingLines(ncc);
    if (RewindAndSeekLine(ncc, "<BODY>") == 1) line = LineHeadings(ncc, *bytes, headingLines);
  }
  const TolerantCheck tolerant = CheckTolerantHeadings(*bytes, line);
  if (choice) {
    *choice = {tolerant.lineReadEvery ? BookReader::Line : BookReader::Tolerant, line.size(),
               tolerant.headings};
  }

  if (tolerant.lineReadEvery) {
    if (!hasBody) return 0;
    FillMissingTitles(line, tolerant, volume->nccPath);
    TellCutTitles(line, volume->nccPath);
    PlaceHeadings(volume->root, line, places, window, headingLines);
    PlacePages(*volume, *bytes, places, &tolerant.lineIds);
  } else {
    LogWarning(LogArea::Book,
               "the line reader misses headings of " + volume->nccPath + "; reading it tolerantly");
    // Only now are the tolerant reading's titles needed.
    const std::vector<TolerantHeading> headings = ReadTolerantHeadings(*bytes);
    const std::vector<HeadingRecord> records = TolerantRecords(headings);
    TellCutTitles(records, volume->nccPath);
    PlaceHeadings(volume->root, records, places, window, static_cast<std::uint32_t>(headings.size()));
    PlacePages(*volume, *bytes, places, nullptr);
  }
  return 1;
}
