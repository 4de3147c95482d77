/*
 * Adds up how long a SMIL file's clips play and reads the times it declares. ReadSmilTime goes
 * over the same bytes twice, once for the clips and once for the metas and the main seq, and uses
 * -1 for a time that is absent or unreadable, so that a declared 0 stays distinct.
 */
#include "book/smil_time.h"

#include <algorithm>
#include <optional>

#include "book/book_model.h"
#include "book/clip_reader.h"
#include "book/clip_time.h"
#include "book/markup_tokenizer.h"

namespace {

// Looks at the digits alone: "0:00:00.000" and "0s" are zero, while "0:01" is not, nor is a value
// without a digit.
bool WrittenAsZero(std::string_view value) {
  bool digit = false;
  for (char c : value) {
    if (c < '0' || c > '9') continue;
    if (c != '0') return false;
    digit = true;
  }
  return digit;
}

// An empty optional means no such meta was met; one holding -1 was met but unreadable, and still
// keeps a later meta of that name from being taken.
struct DeclaredTimes {
  std::optional<double> totalElapsed;
  std::optional<double> inThisSmil;
  double mainSeqDur = -1.0;
};

// The metas stand in the head, before the main seq: reading stops at that seq.
DeclaredTimes ReadDeclaredTimes(std::string_view smil) {
  DeclaredTimes times;
  MarkupTokenizer tokenizer(smil);
  MarkupToken token;
  while (tokenizer.Next(&token)) {
    if (token.kind != MarkupTokenKind::StartTag) continue;
    if (token.NameIs("seq")) {
      if (std::optional<std::string_view> dur = token.Attribute("dur")) times.mainSeqDur = DeclaredTime(*dur);
      break;
    }
    if (!token.NameIs("meta")) continue;
    const std::string_view name = token.Attribute("name").value_or(std::string_view());
    const std::optional<std::string_view> content = token.Attribute("content");
    if (!content) continue;
    // The first of each stands, as the line reader takes the first line of a name.
    if (EqualsIgnoringAsciiCase(name, "ncc:totalelapsedtime") && !times.totalElapsed) {
      times.totalElapsed = DeclaredTime(*content);
    } else if (EqualsIgnoringAsciiCase(name, "ncc:timeinthissmil") && !times.inThisSmil) {
      times.inThisSmil = DeclaredTime(*content);
    }
  }
  return times;
}

}  // namespace

double DeclaredTime(std::string_view value) {
  const double seconds = ParseClipTime(value);
  if (seconds > 0.0) return seconds;
  return WrittenAsZero(value) ? 0.0 : -1.0;
}

double ClipLength(const AudioClip& clip) {
  if (clip.src[0] == '\0' && clip.kind != ClipKindText) return 0.0;
  // A clip without an end has clipEnd 0, so one beginning at 12.5 would give -12.5; the floor
  // makes it 0.
  return std::max(clip.clipEnd - clip.clipBegin, 0.0);
}

void AddClipLengths(const ClipList& clips, SmilTime* time) {
  for (const AudioClip* clip = clips.head; clip; clip = clip->next) {
    if (clip->src[0] != '\0' && clip->clipEnd == 0.0) ++time->openEnded;
    time->duration += ClipLength(*clip);
  }
}

SmilTime ReadSmilTime(std::string_view smil) {
  SmilTime time;
  ClipList clips;
  // Which reading stood is the inspector's concern.
  (void)ReadSmilClips(smil, clips);
  AddClipLengths(clips, &time);
  const DeclaredTimes declared = ReadDeclaredTimes(smil);
  time.totalElapsed = declared.totalElapsed.value_or(-1.0);
  // An absent or unreadable meta gives way to the seq: with -1 from the meta and dur="12.3s",
  // declared is 12.3. A meta of 0 stands.
  time.declared = declared.inThisSmil.value_or(-1.0) >= 0.0 ? *declared.inThisSmil : declared.mainSeqDur;
  return time;
}
