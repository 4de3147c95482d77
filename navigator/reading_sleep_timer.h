// The sleep timer as the reading runs it: the listener's choice of its length (or the end of
// the heading, or off), the warning a minute before, the fade over its last seconds, and the
// pause at its end. Owns the timer's state. UI thread only.
#pragma once

#include <functional>

#include "navigator/book_navigator.h"
#include "navigator/book_place.h"
#include "navigator/reading_view.h"
#include "navigator/sleep_timer.h"
#include "navigator/window_services.h"

class ReadingSleepTimer {
 public:
  // The three outlive the timer; pause leaves the playing state when the timer ends.
  ReadingSleepTimer(WindowServices& services, ReadingView& view, BookNavigator& navigator,
                    std::function<void()> pause);

  // Ctrl+Mayúscula+T: asks for the timer's length, said.
  void Choose();
  // Each tick while the reading plays: the time played since the last tick, and where the
  // reading stands (for a timer that ends with the heading).
  void Advance(SleepTimer::Duration played, const BookPlace& here);
  // The timer ends with the heading now ending: the reading pauses, at the listener's volume.
  bool AtHeadingEnd() const { return timer.AtHeadingEnd(); }
  void End();

 private:
  WindowServices& services;
  ReadingView& view;
  BookNavigator& navigator;
  std::function<void()> pause;
  SleepTimer timer;
};
