// The open book's timeline: where each heading begins in the book's time and how long the
// book lasts, read in the background once the book is on show. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "book/book_model.h"
#include "navigator/book_place.h"
#include "navigator/window_services.h"

class TimelineReader;

class BookTimeline {
 public:
  BookTimeline();
  BookTimeline(const BookTimeline&) = delete;
  BookTimeline& operator=(const BookTimeline&) = delete;
  ~BookTimeline();

  // Forgets the book before and starts reading the volume's times; ready runs on the UI
  // thread once they are known.
  void Start(BookVolume* volume, WindowServices& services, std::function<void()> ready);
  void Clear();
  bool Known() const { return known; }
  // The book's length in seconds: its declared total time, else the sum of its headings'.
  double Total() const { return total; }
  // The book's time at the place; Known() first.
  double TimeAt(const BookPlace& place) const;
  // The place at the book's time; false when the times are not known or nothing plays there.
  bool PlaceAt(double seconds, BookPlace* place) const;

 private:
  struct Heading {
    SectionNode* node;
    double start;   // seconds into the book
    double length;  // seconds its clips play
  };

  std::vector<Heading> headings;  // book order: index id - 1
  std::unique_ptr<TimelineReader> reader;
  double declaredTotal = -1.0;
  double total = -1.0;
  bool known = false;
};
