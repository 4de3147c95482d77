// The reading as the window drives it: owns the navigator and the parts that act on it —
// playing, the moves, the bookmarks, the opening of books, the sleep timer, what is said and
// what is shown — and wires them to one another and to the player's events. No Qt. UI thread
// only.
#pragma once

#include "navigator/book_navigator.h"
#include "navigator/reading_bookmarks.h"
#include "navigator/reading_moves.h"
#include "navigator/reading_notices.h"
#include "navigator/reading_opening.h"
#include "navigator/reading_playback.h"
#include "navigator/reading_sleep_timer.h"
#include "navigator/reading_status.h"
#include "navigator/reading_view.h"
#include "navigator/reading_voices.h"
#include "navigator/window_services.h"
#include "playback/player_event.h"

class ReadingController : private PlayerEventListener {
 public:
  // Both outlive the controller. The listener's choices in the window's tree must reach
  // Moves().OnHeadingChosen; its ticks, Playback().OnTimer.
  ReadingController(WindowServices& services, ReadingView& view);
  ReadingController(const ReadingController&) = delete;
  ReadingController& operator=(const ReadingController&) = delete;
  ~ReadingController();

  BookNavigator& Navigator() { return navigator; }
  const BookNavigator& Navigator() const { return navigator; }
  ReadingPlayback& Playback() { return playback; }
  const ReadingPlayback& Playback() const { return playback; }
  ReadingMoves& Moves() { return moves; }
  const ReadingMoves& Moves() const { return moves; }
  ReadingBookmarks& Bookmarks() { return bookmarks; }
  ReadingOpening& Opening() { return opening; }
  ReadingSleepTimer& Sleep() { return sleep; }
  ReadingNotices& Notices() { return notices; }
  ReadingStatus& Status() { return status; }
  ReadingVoices& Voices() { return voices; }
  const ReadingVoices& Voices() const { return voices; }
  // ¿Dónde estoy? and Enter in the tree: where the reading stands, said.
  void OnWhereAmI();
  void OnReselect();

 private:
  void OnPlayerEvent(const PlayerEvent& event) override { playback.OnPlayerEvent(event); }

  BookNavigator navigator;
  ReadingNotices notices;
  ReadingStatus status;
  ReadingSleepTimer sleep;
  ReadingPlayback playback;
  ReadingMoves moves;
  ReadingBookmarks bookmarks;
  ReadingOpening opening;
  ReadingVoices voices;
};
