#include "book/tolerant_smil.h"

#include <optional>

#include "book/character_references.h"
#include "book/clip_time.h"
#include "book/markup_tokenizer.h"

namespace {

// The second spelling is tried only when the first is absent, not when its value is unreadable.
double TimeAttribute(const MarkupToken& audio, std::string_view hyphenated, std::string_view camelCase) {
  std::optional<std::string_view> value = audio.Attribute(hyphenated);
  if (!value) value = audio.Attribute(camelCase);
  return value ? ParseClipTime(*value) : 0.0;
}

// Which text each audio element belongs to. A par's text may follow its audio, so the
// clips name an owner (a par, or a text outside any par) and take the owner's last text
// once the file is read: one pass, whatever the nesting.
class TextOwners {
 public:
  void OpenPar() {
    open.push_back(NewOwner());
    loose = kNone;
  }
  void ClosePar() {
    if (!open.empty()) open.pop_back();
  }
  void Text(std::string_view src) {
    if (open.empty()) loose = NewOwner();
    texts[open.empty() ? loose : open.back()] = src;
  }
  void Audio() { owners.push_back(open.empty() ? loose : open.back()); }

  void Give(std::vector<TolerantClip>& clips) const {
    std::size_t decodedOwner = kNone;
    std::string decoded;
    for (std::size_t i = 0; i < clips.size(); ++i) {
      if (owners[i] == kNone) continue;
      // The clips of one par follow one another: each text is decoded once.
      if (owners[i] != decodedOwner) {
        decodedOwner = owners[i];
        decoded = DecodeXmlReferences(texts[decodedOwner]);
      }
      clips[i].text = decoded;
    }
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::size_t NewOwner() {
    texts.emplace_back();
    return texts.size() - 1;
  }

  std::vector<std::string_view> texts;  // each owner's last text, as written
  std::vector<std::size_t> open;        // the pars open, innermost last
  std::size_t loose = kNone;            // the owner of audio outside any par
  std::vector<std::size_t> owners;      // each clip's
};

}  // namespace

std::vector<TolerantClip> ReadTolerantClips(std::string_view smil, bool* cut) {
  std::vector<TolerantClip> clips;
  TextOwners owners;
  MarkupTokenizer tokenizer(smil);
  MarkupToken token;
  if (cut) *cut = false;
  while (tokenizer.Next(&token)) {
    if (token.kind == MarkupTokenKind::EndTag) {
      if (token.NameIs("par")) owners.ClosePar();
      continue;
    }
    if (token.kind != MarkupTokenKind::StartTag) continue;
    if (token.NameIs("par")) {
      owners.OpenPar();
      if (token.selfClosing) owners.ClosePar();
      continue;
    }
    if (token.NameIs("text")) {
      owners.Text(token.Attribute("src").value_or(std::string_view()));
      continue;
    }
    if (!token.NameIs("audio")) continue;
    if (clips.size() == kMaxTolerantClips) {
      if (cut) *cut = true;
      break;
    }
    TolerantClip clip;
    clip.src = DecodeXmlReferences(token.Attribute("src").value_or(std::string_view()));
    clip.clipBegin = TimeAttribute(token, "clip-begin", "clipbegin");
    clip.clipEnd = TimeAttribute(token, "clip-end", "clipend");
    clips.push_back(std::move(clip));
    owners.Audio();
  }
  owners.Give(clips);
  return clips;
}

std::vector<std::string> ReadTextLinks(std::string_view smil) {
  std::vector<std::string> links;
  MarkupTokenizer tokenizer(smil);
  MarkupToken token;
  while (tokenizer.Next(&token)) {
    if (token.kind == MarkupTokenKind::StartTag && token.NameIs("text"))
      links.push_back(DecodeXmlReferences(token.Attribute("src").value_or(std::string_view())));
  }
  return links;
}
