/*
 * Counts down only through Advance, which takes the time played; the heading-end mode leaves the
 * ending to the caller.
 */
#include "navigator/sleep_timer.h"

#include <algorithm>

void SleepTimer::Set(Duration length) {
  left = length;
  running = true;
  atHeadingEnd = false;
  // A timer shorter than the warning has nothing to warn of.
  warned = length <= kWarning;
}

void SleepTimer::SetAtHeadingEnd() {
  running = atHeadingEnd = true;
  warned = true;
}

void SleepTimer::Off() {
  running = atHeadingEnd = false;
}

SleepTimer::Due SleepTimer::Advance(Duration played) {
  if (!running || atHeadingEnd) return Due::Nothing;
  left -= std::max(played, Duration(0));
  // Tested before the warning: a step from 61 s past zero gives End alone.
  if (left <= Duration(0)) {
    // Off also returns Loudness to full, so pause before applying it.
    Off();
    return Due::End;
  }
  if (!warned && left <= kWarning) {
    warned = true;
    return Due::Warning;
  }
  return Due::Nothing;
}

double SleepTimer::Loudness() const {
  if (!running || atHeadingEnd || left >= kFade) return 1.0;
  return std::clamp(static_cast<double>(left.count()) / static_cast<double>(kFade.count()), 0.0, 1.0);
}
