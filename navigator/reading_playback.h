// The reading's playing state: play, pause and stop with the tick that runs while it plays,
// the reading running on by itself from clip to clip and heading to heading, what is passed
// over as unplayable, and the wait for a sound output that went away. UI thread only.
//
// Invariant: IsPlaying() exactly while the tick runs and the view shows the pause bars.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "navigator/book_navigator.h"
#include "navigator/book_place.h"
#include "navigator/output_wait.h"
#include "navigator/reading_notices.h"
#include "navigator/reading_sleep_timer.h"
#include "navigator/reading_status.h"
#include "navigator/reading_view.h"
#include "navigator/window_services.h"
#include "playback/player_event.h"
#include "playback/status.h"

class ReadingPlayback {
 public:
  // All outlive the playback.
  ReadingPlayback(WindowServices& services, ReadingView& view, BookNavigator& navigator,
                  ReadingNotices& notices, ReadingStatus& status, ReadingSleepTimer& sleep);

  bool IsPlaying() const { return playing; }
  // Stopped, not paused (the Stop command, or the book heard to its end), until the reading
  // plays again: the next Play starts the heading afresh.
  bool IsStopped() const { return stopped; }

  // Play, or pause (said).
  HRESULT TogglePlay();
  // The Play / Pause command: TogglePlay, and a resume said too.
  void OnPlayPause();
  // Leaves the playing state where the reading stands; resumed, it goes on from that moment.
  bool Pause();
  void StopPlayback();
  // The Stop command: StopPlayback, said.
  void OnStop();
  // Enters the playing state. passOverUnplayable: a current clip that cannot be played is
  // passed over as the reading running on would (start-up), instead of being said.
  bool Start(bool passOverUnplayable);
  bool StartTickTimer();
  void StopTickTimer();
  void OnTimer();
  void OnPlayerEvent(const PlayerEvent& event);

  // Goes to the place, the running state kept; while playing, what cannot be played there is
  // passed over when the reading runs on by itself, and said when the listener moved.
  Arrival MoveTo(const BookPlace& place, bool runningOn);
  // MoveTo the listener's choice, and stores it as the position and the place.
  void MoveAndStore(const BookPlace& place);
  // Selects the first clip that plays from index on in the direction, logging each passed
  // over; false when none does.
  bool SelectPlayableClip(int index, int direction);

 private:
  // What each tick does while the reading plays: the place stored now and then, the sleep timer.
  void OnTick();
  // Passes over the current clip on the next main-loop turn, logged.
  void PassOverUnplayable(const std::string& what);
  // The reading running on by itself: the next clip that plays, passing over those whose
  // audio cannot be played (logged); after the section's last one, the next heading; after
  // the book's last, the stop.
  void RunOnToNextClip();
  void RunOnToNextSection();
  // The book has been heard to its end: stopped there, and the listener told how it ended.
  void EndOfBook();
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
  void WaitForOutsideFault();
  void WaitForOutput();
  void OnOutputBack();

  WindowServices& services;
  ReadingView& view;
  BookNavigator& navigator;
  ReadingNotices& notices;
  ReadingStatus& status;
  ReadingSleepTimer& sleep;
  bool playing = false;
  bool stopped = false;
  // The reading started on the book's title and no sound has been heard since: reaching the
  // end then means that the book has nothing to play.
  bool silentFromTheTop = false;
  // Something was passed over as unplayable and no sound has been heard since.
  bool passedOverSinceSound = false;
  // The sound file last passed over as unplayable, named when the book ends without sound.
  std::string passedOverFile;
  OutputWait outputWait;
  // The last tick while playing; none while paused.
  std::optional<std::chrono::steady_clock::time_point> lastTick;
  std::chrono::steady_clock::duration sincePlaceSaved{};
};
