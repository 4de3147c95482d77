// Reads the times of a book's SMIL files on a thread of its own, so that opening a book
// and its first sound never wait for them. Made and destroyed on the UI thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "book/daisy3_range.h"
#include "book/smil_time.h"
#include "book/text_clips.h"

class TimelineReader {
 public:
  using Post = std::function<void(std::function<void()>)>;  // runs a task on the UI thread later; callable
                                                            // from any thread
  using Done = std::function<void(std::vector<SmilTime>)>;  // on the UI thread: one entry per path, in order

  // Starts reading at once. An empty or unreadable path gives SmilTime{}; a path listed
  // several times is read once. done runs at most once, through post; it may destroy
  // this reader.
  TimelineReader(std::vector<std::string> smilPaths, Post post, Done done);
  // The same, where an entry of ranges that is not none (a DAISY 3 heading's) is read in
  // place of the path at its index: the time of the range's clips (ReadRangeTime). With a
  // text source, a heading of text alone lasts as long as the voice's phrases that
  // LoadSectionClips makes of it (their estimated lengths), its content documents read here.
  TimelineReader(std::vector<std::string> smilPaths, std::vector<std::shared_ptr<const SmilRange>> ranges,
                 Post post, Done done, std::optional<TextClipSource> text = std::nullopt);
  TimelineReader(const TimelineReader&) = delete;
  TimelineReader& operator=(const TimelineReader&) = delete;
  // Stops the thread before its next file and waits for it; after this returns, done
  // never runs, even when its task was posted already.
  ~TimelineReader();

 private:
  struct State;
  std::shared_ptr<State> state;
  std::thread worker;
};
