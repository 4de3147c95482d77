/*
 * Turns a SMIL file's audio start tags, in document order, into clips with decoded sources and
 * parsed times, up to a fixed limit.
 */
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

}  // namespace

std::vector<TolerantClip> ReadTolerantClips(std::string_view smil, bool* cut) {
  std::vector<TolerantClip> clips;
  MarkupTokenizer tokenizer(smil);
  MarkupToken token;
  if (cut) *cut = false;
  while (tokenizer.Next(&token)) {
    if (token.kind != MarkupTokenKind::StartTag || !token.NameIs("audio")) continue;
    // Tested before adding, so a file with exactly the limit is not reported as cut.
    if (clips.size() == kMaxTolerantClips) {
      if (cut) *cut = true;
      break;
    }
    TolerantClip clip;
    // An audio element without src still makes a clip, with an empty source.
    clip.src = DecodeXmlReferences(token.Attribute("src").value_or(std::string_view()));
    clip.clipBegin = TimeAttribute(token, "clip-begin", "clipbegin");
    clip.clipEnd = TimeAttribute(token, "clip-end", "clipend");
    clips.push_back(std::move(clip));
  }
  return clips;
}
