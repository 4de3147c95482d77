// The playback controller: the play/pause state with its tick, and what commands, the
// tree's selection changes, the player's events and start-up do with the navigator. It
// owns the navigator and shows its state through the reading view. No Qt. UI thread only.
//
// Invariant: IsPlaying() exactly while the tick runs and the view shows the pause bars.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "navigator/book_navigator.h"
#include "navigator/book_place.h"
#include "navigator/output_wait.h"
#include "navigator/page_time_fields.h"
#include "navigator/reading_notices.h"
#include "navigator/reading_view.h"
#include "navigator/reading_sleep_timer.h"
#include "navigator/window_services.h"
#include "playback/player_event.h"
#include "playback/status.h"

class ReadingController : private PlayerEventListener {
 public:
  // Both outlive the controller. The listener's choices in the window's tree must reach
  // OnHeadingChosen; its ticks, OnTimer.
  ReadingController(WindowServices& services, ReadingView& view);
  ReadingController(const ReadingController&) = delete;
  ReadingController& operator=(const ReadingController&) = delete;
  ~ReadingController();

  BookNavigator& Navigator() { return navigator; }
  const BookNavigator& Navigator() const { return navigator; }
  bool IsPlaying() const { return playing != 0; }
  // Stopped, not paused (the Stop command, or the book heard to its end), until the reading
  // plays again: the next Play starts the heading afresh.
  bool IsStopped() const { return stopped; }

  // Play, or pause (said).
  HRESULT TogglePlay();
  void StopPlayback();
  // The Stop command: StopPlayback, said.
  void OnStop();
  // Says the book, the heading with its level, the clip and the bookmark count; the reading
  // goes on.
  void OnWhereAmI();
  // H and Mayúscula+H: the next or previous heading in book order at the navigation level (any
  // level at «todos»), selected as if chosen in the tree and said; at the end the beep and the
  // end said, the place unchanged.
  void OnNextHeading();
  void OnPreviousHeading();
  // L: the navigation level goes 1, 2 … 6, «todos», 1 …; said.
  void OnNextNavigationLevel();
  // Ctrl+AvPág and Ctrl+RePág: the next or previous printed page, said; at the end the beep.
  void OnNextPage();
  void OnPreviousPage();
  // Ctrl+G: asks for a page's label and goes there.
  void OnGoToPage();
  // Ctrl+Derecha and the like: seconds on (negative: back) along the book's time, across
  // clips and headings; past either end the beep, and the reading stands at that end.
  void OnSkip(double seconds);
  // Ctrl+T: asks for a time (h:mm:ss) and goes there.
  void OnGoToTime();
  // Ctrl+Mayúscula+T: asks for the sleep timer's length (or the end of the heading, or off).
  void OnSleepTimer() { sleep.Choose(); }
  // The book's time where the reading stands, and its length, in seconds; negative while the
  // book's times are not known (they are read in the background once it is on show).
  double BookTime();
  double BookLength() const;
  // Moves to the book's time as Ir al tiempo does, unasked, and says the time reached; false,
  // with nothing moved or said, when the times are not known or the book has no sound there.
  bool GoToBookTime(double seconds);
  // Says the current heading as a screen reader says a tree item (the tree got the focus back).
  void AnnounceCurrentHeading() { notices.AnnounceCurrentHeading(); }
  HRESULT StartTickTimer();
  void StopTickTimer();
  void OnTimer();
  // The listener made the node's heading the tree's current item: the reading goes there, as
  // with H, and stores it.
  void OnHeadingChosen(SectionNode* node);
  // Opens startBook (a folder or its DISCINFO.HTML; an NCC.HTML opens alone) when given,
  // else a book at the root of a medium, else the last book; then plays it. A library's
  // volumes that could not be read are named first.
  HRESULT OnPlayerStart(const std::string& startBook);
  // Pauses while the dialog is open; a book chosen and opened plays from where it was left,
  // a cancel (or a choice that opens nothing) lets the reading go on as it was.
  HRESULT OnOpen();
  // The book at index of the recent books (0 the newest), opened and played as OnOpen does; one
  // that cannot be opened is said (string 114) and the reading goes on as it was.
  HRESULT OnOpenRecent(std::size_t index);
  // Forgets the recent books, said; a store that takes no write is told as for any setting.
  void OnClearRecentBooks();
  void OnPreviousClip();
  void OnNextClip();
  HRESULT OnDefineBookmark();
  HRESULT OnDeleteBookmark();
  HRESULT OnDeleteAllBookmarks();
  HRESULT OnNextBookmark();
  HRESULT OnPreviousBookmark();
  // Selects the tree's current item again (Enter in the tree) and says where the reading stands.
  void OnReselect();
  // A slider's movement has ended at this position: the book takes the value.
  void OnVolumeMoved(std::int32_t position);
  void OnSpeedMoved(std::int32_t position);
  HRESULT ShowBookTitle();
  void RefreshStatus();
  // A book handed over by a program started later on the same settings store (a folder, its
  // NCC.HTML or DISCINFO.HTML, a zip, a package file), as an absolute path: opened and played as
  // OnOpen's choice is, said; one that cannot be opened is said and the reading goes on as it was.
  HRESULT OnOpenHanded(const std::string& path);

