/*
 * Holds one watch for the sound output and the latest place given to it; places are compared
 * without their seconds.
 */
#include "navigator/output_wait.h"

bool OutputWait::Begin(std::uint32_t book, const BookPlace& place, std::function<void()> onBack) {
  waitingBook = book;
  waitingPlace = place;
  if (watch.Watching()) return false;
  watch.Start(std::move(onBack));
  return true;
}

bool OutputWait::StillAt(std::uint32_t book, const BookPlace& here) const {
  return book == waitingBook && here.section == waitingPlace.section && here.clip == waitingPlace.clip;
}
