// The listener's moves through the book: by heading (at the navigation level), by clip, by
// printed page, and along the book's time; each said where it lands, the running state kept
// and the place stored. UI thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "navigator/book_navigator.h"
#include "navigator/book_place.h"
#include "navigator/reading_notices.h"
#include "navigator/reading_playback.h"
#include "navigator/reading_status.h"
#include "navigator/reading_view.h"
#include "navigator/window_services.h"

class ReadingMoves {
 public:
  // All outlive the moves.
  ReadingMoves(WindowServices& services, ReadingView& view, BookNavigator& navigator, ReadingNotices& notices,
               ReadingStatus& status, ReadingPlayback& playback);

  // H and Mayúscula+H: the next or previous heading in book order at the navigation level (any
  // level at «todos»), shown in the tree and said; at the end the beep and the end said, the
  // place unchanged.
  void OnNextHeading() { MoveToHeading(true); }
  void OnPreviousHeading() { MoveToHeading(false); }
  // L: the navigation level goes 1, 2 … 6, «todos», 1 …; said.
  void OnNextNavigationLevel();
  // The listener made the node's heading the tree's current item: the reading goes there, as
  // with H, and stores it.
  void OnHeadingChosen(SectionNode* node);
  // Enter or a click in the text view: plays from the clip whose text is the element of one of
  // the ids (innermost first) in the content file (relative to the book folder), searched from
  // the current heading on through the book; the beep when no clip has that text.
  void PlayFromText(const std::string& file, const std::vector<std::string>& ids);
  // P and Mayúscula+P: one clip on or back, passing over clips that cannot be played; said.
  void OnNextClip() { StepClip(+1); }
  void OnPreviousClip() { StepClip(-1); }
  // Ctrl+AvPág and Ctrl+RePág: the next or previous printed page, said; at the end the beep.
  void OnNextPage() { MoveToPage(true); }
  void OnPreviousPage() { MoveToPage(false); }
  // Ctrl+G: asks for a page's label and goes there.
  void OnGoToPage();
  // The one seek over the book's time, for the keys (Ctrl+Derecha and the like) and the media
  // controls: seconds on (negative: back) from where the reading stands, across clips and
  // headings; past either end the beep, and the reading stands at that end (past the last,
  // stopped as a book heard to its end). Said. False, with the beep, when the book on show
  // has nothing to seek in.
  bool SeekBy(double seconds);
  // To the book's time, as SeekBy from where the reading stands (Ctrl+T, the media controls'
  // set position); false, with nothing moved or said, when the times are not known or the time
  // lies outside the book.
  bool SeekTo(double seconds);
  // Ctrl+T: asks for a time (h:mm:ss) and goes there.
  void OnGoToTime();
  // The book's time where the reading stands, and its length, in seconds; negative while the
  // book's times are not known (they are read in the background once it is on show).
  double BookTime();
  double BookLength() const;

 private:
  void MoveToHeading(bool forward);
  void StepClip(int direction);
  void MoveToPage(bool forward);
  // Where a seek of that many seconds from here lands, and whether it met an end of the book.
  SkipResult SeekPlace(double seconds);
  // Goes to the page and says it; at a page without a place the beep.
  void ArriveAtPage(std::optional<std::size_t> page, const std::string& noSuchPage);

  WindowServices& services;
  ReadingView& view;
  BookNavigator& navigator;
  ReadingNotices& notices;
  ReadingStatus& status;
  ReadingPlayback& playback;
  // H moves between headings of this level; 0 for any level.
  int navigationLevel = 1;
};
