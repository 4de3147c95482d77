/*
 * Turns ids of SMIL elements into 1-based clip numbers in one pass over the markup.
 * ClipIndexesOfFragments feeds tokens to a FragmentResolver, which numbers audio elements as they
 * come and parks an id met before its audio until that audio's start tag arrives. ResolvePageClips
 * chooses the counting that suits the heading: its loaded text clips, its DAISY 3 range, or the
 * whole file.
 */
#include "book/smil_fragments.h"

#include <optional>
#include <unordered_map>
#include <utility>

#include "book/book_bytes.h"
#include "book/book_model.h"
#include "book/character_references.h"
#include "book/daisy3_smil.h"
#include "book/markup_tokenizer.h"
#include "book/section_text_link.h"
#include "book/tolerant_smil.h"

namespace {

// An open par: the clip it begins at once its first audio element is met, and the
// fragments waiting for that.
struct OpenPar {
  std::uint16_t firstClip = 0;
  // Slots, that is positions in the caller's list of fragments; emptied once firstClip is set.
  std::vector<std::size_t> waiting;
};

class FragmentResolver {
 public:
  // The keys of wanted are views, so fragments must outlive the resolver. A fragment given twice
  // is answered for both places: with "a", "b", "a" the key "a" holds slots 0 and 2.
  explicit FragmentResolver(const std::vector<std::string>& fragments)
      : clips(fragments.size(), 0), found(fragments.size(), false) {
    for (std::size_t i = 0; i < fragments.size(); ++i) wanted[fragments[i]].push_back(i);
  }

  // False once every fragment is answered.
  bool Take(const MarkupToken& token) {
    if (token.kind == MarkupTokenKind::EndTag && token.NameIs("par")) {
      ClosePar();
    } else if (token.kind == MarkupTokenKind::StartTag) {
      const bool par = token.NameIs("par");
      const bool audio = token.NameIs("audio");
      // The par is opened and the audio counted before the id is looked up, so that a par's own id
      // waits inside that par and an audio's own id gets that audio's number.
      if (par) pars.emplace_back();
      if (audio && !CountAudio()) return false;
      if (std::optional<std::string_view> id = token.Attribute("id")) Found(*id, audio);
      if (par && token.selfClosing) ClosePar();
    }
    return !wanted.empty() || !afterNext.empty() || HasWaitingPar();
  }

  std::vector<std::uint16_t> Clips() && { return std::move(clips); }
  std::vector<bool> Found() && { return std::move(found); }

 private:
  // False past the last clip a list can number: what waits then stays 0.
  bool CountAudio() {
    if (audioCount == kMaxTolerantClips) return false;
    ++audioCount;
    const auto clip = static_cast<std::uint16_t>(audioCount);
    for (std::size_t slot : afterNext) clips[slot] = clip;
    afterNext.clear();
    // The pars still without audio are the innermost ones.
    for (auto par = pars.rbegin(); par != pars.rend() && par->firstClip == 0; ++par) {
      // With an outer par already at clip 3 and a new inner one at 0, the next audio sets the
      // inner to 4, and the walk halts at the outer, which keeps 3.
      par->firstClip = clip;
      for (std::size_t slot : par->waiting) clips[slot] = clip;
      par->waiting.clear();
    }
    return true;
  }

  void Found(std::string_view id, bool audio) {
    std::string decoded;
    if (id.find('&') != std::string_view::npos) {
      decoded = DecodeXmlReferences(id);
      id = decoded;
    }
    auto match = wanted.find(id);
    if (match == wanted.end()) return;
    for (std::size_t slot : match->second) {
      found[slot] = true;
      if (!pars.empty()) {
        if (pars.back().firstClip != 0) {
          // An element that follows the par's audio still begins at the par's first clip.
          clips[slot] = pars.back().firstClip;
        } else {
          pars.back().waiting.push_back(slot);
        }
      } else if (audio) {
        // CountAudio has already counted this element, so the total is its own number.
        clips[slot] = static_cast<std::uint16_t>(audioCount);
      } else {
        afterNext.push_back(slot);
      }
    }
    // A later element of the same id then finds no entry, which makes the first one count, and an
    // empty wanted lets Take end the reading early.
    wanted.erase(match);
  }

  void ClosePar() {
    if (pars.empty()) return;
    // A par that closes without audio hands its fragments to the next audio element in the file,
    // wherever that stands.
    for (std::size_t slot : pars.back().waiting) afterNext.push_back(slot);
    pars.pop_back();
  }

  bool HasWaitingPar() const {
    for (const OpenPar& par : pars) {
      if (!par.waiting.empty()) return true;
    }
    return false;
  }

  std::vector<std::uint16_t> clips;
  std::vector<bool> found;
  // Fragments not yet met, by id; views into the caller's fragments.
  std::unordered_map<std::string_view, std::vector<std::size_t>> wanted;
  std::vector<std::size_t> afterNext;  // fragments answered by the next audio element
  std::vector<OpenPar> pars;
  std::size_t audioCount = 0;
};

}  // namespace

std::vector<std::uint16_t> ClipIndexesOfFragments(std::string_view smil,
                                                  const std::vector<std::string>& fragments,
                                                  std::vector<bool>* found) {
  FragmentResolver resolver(fragments);
  MarkupTokenizer tokenizer(smil);
  MarkupToken token;
  while (tokenizer.Next(&token) && resolver.Take(token)) {
  }
  // Each of the two calls moves out its own vector and leaves the other whole.
  if (found) *found = std::move(resolver).Found();
  return std::move(resolver).Clips();
}

std::vector<std::uint16_t> ResolveFragmentClips(const std::string& smilPath,
                                                const std::vector<std::string>& fragments) {
  std::optional<std::string> bytes = ReadBookText(smilPath);
  if (!bytes) return {};
  return ClipIndexesOfFragments(*bytes, fragments);
}

namespace {

std::string_view FragmentOf(std::string_view link) {
  const std::size_t hash = link.find('#');
  return hash == std::string_view::npos ? std::string_view() : link.substr(hash + 1);
}

std::vector<std::uint16_t> TextClipsOfFragments(const ClipList& clips, const std::string& smilPath,
                                                const std::vector<std::string>& fragments) {
  std::vector<std::uint16_t> result(fragments.size(), 0);
  const std::optional<std::string> bytes = ReadBookText(smilPath);
  // One 0 per fragment here, where ResolveFragmentClips gives an empty list for an unreadable
  // file.
  if (!bytes) return result;
  for (std::size_t k = 0; k < fragments.size(); ++k) {
    const std::optional<std::string> written = FirstTextLinkFrom(*bytes, fragments[k]);
    const std::string_view element = written ? FragmentOf(*written) : std::string_view();
    // An empty element would otherwise match the first clip whose link has no fragment.
    if (element.empty()) continue;
    std::uint16_t index = 0;
    for (const AudioClip* clip = clips.head; clip != nullptr; clip = clip->next) {
      ++index;
      if (FragmentOf(clip->text) == element) {
        result[k] = index;
        break;
      }
    }
  }
  return result;
}

}  // namespace

std::vector<std::uint16_t> ResolvePageClips(const SectionNode& section, const std::string& smilPath,
                                            const std::vector<std::string>& fragments) {
  // Tested before the range, so loaded text clips win for either format; the first clip's kind
  // stands for the whole list.
  if (section.clips != nullptr && section.clips->head != nullptr && section.clips->head->kind == ClipKindText)
    return TextClipsOfFragments(*section.clips, smilPath, fragments);
  if (section.range) return RangeFragmentClips(*section.range, smilPath, fragments);
  return ResolveFragmentClips(smilPath, fragments);
}
