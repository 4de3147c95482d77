#include "book/clip_reader.h"

#include <optional>
#include <string>
#include <vector>

#include "book/book_bytes.h"
#include "book/book_text_lines.h"
#include "book/clip_time.h"
#include "book/daisy3_smil.h"
#include "book/markup_scanner.h"
#include "book/tolerant_smil.h"
#include "logging/log.h"

namespace {

// Clip indexes and counts are 16-bit.
constexpr std::uint16_t kMaxClips = 0xFFFF;

// The line reading: every line of every bare seq block is a clip. True when the
// file held more than a list can number.
bool ReadClipLines(BookTextLines& smil, ClipList& clips) {
  if (!RewindAndSeekLine(smil, "<SEQ>")) return false;
  char line[kTextCapacity];
  while (smil.ReadLine(line)) {
    if (FindInLine(line, "</SEQ>")) {
      if (!SeekLine(smil, "<SEQ>")) break;
      continue;
    }
    if (clips.count == kMaxClips) return true;
    std::string src(TagAttribute(line, "<AUDIO", "SRC"));
    double begin = ClipTime(TagAttribute(line, "<AUDIO", "CLIP-BEGIN"));
    double end = ClipTime(TagAttribute(line, "<AUDIO", "CLIP-END"));
    clips.Append(ClipKindAudio, src.c_str(), begin, end);
  }
  return false;
}

std::size_t ClipsWithAudio(const ClipList& clips) {
  std::size_t count = 0;
  for (const AudioClip* clip = clips.head; clip; clip = clip->next) {
    if (clip->src[0] != '\0') ++count;
  }
  return count;
}

// A DAISY 2.02 heading's clips: its SMIL file whole. False when it cannot be read.
bool ReadFileClips(SectionNode* node, ReadingChoice* choice) {
  if (node->smilRef.empty()) return false;
  std::optional<std::string> bytes = ReadBookText(node->smilRef);
  if (!bytes) return false;
  const ReadingChoice reading = ReadSmilClips(*bytes, *node->clips);
  if (choice) *choice = reading;
  if (reading.reader == BookReader::Tolerant) {
    LogWarning(LogArea::Book, "the line reader misses clips of " + node->smilRef + "; reading it tolerantly");
  }
  return true;
}

}  // namespace

std::uint16_t LoadSectionClips(SectionNode* node) {
  return LoadSectionClips(node, nullptr);
}

ReadingChoice ReadSmilClips(std::string_view smil, ClipList& clips) {
  BookTextLines lines(smil);
  const bool lineCut = ReadClipLines(lines, clips);
  bool tolerantCut = false;
  std::vector<TolerantClip> tolerant = ReadTolerantClips(smil, &tolerantCut);
  std::size_t withAudio = ClipsWithAudio(clips);
  // The line reader saw less: audio elements it read as no clip, or lines without audio taken as clips.
  const bool lineStands = withAudio == clips.count && tolerant.size() <= withAudio;
  const ReadingChoice choice{lineStands ? BookReader::Line : BookReader::Tolerant, clips.count,
                             tolerant.size()};
  if (!lineStands) {
    clips.Clear();
    for (const TolerantClip& clip : tolerant) {
      clips.Append(ClipKindAudio, clip.src.c_str(), clip.clipBegin, clip.clipEnd);
    }
  }
  clips.cut = lineStands ? lineCut : tolerantCut;
  return choice;
}

std::uint16_t LoadSectionClips(SectionNode* node, ReadingChoice* choice) {
  if (!node || !node->clips) return 0;
  ClipList& clips = *node->clips;
  if (clips.count > 0) return clips.count;
  if (node->range) {
    ReadRangeClips(*node->range, clips);
    if (choice) *choice = {BookReader::Tolerant, 0, clips.count};
  } else if (!ReadFileClips(node, choice)) {
    return 0;
  }
  if (clips.cut) {
    LogWarning(LogArea::Book, node->smilRef + " holds more than " + std::to_string(kMaxClips) +
                                  " clips; the section ends at the last of them");
  }
  return clips.count;
}
