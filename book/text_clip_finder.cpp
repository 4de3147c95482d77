#include "book/text_clip_finder.h"

#include <unordered_map>

#include "book/ascii_text.h"
#include "book/book_bytes.h"
#include "book/book_files.h"
#include "book/clip_reader.h"
#include "book/daisy3_smil.h"
#include "book/daisy3_text.h"
#include "book/text_link.h"

namespace {

SectionNode* NextInDocumentOrder(SectionNode* node) {
  if (node->FirstChild()) return node->FirstChild();
  for (; node; node = node->Parent()) {
    if (node->NextSibling()) return node->NextSibling();
  }
  return nullptr;
}

// A clip of a list and how far out its id is among the candidates (0: the innermost).
struct ClipMatch {
  std::size_t rank;
  std::uint16_t clip;
};

class ClipMatcher {
 public:
  ClipMatcher(std::string_view file, const std::vector<std::string>& candidates)
      : contentFile(file), ids(candidates) {}

  // The list's first clip of the innermost id any of its clips names.
  std::optional<ClipMatch> BestOf(const ClipList& clips) {
    std::optional<ClipMatch> best;
    std::uint16_t index = 1;
    for (const AudioClip* clip = clips.head; clip; clip = clip->next, ++index) {
      const std::optional<std::size_t> rank = RankOf(clip->text);
      if (rank && (!best || *rank < best->rank)) best = ClipMatch{*rank, index};
      if (best && best->rank == 0) break;
      if (index == 0xFFFF) break;
    }
    return best;
  }

 private:
  std::optional<std::size_t> RankOf(const std::string& link) {
    if (link.empty()) return std::nullopt;
    // The clips of one par share its link: each is read once.
    if (link == lastLink) return lastRank;
    lastLink = link;
    lastRank = std::nullopt;
    std::string fragment;
    if (!EqualsIgnoringAsciiCase(Daisy3LinkPath(link, &fragment), contentFile)) return lastRank;
    for (std::size_t rank = 0; rank < ids.size(); ++rank) {
      if (ids[rank] == fragment) return lastRank = rank;
    }
    return lastRank;
  }

  std::string_view contentFile;
  const std::vector<std::string>& ids;
  std::string lastLink;
  std::optional<std::size_t> lastRank;
};

// The clips of headings not loaded, read for the walk: a DAISY 2.02 file's outcome is the
// same for every heading that names it, a DAISY 3 range's files come through the memo.
class UnloadedClips {
 public:
  UnloadedClips(const BookVolume& volume, ClipMatcher& clipMatcher)
      : textFolder(TextLinkFolder(volume)), matcher(clipMatcher) {}

  std::optional<ClipMatch> BestOf(const SectionNode& node) {
    if (node.range) {
      ClipList clips;
      ReadRangeClips(*node.range, clips, &memo);
      return matcher.BestOf(clips);
    }
    auto [kept, added] = files.try_emplace(node.smilRef);
    if (added) kept->second = ReadFile(node.smilRef);
    return kept->second;
  }

 private:
  std::optional<ClipMatch> ReadFile(const std::string& smilPath) {
    const std::optional<std::string> bytes = ReadBookText(smilPath);
    if (!bytes) return std::nullopt;
    ClipList clips;
    (void)ReadSmilClips(*bytes, clips,
                        FolderInside(textFolder, smilPath));  // which reading stood does not matter here
    return matcher.BestOf(clips);
  }

  std::string textFolder;
  ClipMatcher& matcher;
  SmilFileMemo memo;
  std::unordered_map<std::string, std::optional<ClipMatch>> files;
};

}  // namespace

std::optional<TextClipPlace> FindTextClip(const BookVolume& volume, SectionNode* from,
                                          std::string_view contentFile, const std::vector<std::string>& ids) {
  SectionNode* first = volume.root ? volume.root->FirstChild() : nullptr;
  SectionNode* start = from && from != volume.root ? from : first;
  if (!start || ids.empty()) return std::nullopt;
  ClipMatcher matcher(contentFile, ids);
  UnloadedClips unloaded(volume, matcher);
  bool wrapped = false;
  for (SectionNode* node = start; node;) {
    std::optional<ClipMatch> match;
    if (node->clips && node->clips->count > 0) {
      match = matcher.BestOf(*node->clips);
    } else if (node->range || !node->smilRef.empty()) {
      match = unloaded.BestOf(*node);
    }
    if (match) return TextClipPlace{node, match->clip};
    node = NextInDocumentOrder(node);
    if (!node && !wrapped) {
      node = first;
      wrapped = true;
    }
    // A from outside the volume's tree ends the walk at the tree's end.
    if (wrapped && node == start) break;
  }
  return std::nullopt;
}
