#include "book/clip_reader.h"

#include <string>

#include "book/book_text_file.h"
#include "book/clip_time.h"
#include "book/markup_scanner.h"

namespace {

// Clip indexes and counts are 16-bit.
constexpr std::uint16_t kMaxClips = 0xFFFF;

}  // namespace

std::uint16_t LoadSectionClips(SectionNode* node) {
  if (!node || !node->clips) return 0;
  ClipList& clips = *node->clips;
  if (clips.count > 0) return clips.count;
  if (node->smilRef.empty()) return 0;
  BookTextFile smil(node->smilRef);
  if (!smil.IsOpen() || !RewindAndSeekLine(smil, "<SEQ>")) return 0;

  char line[kTextCapacity];
  while (clips.count < kMaxClips && smil.ReadLine(line)) {
    if (FindInLine(line, "</SEQ>")) {
      if (!SeekLine(smil, "<SEQ>")) break;
      continue;
    }
    std::string src = TagAttribute(line, "<AUDIO", "SRC");
    double begin = ClipTime(TagAttribute(line, "<AUDIO", "CLIP-BEGIN"));
    double end = ClipTime(TagAttribute(line, "<AUDIO", "CLIP-END"));
    clips.Append(ClipKindAudio, src.c_str(), begin, end);
  }
  return clips.count;
}
