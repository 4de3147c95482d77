// The reading waiting at a place for the sound output to come back: the watch that looks for
// the output, and the place it waits at, in which book. UI thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "navigator/book_place.h"
#include "playback/audio_output.h"

class OutputWait {
 public:
  // Waits at the place of the book (its generation); onBack runs once the output is back.
  // False when it was waiting already: the place is taken, the watch goes on as it was.
  bool Begin(std::uint32_t book, const BookPlace& place, std::function<void()> onBack);
  // The reading still stands where it waited: the same book, heading and clip.
  bool StillAt(std::uint32_t book, const BookPlace& here) const;

 private:
  AudioOutputWatch watch;
  std::uint32_t waitingBook = 0;
  BookPlace waitingPlace;
};
