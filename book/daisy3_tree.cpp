#include "book/daisy3_tree.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "book/ascii_text.h"
#include "book/book_bytes.h"
#include "book/book_files.h"
#include "book/daisy3_ncx.h"
#include "book/daisy3_smil.h"
#include "book/daisy3_text.h"
#include "logging/log.h"

namespace {

constexpr std::int16_t kDeepestLevel = 6;
// The least value there is, so the title node sorts first. It also differs from -1, which marks a
// point without a play order, so the title does not switch off the sort in ReadingOrder.
constexpr std::int64_t kBeforeAll = std::numeric_limits<std::int64_t>::min();

std::string LowerCased(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

// The spine's files by path, letter case aside, as links from two files may differ in it.
class SpineIndex {
 public:
  explicit SpineIndex(const SmilSpine& spine) {
    // Of two paths that differ only in letter case the first keeps its index, as try_emplace
    // leaves an existing entry alone.
    for (std::size_t i = 0; i < spine.files.size(); ++i) index.try_emplace(LowerCased(spine.files[i]), i);
  }
  std::optional<std::size_t> Find(const std::string& path) const {
    auto found = index.find(LowerCased(path));
    if (found == index.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::unordered_map<std::string, std::size_t> index;
};

// Where the navigation file's links lead.
struct NcxLinks {
  std::string bookFolder;
  std::string fromNcx;  // the navigation file's folder inside bookFolder
  std::size_t refused = 0;

  // The full path and the fragment; none when the link is refused.
  std::optional<std::string> PathOf(std::string_view href, std::string* fragment) {
    // The fragment is filled in even when the link is refused, so a caller must look at the path
    // first.
    std::optional<std::string> path = ConfineBookLink(bookFolder, Daisy3LinkPath(href, fragment), fromNcx);
    if (!path) ++refused;
    return path;
  }
};

// A heading before its node exists. The title is a view into the parsed NCX or the volume's title,
// which must outlive it. smilRef may name a file while begin is empty: the link was accepted, but
// its file is not in the spine.
struct Heading {
  std::int16_t level;
  std::int16_t kind;
  std::string_view title;
  std::int64_t playOrder;           // kBeforeAll for the title node
  std::optional<SpinePoint> begin;  // none: no file of the spine
  std::string smilRef;
};

// The spine an NCX read alone implies: its links' SMIL files in the order first met.
std::shared_ptr<const SmilSpine> SpineOfLinks(const Daisy3Ncx& ncx, NcxLinks& links) {
  auto spine = std::make_shared<SmilSpine>();
  spine->bookFolder = links.bookFolder;
  std::vector<std::string> seen;
  // Calls ConfineBookLink directly: pointOf resolves the same links again later, and going through
  // PathOf here would count each refused one twice.
  auto add = [&](const std::string& src) {
    std::string fragment;
    std::optional<std::string> path =
        ConfineBookLink(links.bookFolder, Daisy3LinkPath(src, &fragment), links.fromNcx);
    if (!path || std::find(seen.begin(), seen.end(), LowerCased(*path)) != seen.end()) return;
    seen.push_back(LowerCased(*path));
    spine->files.push_back(std::move(*path));
  };
  for (const Daisy3NavPoint& point : ncx.navPoints) add(point.src);
  for (const Daisy3Page& page : ncx.pages) add(page.src);
  return spine;
}

// Whether a clip of the spine's first file plays the same stretch of the same audio file:
// most producers open their first SMIL file with the spoken title, which would otherwise be
// heard twice (and counted twice in the book's time).
bool FirstFileSpeaks(const std::shared_ptr<const SmilSpine>& spine, const LeadClip& audio) {
  if (spine->files.empty()) return false;
  const SmilRange firstFile{spine, std::nullopt, std::nullopt, SpinePoint{0, {}}, SpinePoint{1, {}}};
  ClipList clips;
  ReadRangeClips(firstFile, clips);
  for (const AudioClip* clip = clips.head; clip != nullptr; clip = clip->next) {
    if (!EqualsIgnoringAsciiCase(clip->src, audio.src)) continue;
    const bool same = clip->clipBegin == audio.clipBegin && clip->clipEnd == audio.clipEnd;
    if (same || std::max(clip->clipBegin, audio.clipBegin) < std::min(clip->clipEnd, audio.clipEnd))
      return true;
  }
  return false;
}

// Heading indexes in play order; document order when a point has no play order.
std::vector<std::size_t> ReadingOrder(const std::vector<Heading>& headings) {
  std::vector<std::size_t> order(headings.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // A single point without a play order sets the whole sort aside. Equal play orders keep document
  // order. A title followed by points 5 and 3 gives the indexes 0, 2, 1.
  const bool ordered = std::all_of(headings.begin(), headings.end(),
                                   [](const Heading& heading) { return heading.playOrder != -1; });
  if (ordered) {
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return headings[a].playOrder < headings[b].playOrder;
    });
  }
  return order;
}

// The title's audio: its spoken label, and the clip it plays first where no SMIL clip speaks it.
struct TitleAudio {
  std::optional<LeadClip> label;
  bool played = false;
};

std::shared_ptr<const SmilRange> RangeOf(const Heading& heading, const std::optional<SpinePoint>& next,
                                         const std::shared_ptr<const SmilSpine>& spine,
                                         const TitleAudio* title) {
  auto range = std::make_shared<SmilRange>();
  range->spine = spine;
  if (title) {
    range->label = title->label;
    if (title->played) range->lead = title->label;
  }
  const std::size_t past = spine->files.size();
  range->begin = heading.begin.value_or(SpinePoint{past, {}});
  range->end = next.value_or(SpinePoint{past, {}});
  // A next heading earlier in the spine than this one: this one reads its own file out.
  if (range->end.file < range->begin.file) range->end = {range->begin.file + 1, {}};
  return range;
}

// Hangs the nodes under the root by level; levels never skip on the way down, since
// they come from the nesting.
void PlaceNodes(SectionNode* root, std::vector<SectionNode*>& nodes, LoadProgressSink* window) {
  // lastAt[n] is the open node of level n, with the root in slot 0, so a node's level must lie
  // between 1 and 6.
  SectionNode* lastAt[kDeepestLevel + 1] = {root};
  std::uint32_t created = 0;
  const auto total = static_cast<std::uint32_t>(nodes.size());
  for (SectionNode* node : nodes) {
    const std::int16_t level = node->level;
    SectionNode* parent = lastAt[level - 1] ? lastAt[level - 1] : root;
    parent->AddChild(node);
    lastAt[level] = node;
    // Closes the deeper levels. Without this, levels 1, 2, 1, 3 would hang the 3 under the first
    // branch's 2; with it, the 3 finds no open parent and goes under the root.
    for (std::int16_t deeper = level + 1; deeper <= kDeepestLevel; ++deeper) lastAt[deeper] = nullptr;
    // The total sits in the high 16 bits and the count so far in the low ones: node 3 of 20 sends
    // 0x00140003.
    if (window) window->OnLoadProgress(0, ((total & 0xFFFF) << 16) | (++created & 0xFFFF));
  }
}

// The last heading in reading order that begins before the page.
std::uint32_t SectionOfPage(const std::vector<Heading>& headings, const std::vector<std::size_t>& order,
                            std::size_t pageFile, std::int64_t pagePlayOrder) {
  // 0 stands for no section. The walk is in reading order and a later match replaces an earlier
  // one, but the id returned is the document index plus 1, the same as the node's.
  std::uint32_t section = 0;
  std::optional<std::size_t> sectionFile;
  for (std::size_t index : order) {
    const Heading& heading = headings[index];
    if (!heading.begin || heading.begin->file > pageFile) continue;
    // Play orders are compared only when both sides have one. With headings at 10, 20 and 30 in
    // the page's file, a page at 25 goes to the heading at 20.
    const bool bothOrdered = heading.playOrder != -1 && pagePlayOrder != -1;
    bool before;
    if (heading.begin->file < pageFile || heading.playOrder == kBeforeAll) {
      before = !bothOrdered || heading.playOrder <= pagePlayOrder;
    } else {
      // In the page's own file only the play order tells; without it the first heading there.
      before = bothOrdered ? heading.playOrder <= pagePlayOrder : (!sectionFile || *sectionFile < pageFile);
    }
    if (!before) continue;
    section = static_cast<std::uint32_t>(index + 1);
    sectionFile = heading.begin->file;
  }
  return section;
}

}  // namespace

int BuildDaisy3Tree(BookVolume* volume, LoadProgressSink* window) {
  if (!volume || !volume->root) return 0;
  std::optional<std::string> bytes = std::exchange(volume->nccBytes, std::nullopt);
  if (!bytes) bytes = ReadBookText(volume->navigationPath);
  if (!bytes) return 0;
  const Daisy3Ncx ncx = ReadDaisy3Ncx(*bytes);

  NcxLinks links;
  links.bookFolder = volume->bookFolder.empty() ? FolderOf(volume->nccPath) : volume->bookFolder;
  links.fromNcx = FolderInside(links.bookFolder, volume->navigationPath);
  if (!volume->spine || volume->spine->files.empty()) volume->spine = SpineOfLinks(ncx, links);
  const std::shared_ptr<const SmilSpine> spine = volume->spine;
  const SpineIndex spineIndex(*spine);

  auto pointOf = [&](const std::string& src, std::string* smilRef) -> std::optional<SpinePoint> {
    std::string fragment;
    std::optional<std::string> path = links.PathOf(src, &fragment);
    if (!path) return std::nullopt;
    *smilRef = *path;
    std::optional<std::size_t> file = spineIndex.Find(*path);
    if (!file) return std::nullopt;
    return SpinePoint{*file, std::move(fragment)};
  };

  std::vector<Heading> headings;
  headings.reserve(ncx.navPoints.size() + 1);
  TitleAudio titleAudio;
  const bool hasTitle = !ncx.docTitle.empty() || ncx.titleAudio;
  if (hasTitle) {
    const std::string_view title = ncx.docTitle.empty() ? std::string_view(volume->title) : ncx.docTitle;
    headings.push_back({1, SectionKindTitle, title, kBeforeAll, std::nullopt, {}});
    if (!spine->files.empty()) {
      headings.back().begin = SpinePoint{0, {}};
      headings.back().smilRef = spine->files[0];
    }
    if (ncx.titleAudio) {
      std::string fragment;
      if (std::optional<std::string> path = links.PathOf(ncx.titleAudio->src, &fragment)) {
        titleAudio.label = LeadClip{path->substr(links.bookFolder.size()), ncx.titleAudio->clipBegin,
                                    ncx.titleAudio->clipEnd};
        titleAudio.played = !FirstFileSpeaks(spine, *titleAudio.label);
      }
    }
  }
  for (const Daisy3NavPoint& point : ncx.navPoints) {
    Heading heading{static_cast<std::int16_t>(std::min<std::size_t>(point.depth, kDeepestLevel)),
                    SectionKindHeading,
                    point.label,
                    point.playOrder,
                    std::nullopt,
                    {}};
    heading.begin = pointOf(point.src, &heading.smilRef);
    headings.push_back(std::move(heading));
  }

  const std::vector<std::size_t> order = ReadingOrder(headings);
  std::vector<SectionNode*> nodes(headings.size());
  for (std::size_t r = 0; r < order.size(); ++r) {
    const Heading& heading = headings[order[r]];
    std::optional<SpinePoint> next;
    for (std::size_t later = r + 1; later < order.size() && !next; ++later)
      next = headings[order[later]].begin;
    auto* node = new SectionNode(static_cast<std::uint32_t>(order[r] + 1), heading.level, heading.kind,
                                 heading.title, heading.smilRef);
    node->range = RangeOf(heading, next, spine, heading.kind == SectionKindTitle ? &titleAudio : nullptr);
    nodes[order[r]] = node;
  }
  PlaceNodes(volume->root, nodes, window);

  volume->navLists = ncx.navLists;
  volume->pages.reserve(ncx.pages.size());
  for (const Daisy3Page& page : ncx.pages) {
    PageTarget target{page.kind, page.label, {}, {}, 0};
    std::optional<SpinePoint> point = pointOf(page.src, &target.smilRef);
    if (point) {
      target.fragment = point->fragment;
      target.sectionId = SectionOfPage(headings, order, point->file, page.playOrder);
    }
    volume->pages.push_back(std::move(target));
  }
  if (links.refused > 0) {
    LogWarning(LogArea::Book, std::to_string(links.refused) + " links of " + volume->navigationPath +
                                  " name no file inside the book's folder; what they lead to has no sound");
  }
  return 1;
}
