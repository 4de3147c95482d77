/*
 * Turns a range of the spine into its clips, the positions of fragments among them or their
 * playing time. ForEachSlice does the shared work: it goes through the range's files, reads each
 * or takes it from the memo, and hands its callback the stretch of clips that belongs to the
 * range. AppendRangeClips and RangeFragmentClips both count over these slices, after the lead
 * clip, so the indexes of one match the list of the other.
 */
#include "book/daisy3_smil.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "book/book_bytes.h"
#include "book/book_files.h"
#include "book/daisy3_text.h"
#include "book/smil_fragments.h"
#include "book/text_link.h"
#include "book/tolerant_smil.h"

namespace {

// The part of one spine file a range takes: its clips [first, last).
struct FileSlice {
  // The references lead into the spine and into the memo, which the next file overwrites, so a
  // slice is good only during the callback it is given to.
  const std::string& path;
  const std::string& bytes;
  const std::vector<TolerantClip>& clips;
  std::size_t first;
  std::size_t last;
};

// The 0-based clip a fragment's element begins at; none when no element has its id.
std::optional<std::size_t> FragmentClip(const std::string& bytes, const std::string& fragment,
                                        std::size_t clipCount) {
  std::vector<bool> found;
  const std::vector<std::uint16_t> index = ClipIndexesOfFragments(bytes, {fragment}, &found);
  // An index of 0 can mean two things, and found tells them apart: no such element, or one with no
  // clip from there on. With 10 clips, index 3 gives 2, and 0 for a found element gives 10, the
  // end of the list.
  if (!found[0]) return std::nullopt;
  // Found but at no clip: past the file's last audio element.
  return index[0] == 0 ? clipCount : std::size_t{index[0]} - 1;
}

void ForEachSlice(const SmilRange& range, const std::function<void(const FileSlice&)>& take,
                  SmilFileMemo* memo = nullptr) {
  if (!range.spine) return;
  const std::vector<std::string>& files = range.spine->files;
  SmilFileMemo own;
  SmilFileMemo& file = memo != nullptr ? *memo : own;
  for (std::size_t f = range.begin.file; f < files.size() && f <= range.end.file; ++f) {
    // With an end past the spine this stays false, so the last file is taken to its end.
    const bool endsHere = f == range.end.file;
    // The end is exclusive: at a file's beginning it takes nothing from that file, which is then
    // not even read.
    if (endsHere && range.end.fragment.empty()) break;
    // A failed read is kept in the memo as well, as absent bytes, and is not tried again while the
    // path stays the same.
    if (file.path != files[f] || memo == nullptr) {
      file.path = files[f];
      file.bytes = ReadBookText(files[f]);
      file.clips = file.bytes ? ReadTolerantClips(*file.bytes) : std::vector<TolerantClip>();
    }
    if (!file.bytes) continue;
    const std::string* bytes = &*file.bytes;
    const std::vector<TolerantClip>& clips = file.clips;
    std::size_t first = 0;
    if (f == range.begin.file && !range.begin.fragment.empty())
      first = FragmentClip(*bytes, range.begin.fragment, clips.size()).value_or(0);
    std::size_t last = clips.size();
    if (endsHere) last = FragmentClip(*bytes, range.end.fragment, clips.size()).value_or(clips.size());
    // Possible only when both ends lie in one file, since otherwise first is 0 or last is the clip
    // count. With 10 clips, a begin at 4 and an end at 2 give [4, 10); equal ends give an empty
    // slice.
    if (last < first) last = clips.size();
    take(FileSlice{files[f], *bytes, clips, first, last});
  }
}

// The audio name relative to the book folder, written from the SMIL file's folder.
std::string RelativeSource(const SmilSpine& spine, const std::string& smilPath, const std::string& src) {
  if (src.empty()) return {};
  // The confined path starts with bookFolder, so cutting that length leaves the relative name:
  // "/b/x/y.mp3" in "/b/" becomes "x/y.mp3".
  std::optional<std::string> path =
      ConfineBookLink(spine.bookFolder, PercentDecodedPath(src), FolderInside(spine.bookFolder, smilPath));
  return path ? path->substr(spine.bookFolder.size()) : std::string();
}

// The range's clips appended to clips, its files read through the memo when one is given.
void AppendRangeClips(const SmilRange& range, ClipList& clips, SmilFileMemo* memo) {
  if (range.lead)
    clips.Append(ClipKindAudio, range.lead->src.c_str(), range.lead->clipBegin, range.lead->clipEnd);
  ForEachSlice(
      range,
      [&](const FileSlice& slice) {
        const std::string from = FolderInside(range.spine->bookFolder, slice.path);
        // Starts anew for each file, as the link made from a text also depends on the SMIL file's
        // folder.
        const std::string* lastWritten = nullptr;
        for (std::size_t i = slice.first; i < slice.last; ++i) {
          // Tested before each clip, so cut is set only when one is really left out. The return
          // leaves just this slice; later ones meet the same test.
          if (clips.count == kMaxTolerantClips) {
            clips.cut = true;
            return;
          }
          const TolerantClip& clip = slice.clips[i];
          const std::string src = RelativeSource(*range.spine, slice.path, clip.src);
          // Taken before Append moves the tail. It is used only when an earlier clip of this slice
          // had the same text, so it is not null then.
          const AudioClip* previous = clips.tail;
          clips.Append(ClipKindAudio, src.c_str(), clip.clipBegin, clip.clipEnd);
          // The clips of one par share its link: made once for them.
          const bool sameText = lastWritten != nullptr && *lastWritten == clip.text;
          clips.tail->text = sameText ? previous->text : BookTextLink(clip.text, from);
          lastWritten = &clip.text;
        }
      },
      memo);
}

}  // namespace

void ReadRangeClips(const SmilRange& range, ClipList& clips, SmilFileMemo* memo) {
  AppendRangeClips(range, clips, memo);
}

std::vector<std::uint16_t> RangeFragmentClips(const SmilRange& range, const std::string& smilPath,
                                              const std::vector<std::string>& fragments) {
  std::vector<std::uint16_t> result(fragments.size(), 0);
  // Counts the range's clips before the current slice. After a lead and a slice of 6 it is 7, and
  // the third clip of a file taken from its start gets 7 + 2 + 1 = 10.
  std::size_t before = range.lead ? 1 : 0;
  ForEachSlice(range, [&](const FileSlice& slice) {
    if (slice.path == smilPath) {
      const std::vector<std::uint16_t> inFile = ClipIndexesOfFragments(slice.bytes, fragments);
      for (std::size_t k = 0; k < fragments.size(); ++k) {
        if (result[k] != 0 || inFile[k] == 0) continue;
        const std::size_t clip = std::size_t{inFile[k]} - 1;
        // Wraps round when clip lies before the slice; the test against slice.first then keeps the
        // value from being used.
        const std::size_t index = before + (clip - slice.first) + 1;
        if (clip >= slice.first && clip < slice.last && index <= kMaxTolerantClips)
          result[k] = static_cast<std::uint16_t>(index);
      }
    }
    // Counted for slices of other files too, or the indexes after them would fall short.
    before += slice.last - slice.first;
  });
  return result;
}

// Goes through a full clip list, so the time covers the same clips that ReadRangeClips gives, its
// limit included.
SmilTime ReadRangeTime(const SmilRange& range, SmilFileMemo* memo) {
  ClipList clips;
  AppendRangeClips(range, clips, memo);
  SmilTime time;
  AddClipLengths(clips, &time);
  return time;
}
