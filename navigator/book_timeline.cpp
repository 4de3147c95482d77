#include "navigator/book_timeline.h"

#include <algorithm>
#include <string>

#include "book/text_link.h"
#include "book/timeline_reader.h"

BookTimeline::BookTimeline() = default;

BookTimeline::~BookTimeline() = default;

void BookTimeline::Clear() {
  reader.reset();
  headings.clear();
  declaredTotal = total = -1.0;
  known = false;
}

void BookTimeline::Start(BookVolume* volume, WindowServices& services, std::function<void()> ready) {
  Clear();
  if (volume == nullptr) return;
  declaredTotal = volume->totalTime;
  std::vector<std::string> paths;
  // A DAISY 3 heading lasts as long as its range, not its SMIL file.
  std::vector<std::shared_ptr<const SmilRange>> ranges;
  for (SectionNode* node : HeadingsInBookOrder(volume->root)) {
    headings.push_back({node, 0.0, 0.0});
    paths.push_back(node->smilRef);
    ranges.push_back(node->range);
  }
  reader = std::make_unique<TimelineReader>(
      std::move(paths), std::move(ranges),
      [&services](std::function<void()> task) { services.PostToUiThread(std::move(task)); },
      [this, ready = std::move(ready)](std::vector<SmilTime> times) {
        double reached = 0.0;
        for (std::size_t i = 0; i < headings.size() && i < times.size(); ++i) {
          // A declared elapsed time stands where it is given; it never runs the book backwards.
          const double start =
              times[i].totalElapsed >= 0.0 ? std::max(times[i].totalElapsed, reached) : reached;
          headings[i].start = start;
          headings[i].length = times[i].duration;
          reached = start + times[i].duration;
        }
        // A book of text alone declares no time (0): its phrases' estimated time is its own.
        total = declaredTotal > 0.0 || (declaredTotal == 0.0 && reached == 0.0) ? declaredTotal : reached;
        known = true;
        if (ready) ready();
      },
      // No volume for the thread: the book may be let go while it reads; a text-only book's
      // links to its NCC, which its clips leave out, are then counted in its time.
      TextClipSource{TextLinkFolder(*volume), volume->language.Bytes(), nullptr});
}

double BookTimeline::TimeAt(const BookPlace& place) const {
  if (!known || place.section == nullptr || place.section->id == 0 || place.section->id > headings.size())
    return 0.0;
  return headings[place.section->id - 1].start + TimeIntoSection(place);
}

bool BookTimeline::PlaceAt(double seconds, BookPlace* place) const {
  if (!known) return false;
  // The last heading with sound that begins at or before the time.
  auto after = std::upper_bound(headings.begin(), headings.end(), seconds,
                                [](double time, const Heading& heading) { return time < heading.start; });
  while (after != headings.begin()) {
    --after;
    if (after->length > 0.0) return PlaceInSection(after->node, seconds - after->start, place);
  }
  // Before the first heading with sound: its beginning.
  for (const Heading& heading : headings) {
    if (heading.length > 0.0) return PlaceInSection(heading.node, 0.0, place);
  }
  return false;
}
