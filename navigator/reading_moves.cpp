/*
 * Moves the reading by heading, page, text, clip and time. Except for clip steps, a move first
 * works out a BookPlace and only then hands it to playback, so a search that finds nothing leaves
 * the reading where it was. Clip steps go through the navigator and turn to playback only when the
 * step fails. Page and time moves note the section beforehand, because AnnounceMove compares it
 * with the one reached. The navigation level is the only state kept here between calls.
 */
#include "navigator/reading_moves.h"

#include <algorithm>

#include "book/text_clip_finder.h"
#include "navigator/spoken_texts.h"
#include "navigator/time_text.h"

namespace {

constexpr int kDeepestNavigationLevel = 6;

}  // namespace

ReadingMoves::ReadingMoves(WindowServices& windowServices, ReadingView& readingView,
                           BookNavigator& bookNavigator, ReadingNotices& readingNotices,
                           ReadingStatus& readingStatus, ReadingPlayback& readingPlayback)
    : services(windowServices),
      view(readingView),
      navigator(bookNavigator),
      notices(readingNotices),
      status(readingStatus),
      playback(readingPlayback) {}

void ReadingMoves::MoveToHeading(bool forward) {
  SectionNode* current = navigator.Sections().CurrentSection();
  if (navigator.CurrentVolume() == nullptr || current == nullptr) return;
  SectionNode* found = HeadingNextTo(current, forward);
  // At level 2, headings of levels 1 and 3 are passed over. A null result ends the search too, so
  // the level is read only from a real heading.
  while (found != nullptr && navigationLevel != 0 && found->level != navigationLevel) {
    found = HeadingNextTo(found, forward);
  }
  if (found == nullptr) {
    services.Beep();
    view.Announce(SpokenHeadingsEnd(forward, navigationLevel));
    return;
  }
  navigator.MoveAndStorePlace([&] { playback.MoveTo({found, 0, 0.0}, false); });
  status.Refresh();
  notices.AnnounceHeadingReached();
}

void ReadingMoves::OnNextNavigationLevel() {
  // From 6 the level wraps to 0, which matches any heading, and from 0 it goes to 1.
  navigationLevel = navigationLevel == kDeepestNavigationLevel ? 0 : navigationLevel + 1;
  view.Announce(SpokenNavigationLevel(navigationLevel));
}

void ReadingMoves::OnHeadingChosen(SectionNode* node) {
  if (node == nullptr || navigator.CurrentVolume() == nullptr) return;
  navigator.MoveAndStorePlace([&] { playback.MoveTo({node, 0, 0.0}, false); });
}

void ReadingMoves::PlayFromText(const std::string& file, const std::vector<std::string>& ids) {
  const BookVolume* volume = navigator.CurrentVolume();
  if (volume == nullptr) return;
  const std::optional<TextClipPlace> found =
      FindTextClip(*volume, navigator.Sections().CurrentSection(), file, ids);
  if (!found) {
    services.Beep();
    return;
  }
  // The move comes before Start, so that a reading at rest begins at the clip found; one already
  // playing is not started again.
  playback.MoveAndStore({found->section, found->clip, 0.0});
  if (!playback.IsPlaying()) playback.Start(false);
}

void ReadingMoves::StepClip(int direction) {
  SectionPlayer& sections = navigator.Sections();
  // Kept to tell afterwards whether the step got anywhere, and as the clip to return to when
  // nothing in that direction plays.
  const std::uint16_t from = sections.CurrentClipIndex();
  // The step stores the clip reached; passing over unplayable clips after it stores again. At
  // the first or last clip the navigator beeps.
  const HRESULT stepped = direction > 0 ? navigator.StepClipForward(1) : navigator.StepClipBack(1);
  if (Failed(stepped)) {
    navigator.MoveAndStorePlace([&] {
      // Searches on from the index as it stands after the failed step, not from the starting clip:
      // if the step had already reached clip 5 going forward, 6 is tried first.
      if (playback.SelectPlayableClip(sections.CurrentClipIndex() + direction, direction)) return;
      // Nothing plays that way: back to the clip the step began at, with the end's beep.
      services.Beep();
      if (Succeeded(sections.SelectClip(from)) && playback.IsPlaying()) navigator.Player().Play();
    });
  }
  status.Refresh();
  if (sections.ClipCount() == 0) return;
  // A step that stayed where it was met the end (or only clips that cannot be played).
  if (sections.CurrentClipIndex() == from) {
    view.Announce(direction > 0 ? kSpokenLastClip : kSpokenFirstClip);
  } else {
    view.Announce(SpokenClip(sections.CurrentClipIndex(), sections.ClipCount()));
  }
}

void ReadingMoves::MoveToPage(bool forward) {
  if (navigator.CurrentVolume() == nullptr || navigator.Sections().CurrentSection() == nullptr) return;
  if (status.Pages().Count() == 0) {
    services.Beep();
    view.Announce(kSpokenNoPages);
    return;
  }
  const BookPlace here = navigator.Place();
  // The text for the end of the list goes along, to be said if there is no page in that direction.
  ArriveAtPage(forward ? status.Pages().NextPage(here) : status.Pages().PreviousPage(here),
               forward ? kSpokenLastPage : kSpokenFirstPage);
}

