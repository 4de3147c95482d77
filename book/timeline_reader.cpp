#include "book/timeline_reader.h"

#include <atomic>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>

#include "book/book_bytes.h"
#include "book/book_files.h"
#include "book/clip_reader.h"
#include "book/daisy3_smil.h"
#include "book/daisy3_text_links.h"
#include "book/tolerant_smil.h"

// Shared by the reader, its thread and the task it posts, so that none of them needs the
// reader itself to be alive.
struct TimelineReader::State {
  std::atomic<bool> stopped{false};
  Done done;  // touched on the UI thread only
};

namespace {

// The estimated time of a heading without audio: its text clips' lengths, made as
// LoadSectionClips makes them, where the SMIL's own reading found no clip.
class TextTimes {
 public:
  explicit TextTimes(const std::optional<TextClipSource>& text) : source(text) {}

  void OfFile(const std::string& path, std::string_view smil, SmilTime* time) {
    if (!source || time->duration > 0.0 || time->openEnded > 0) return;
    const std::string from = FolderInside(source->linkFolder, path);
    ClipList clips;
    static_cast<void>(ReadSmilClips(smil, clips, from));
    if (clips.count > 0) return;
    maker.Append(ReadTextLinks(smil), from, *source, clips);
    AddClipLengths(clips, time);
  }

  void OfRange(const SmilRange& range, SmilTime* time) {
    if (!source || time->duration > 0.0 || time->openEnded > 0) return;
    ClipList clips;
    ReadRangeClips(range, clips);
    if (clips.count > 0) return;
    for (const FileTextLinks& file : ReadRangeTextLinks(range)) {
      maker.Append(file.links, file.from, *source, clips);
      if (clips.cut) break;
    }
    AddClipLengths(clips, time);
  }

 private:
  const std::optional<TextClipSource>& source;
  TextClipMaker maker;
};

// False when stopped before the end.
bool ReadTimes(const std::vector<std::string>& paths,
               const std::vector<std::shared_ptr<const SmilRange>>& ranges, const std::optional<TextClipSource>& text,
               const std::atomic<bool>& stopped, std::vector<SmilTime>& times) {
  TextTimes textTimes(text);
  // A book's SMIL files share a folder, read once for the case-insensitive lookups.
  BookFolderListings listings;
  std::unordered_map<std::string_view, std::size_t> firstOf;
  times.resize(paths.size());
  SmilFileMemo lastFile;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i < ranges.size() && ranges[i]) {
      if (stopped.load(std::memory_order_relaxed)) return false;
      times[i] = ReadRangeTime(*ranges[i], &lastFile);
      textTimes.OfRange(*ranges[i], &times[i]);
      continue;
    }
    if (paths[i].empty()) continue;
    auto [first, isNew] = firstOf.try_emplace(paths[i], i);
    if (!isNew) {
      times[i] = times[first->second];
      continue;
    }
    if (stopped.load(std::memory_order_relaxed)) return false;
    if (std::optional<std::string> bytes = ReadBookText(paths[i])) {
      times[i] = ReadSmilTime(*bytes);
      textTimes.OfFile(paths[i], *bytes, &times[i]);
    }
  }
  return true;
}

}  // namespace

TimelineReader::TimelineReader(std::vector<std::string> smilPaths, Post post, Done done)
    : TimelineReader(std::move(smilPaths), {}, std::move(post), std::move(done)) {}

TimelineReader::TimelineReader(std::vector<std::string> smilPaths,
                               std::vector<std::shared_ptr<const SmilRange>> ranges, Post post, Done done,
                               std::optional<TextClipSource> text)
    : state(std::make_shared<State>()) {
  state->done = std::move(done);
  worker = std::thread(
      [shared = state, paths = std::move(smilPaths), ranges = std::move(ranges), post = std::move(post),
       text = std::move(text)] {
        std::vector<SmilTime> times;
        if (!ReadTimes(paths, ranges, text, shared->stopped, times)) return;
        post([shared, times = std::move(times)]() mutable {
          if (shared->stopped.load() || !shared->done) return;
          // Moved out first: done may destroy the reader, which then finds it gone.
          Done deliver = std::move(shared->done);
          shared->done = nullptr;
          deliver(std::move(times));
        });
      });
}

TimelineReader::~TimelineReader() {
  state->stopped.store(true);
  worker.join();
  state->done = nullptr;
}