 private:
  void OnPlayerEvent(const PlayerEvent& event) override;
  // Where the reading stands, the offset as the player reports it.
  BookPlace CurrentPlace();
  // Makes the place current, the running state kept, and stores it.
  void GoToPlace(const BookPlace& place);
  // Goes to the place, the running state kept; while playing, what cannot be played there is
  // passed over when the reading runs on by itself, and said when the listener moved.
  Arrival MoveTo(const BookPlace& place, bool runningOn);
  void MoveToPage(bool forward);
  // What each tick does while the reading plays: the place stored now and then, the sleep timer.
  void OnTick();
  void MoveToHeading(bool forward);
  HRESULT PauseReading();
  // After P or Mayúscula+P from clip `from`: the clip reached, or the end met.
  void AnnounceClipStep(std::uint16_t from, const char* atTheEnd);
  // Next or previous bookmark, said with the heading when it changed.
  HRESULT GoToBookmark(HRESULT (BookNavigator::*operation)());
  // Enters the playing state. passOverUnplayable: a current clip that cannot be played is
  // passed over as the reading running on would (start-up), instead of being said.
  HRESULT StartReading(bool passOverUnplayable);
  // Passes over the current clip on the next main-loop turn, logged.
  void PassOverUnplayable(const std::string& what);
  // The reading running on by itself: the next clip that plays, passing over those whose
  // audio cannot be played (logged); after the section's last one, the next heading; after
  // the book's last, the stop.
  void RunOnToNextClip();
  void RunOnToNextSection();
  // Selects the first clip that plays from index on in the direction, logging each passed
  // over; false when none does.
  bool SelectPlayableClip(int index, int direction);
  // After a step landed on a clip that cannot be played: on in the same direction to the
  // first that plays, else back to the clip the step began at.
  void StepOverUnplayableClips(int direction, std::uint16_t from);
  // Leaves the playing state and tells the listener why (the file, when known).
  void StopForUnplayableSound(const std::string& file);
  // Not one sound file of the book can be opened (a text-only book, or one whose audio files
  // are all missing), while its folder can be read.
  bool NothingToHear();
  // Leaves the playing state, saying nothing.
  void LeavePlaying();
  // A clip could not be opened through no fault of the book: the reading stays where it
  // stands and nothing of the place is written. No output: the listener is told once, and the
  // reading starts from there when the output is back, unless the listener has moved or
  // opened another book meanwhile. A folder gone: the file is named.
  HRESULT WaitForOutsideFault();
  HRESULT WaitForOutput();
  void OnOutputBack();
  HRESULT OpenStartBook(const std::string& startBook);
  // Pauses, opens with open, and plays the book opened; after a failure the reading goes on
  // as it was.
  HRESULT OpenAndPlay(const std::function<HRESULT()>& open);
  HRESULT RunBookmarkCommand(HRESULT (BookNavigator::*operation)());

  WindowServices& services;
  ReadingView& view;
  BookNavigator navigator;
  ReadingNotices notices;
  std::uint32_t playing = 0;
  bool stopped = false;
  // The reading started on the book's title and no sound has been heard since: reaching the
  // end then means that the book has nothing to play.
  bool silentFromTheTop = false;
  // Something was passed over as unplayable and no sound has been heard since.
  bool passedOverSinceSound = false;
  // H moves between headings of this level; 0 for any level.
  int navigationLevel = 1;
  PageTimeFields fields;
  OutputWait outputWait;
  ReadingSleepTimer sleep;
  // The last tick while playing; none while paused.
  std::optional<std::chrono::steady_clock::time_point> lastTick;
  std::chrono::steady_clock::duration sincePlaceSaved{};
};