void ReadingMoves::OnGoToPage() {
  if (navigator.CurrentVolume() == nullptr) return;
  if (status.Pages().Count() == 0) {
    services.Beep();
    view.Announce(kSpokenNoPages);
    return;
  }
  std::string typed;
  if (!services.AskText(kGoToPageTitle, kGoToPageLabel, &typed)) return;
  ArriveAtPage(status.Pages().FindPage(typed), SpokenNoSuchPage(typed));
}

// A page that was not found and a page without a place end alike: the beep, the caller's text and
// no move.
void ReadingMoves::ArriveAtPage(std::optional<std::size_t> page, const std::string& noSuchPage) {
  const std::optional<BookPlace> place = page ? status.Pages().PlaceOf(*page) : std::nullopt;
  if (!place) {
    services.Beep();
    view.Announce(noSuchPage);
    return;
  }
  const SectionNode* before = navigator.Sections().CurrentSection();
  playback.MoveAndStore(*place);
  notices.AnnounceMove(before, SpokenPage(status.Pages().Label(*page)));
}

bool ReadingMoves::SeekBy(double seconds) {
  SectionPlayer& sections = navigator.Sections();
  if (navigator.CurrentVolume() == nullptr || sections.CurrentSection() == nullptr ||
      sections.ClipCount() == 0) {
    services.Beep();
    return false;
  }
  // Worked out before the move, since it is measured from where the reading stands now.
  const SkipResult skip = SeekPlace(seconds);
  if (skip.metEnd) services.Beep();
  const SectionNode* before = sections.CurrentSection();
  playback.MoveAndStore(skip.place);
  if (skip.metEnd && seconds > 0.0) {
    // Past the end: as when the book has been heard to its end.
    playback.StopPlayback();
    notices.AnnounceMove(before, kSpokenEndOfBook);
  } else if (skip.metEnd) {
    notices.AnnounceMove(before, kSpokenStartOfBook);
  } else if (status.Timeline().Known()) {
    notices.AnnounceMove(before, SpokenTime(status.Timeline().TimeAt(skip.place)));
  } else {
    // The count is read after the move, so it belongs to the same heading as the clip index said
    // with it.
    notices.AnnounceMove(before, SpokenClip(skip.place.clip, sections.ClipCount()));
  }
  return true;
}

SkipResult ReadingMoves::SeekPlace(double seconds) {
  const BookPlace here = navigator.Place();
  const BookTimeline& timeline = status.Timeline();
  BookPlace place;
  if (timeline.Known()) {
    // Over the times read already: one heading's clips loaded, wherever the time lies.
    const double target = timeline.TimeAt(here) + seconds;
    // In a book of 3600 s, 30 s on from 3590 gives 3620, which meets the end and is clamped to
    // 3600. Landing exactly on 3600 going forward also counts as the end, but going back exactly
    // to 0 does not count as the start; only a negative target does.
    const bool metEnd = seconds > 0.0 ? target >= timeline.Total() : target < 0.0;
    // When the timeline has no place for the time, the skip along the book below takes over, as it
    // does while the times are not known.
    if (timeline.PlaceAt(std::clamp(target, 0.0, timeline.Total()), &place)) return {place, metEnd};
  }
  return SkipAlongBook(here, seconds);
}

bool ReadingMoves::SeekTo(double seconds) {
  const double now = BookTime();
  // A negative now covers unknown times, no current section and a section without clips. Otherwise
  // the target becomes a distance: from 600 to 900 is SeekBy(300), which also makes the
  // announcement.
  if (now < 0.0 || seconds < 0.0 || seconds > status.Timeline().Total()) return false;
  return SeekBy(seconds - now);
}

void ReadingMoves::OnGoToTime() {
  if (navigator.CurrentVolume() == nullptr) return;
  std::string typed;
  if (!services.AskText(kGoToTimeTitle, kGoToTimeLabel, &typed)) return;
  const std::optional<double> seconds = ParseClock(typed);
  if (!seconds) {
    services.Beep();
    view.Announce(kSpokenNoSuchTime);
    return;
  }
  // Asked before SeekTo, whose plain false would otherwise lead to announcing the length of a book
  // whose times are not known.
  if (!status.Timeline().Known()) {
    view.Announce(kSpokenTimeNotKnown);
    return;
  }
  if (!SeekTo(*seconds)) {
    services.Beep();
    view.Announce(SpokenBookLength(status.Timeline().Total()));
  }
}

// Also negative without a current section or clips. Zero cannot serve as the sign for that, being
// the time at the book's beginning.
double ReadingMoves::BookTime() {
  const SectionPlayer& sections = navigator.Sections();
  if (!status.Timeline().Known() || sections.CurrentSection() == nullptr || sections.ClipCount() == 0)
    return -1.0;
  return status.Timeline().TimeAt(navigator.Place());
}

double ReadingMoves::BookLength() const {
  return status.Timeline().Known() ? status.Timeline().Total() : -1.0;
}
