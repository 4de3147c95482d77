// The book's printed pages and times as the window shows them: the page list and the timeline
// of the book on show, and the page and time fields kept up to date with the reading. Forgets
// both when the book goes off show. UI thread only.
#pragma once

#include <cstdint>

#include "navigator/book_navigator.h"
#include "navigator/book_timeline.h"
#include "navigator/page_list.h"
#include "navigator/reading_view.h"
#include "navigator/window_services.h"

class PageTimeFields {
 public:
  // The three outlive the fields.
  PageTimeFields(WindowServices& services, ReadingView& view, BookNavigator& navigator);

  // Once a book is on show: its pages now, its times read in the background.
  void ShowBook();
  // The page and time fields where the reading stands; the time shown only when its whole
  // seconds changed.
  void Refresh();
  PageList& Pages() { return pages; }
  const BookTimeline& Timeline() const { return timeline; }

 private:
  WindowServices& services;
  ReadingView& view;
  BookNavigator& navigator;
  // The book whose pages and times are shown (the navigator's book generation).
  std::uint32_t shownBook = 0;
  PageList pages;
  BookTimeline timeline;
  // The page field shows the page of this heading and clip.
  std::uint32_t pageSection = 0;
  std::uint16_t pageClip = 0;
};
