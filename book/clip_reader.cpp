#include "book/clip_reader.h"

#include <optional>
#include <string>
#include <vector>

#include "book/book_bytes.h"
#include "book/book_files.h"
#include "book/book_text_lines.h"
#include "book/character_references.h"
#include "book/clip_time.h"
#include "book/daisy3_smil.h"
#include "book/daisy3_text_links.h"
#include "book/markup_scanner.h"
#include "book/text_clips.h"
#include "book/text_link.h"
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

// Whether the line reading's clips are the tolerant reading's audio elements one to one.
bool SameAudio(const ClipList& lines, const std::vector<TolerantClip>& tolerant) {
  if (lines.count != tolerant.size()) return false;
  std::size_t i = 0;
  for (const AudioClip* clip = lines.head; clip; clip = clip->next, ++i) {
    const TolerantClip& element = tolerant[i];
    if (clip->clipBegin != element.clipBegin || clip->clipEnd != element.clipEnd ||
        DecodeXmlReferences(clip->src) != element.src) {
      return false;
    }
  }
  return true;
}

// Each clip's text link, made once for the run of clips of one par.
class TextLinks {
 public:
  explicit TextLinks(std::string_view folder) : from(folder) {}

  const std::string& Of(const std::string& written) {
    if (!made || written != lastWritten) {
      lastWritten = written;
      link = BookTextLink(written, from);
      made = true;
    }
    return link;
  }

 private:
  std::string_view from;
  bool made = false;
  std::string lastWritten;
  std::string link;
};

// The volume of the loaded book the node belongs to; none for a node of no volume there.
const BookVolume* VolumeOf(const SectionNode& node) {
  const SectionNode* root = &node;
  while (root->Parent()) root = root->Parent();
  for (const BookVolume* volume = CurrentVolumeList ? CurrentVolumeList->head : nullptr; volume;
       volume = volume->next) {
    if (volume->root == root) return volume;
  }
  return nullptr;
}

// The folder the heading's SMIL file lies in, inside its volume's text link folder; empty
// when the node belongs to no volume of the loaded book.
std::string TextFromFolder(const SectionNode& node) {
  const BookVolume* volume = VolumeOf(node);
  return volume ? FolderInside(TextLinkFolder(*volume), node.smilRef) : std::string();
}

// Where a text-only heading's links lead: its volume's text link folder, else its SMIL
// file's (or spine's) folder.
TextClipSource TextSource(const SectionNode& node) {
  TextClipSource source;
  source.volume = VolumeOf(node);
  if (source.volume) {
    source.linkFolder = TextLinkFolder(*source.volume);
    source.language = source.volume->language.Bytes();
  } else if (node.range && node.range->spine) {
    source.linkFolder = node.range->spine->bookFolder;
  } else {
    source.linkFolder = FolderOf(node.smilRef);
  }
  return source;
}

// Headings of a book follow one another through its text files: one maker keeps them
// while the book is loaded.
TextClipMaker& TextClips() {
  static TextClipMaker maker;
  static const VolumeList* madeFor = nullptr;
  if (madeFor != CurrentVolumeList) {
    maker.Forget();
    madeFor = CurrentVolumeList;
  }
  return maker;
}

// A DAISY 2.02 heading's clips: its SMIL file whole, or when it holds no audio at all, its
// text. False when it cannot be read.
bool ReadFileClips(SectionNode* node, ReadingChoice* choice) {
  if (node->smilRef.empty()) return false;
  std::optional<std::string> bytes = ReadBookText(node->smilRef);
  if (!bytes) return false;
  const std::string from = TextFromFolder(*node);
  const ReadingChoice reading = ReadSmilClips(*bytes, *node->clips, from);
  if (choice) *choice = reading;
  if (reading.reader == BookReader::Tolerant) {
    LogWarning(LogArea::Book, "the line reader misses clips of " + node->smilRef + "; reading it tolerantly");
  }
  // Only where no reading found a clip: the clips of a book with audio are its listeners' places.
  if (node->clips->count == 0) {
    const TextClipSource source = TextSource(*node);
    TextClips().Append(ReadTextLinks(*bytes), from, source, *node->clips);
  }
  return true;
}

// A DAISY 3 heading's clips: its range's, or when the range holds no audio at all, its
// text. The number of audio clips.
std::uint16_t ReadHeadingRangeClips(SectionNode* node) {
  ClipList& clips = *node->clips;
  ReadRangeClips(*node->range, clips);
  if (clips.count > 0) return clips.count;
  const TextClipSource source = TextSource(*node);
  for (const FileTextLinks& file : ReadRangeTextLinks(*node->range)) {
    TextClips().Append(file.links, file.from, source, clips);
    if (clips.cut) break;
  }
  return 0;
}

}  // namespace

std::uint16_t LoadSectionClips(SectionNode* node) {
  return LoadSectionClips(node, nullptr);
}

ReadingChoice ReadSmilClips(std::string_view smil, ClipList& clips, std::string_view textFrom) {
  BookTextLines lines(smil);
  const bool lineCut = ReadClipLines(lines, clips);
  bool tolerantCut = false;
  std::vector<TolerantClip> tolerant = ReadTolerantClips(smil, &tolerantCut);
  std::size_t withAudio = ClipsWithAudio(clips);
  // The line reader saw less: audio elements it read as no clip, or lines without audio taken as clips.
  const bool lineStands = withAudio == clips.count && tolerant.size() <= withAudio;
  const ReadingChoice choice{lineStands ? BookReader::Line : BookReader::Tolerant, clips.count,
                             tolerant.size()};
  TextLinks links(textFrom);
  if (!lineStands) {
    clips.Clear();
    for (const TolerantClip& clip : tolerant) {
      if (clips.Append(ClipKindAudio, clip.src.c_str(), clip.clipBegin, clip.clipEnd))
        clips.tail->text = links.Of(clip.text);
    }
  } else if (SameAudio(clips, tolerant)) {
    // Otherwise the line reading holds a line the tolerant one does not (an audio element
    // in a comment, a second one on a line): its clips are not the file's audio elements
    // one to one, no par is known to be theirs, and they keep no text rather than a wrong one.
    auto element = tolerant.begin();
    for (AudioClip* clip = clips.head; clip; clip = clip->next, ++element)
      clip->text = links.Of(element->text);
  }
  clips.cut = lineStands ? lineCut : tolerantCut;
  return choice;
}

std::uint16_t LoadSectionClips(SectionNode* node, ReadingChoice* choice) {
  if (!node || !node->clips) return 0;
  ClipList& clips = *node->clips;
  if (clips.count > 0) return clips.count;
  if (node->range) {
    const std::uint16_t audio = ReadHeadingRangeClips(node);
    if (choice) *choice = {BookReader::Tolerant, 0, audio};
  } else if (!ReadFileClips(node, choice)) {
    return 0;
  }
  if (clips.cut) {
    LogWarning(LogArea::Book, node->smilRef + " holds more than " + std::to_string(kMaxClips) +
                                  " clips; the section ends at the last of them");
  }
  return clips.count;
}
