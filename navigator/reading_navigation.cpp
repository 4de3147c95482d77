// The reading controller's moves by page and by time, the page and time fields, and what each
// tick does while the reading plays.
#include "navigator/reading_controller.h"
#include "navigator/spoken_texts.h"
#include "navigator/time_text.h"

namespace {

// Where the reading stands in its clip is stored this often while it plays, so that a
// program ended without warning loses little of the place.
constexpr std::chrono::seconds kPlaceSavePeriod(10);

}  // namespace

// The section, clip index and offset are read together from the section player, so page moves,
// skips and the sleep timer measure from the same kind of place.
BookPlace ReadingController::CurrentPlace() {
  SectionPlayer& sections = navigator.Sections();
  return {sections.CurrentSection(), sections.CurrentClipIndex(), sections.ClipOffset()};
}

// The order matters: SavePosition is given only the offset, so the move to the section and clip
// must come first. Clearing the counter gives the periodic save a full period from here, and the
// status is refreshed last, to show the new place.
void ReadingController::GoToPlace(const BookPlace& place) {
  MoveTo(place, false);
  navigator.SavePosition(place.offset);
  sincePlaceSaved = {};
  RefreshStatus();
}

void ReadingController::OnNextPage() {
  MoveToPage(true);
}

void ReadingController::OnPreviousPage() {
  MoveToPage(false);
}

void ReadingController::MoveToPage(bool forward) {
  if (navigator.CurrentVolume() == nullptr || navigator.Sections().CurrentSection() == nullptr) return;
  if (fields.Pages().Count() == 0) {
    services.Beep();
    view.Announce(kSpokenNoPages);
    return;
  }
  const BookPlace here = CurrentPlace();
  const std::optional<std::size_t> page = forward ? fields.Pages().NextPage(here) : fields.Pages().PreviousPage(here);
  // Empty both when there is no further page and when the page has no place; either way the
  // reading has not moved yet.
  const std::optional<BookPlace> place = page ? fields.Pages().PlaceOf(*page) : std::nullopt;
  if (!place) {
    services.Beep();
    view.Announce(forward ? kSpokenLastPage : kSpokenFirstPage);
    return;
  }
  GoToPlace(*place);
  view.Announce(SpokenPage(fields.Pages().Label(*page)));
}

void ReadingController::OnGoToPage() {
  if (navigator.CurrentVolume() == nullptr) return;
  if (fields.Pages().Count() == 0) {
    services.Beep();
    view.Announce(kSpokenNoPages);
    return;
  }
  std::string typed;
  if (!services.AskText(kGoToPageTitle, kGoToPageLabel, &typed)) return;
  const std::optional<std::size_t> page = fields.Pages().FindPage(typed);
  // A label that matches no page and a page without a place get the same answer, which repeats
  // what was typed.
  const std::optional<BookPlace> place = page ? fields.Pages().PlaceOf(*page) : std::nullopt;
  if (!place) {
    services.Beep();
    view.Announce(SpokenNoSuchPage(typed));
    return;
  }
  GoToPlace(*place);
  view.Announce(SpokenPage(fields.Pages().Label(*page)));
}

void ReadingController::OnSkip(double seconds) {
  SectionPlayer& sections = navigator.Sections();
  if (navigator.CurrentVolume() == nullptr || sections.CurrentSection() == nullptr ||
      sections.ClipCount() == 0) {
    services.Beep();
    return;
  }
  // The skip is measured along the book whether or not its times are known; the timeline only
  // decides below if a time or a clip number is said.
  const SkipResult skip = SkipAlongBook(CurrentPlace(), seconds);
  if (skip.metEnd) services.Beep();
  if (skip.metEnd && seconds > 0.0) {
    // Past the end: as when the book has been heard to its end.
    GoToPlace(skip.place);
    StopPlayback();
    view.Announce(kSpokenEndOfBook);
    return;
  }
  GoToPlace(skip.place);
  if (skip.metEnd) {
    view.Announce(kSpokenStartOfBook);
  } else if (fields.Timeline().Known()) {
    view.Announce(SpokenTime(fields.Timeline().TimeAt(skip.place)));
  } else {
    view.Announce(SpokenClip(skip.place.clip, navigator.Sections().ClipCount()));
  }
}

void ReadingController::OnGoToTime() {
  if (navigator.CurrentVolume() == nullptr) return;
  std::string typed;
  if (!services.AskText(kGoToTimeTitle, kGoToTimeLabel, &typed)) return;
  const std::optional<double> seconds = ParseClock(typed);
  if (!seconds) {
    services.Beep();
    view.Announce(kSpokenNoSuchTime);
    return;
  }
  if (!fields.Timeline().Known()) {
    view.Announce(kSpokenTimeNotKnown);
    return;
  }
  // Unknown times were ruled out above, so a refusal here is answered with the book's length,
  // which tells the listener the range.
  if (!GoToBookTime(*seconds)) {
    services.Beep();
    view.Announce(SpokenBookLength(fields.Timeline().Total()));
  }
}

double ReadingController::BookTime() {
  const SectionPlayer& sections = navigator.Sections();
  if (!fields.Timeline().Known() || sections.CurrentSection() == nullptr || sections.ClipCount() == 0) return -1.0;
  return fields.Timeline().TimeAt(CurrentPlace());
}

double ReadingController::BookLength() const {
  return fields.Timeline().Known() ? fields.Timeline().Total() : -1.0;
}

bool ReadingController::GoToBookTime(double seconds) {
  BookPlace place;
  // The tests run left to right, so PlaceAt is asked only about a known timeline and a time within
  // it. In a book of 3600 s both 0 and 3600 pass this range test, and 3601 does not.
  if (navigator.CurrentVolume() == nullptr || !fields.Timeline().Known() || seconds < 0.0 ||
      seconds > fields.Timeline().Total() || !fields.Timeline().PlaceAt(seconds, &place)) {
    return false;
  }
  GoToPlace(place);
  // The time said is read back from where the reading now stands, not copied from the argument.
  view.Announce(SpokenTime(BookTime()));
  return true;
}

void ReadingController::OnTick() {
  const auto now = std::chrono::steady_clock::now();
  // The first tick has no earlier one to measure from and counts as zero. The steady clock keeps
  // changes to the system time out of the sum.
  const auto played = lastTick ? now - *lastTick : std::chrono::steady_clock::duration{};
  lastTick = now;
  sincePlaceSaved += played;
  // Ticks add up until the period is reached, and the excess is dropped: 9.8 s plus a tick of 0.5
  // s makes 10.3, which saves and starts again from 0.
  if (sincePlaceSaved >= kPlaceSavePeriod) {
    sincePlaceSaved = {};
    navigator.SaveOffset();
  }
  // The sleep timer gets the time since the last tick, not the sum kept for saving, so a save does
  // not disturb its count.
  sleep.Advance(std::chrono::duration_cast<SleepTimer::Duration>(played), CurrentPlace());
}
