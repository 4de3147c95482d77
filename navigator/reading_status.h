// What the window shows of the reading: the book's title and creator, the sliders at the
// book's volume and speed, the clip and bookmark fields, and the page and time fields with
// the book's pages and timeline. UI thread only.
#pragma once

#include <string>

#include "navigator/book_navigator.h"
#include "navigator/page_time_fields.h"
#include "navigator/reading_view.h"
#include "navigator/window_services.h"

class ReadingStatus {
 public:
  // The three outlive the status.
  ReadingStatus(WindowServices& services, ReadingView& view, BookNavigator& navigator);
  ~ReadingStatus();
  ReadingStatus(const ReadingStatus&) = delete;
  ReadingStatus& operator=(const ReadingStatus&) = delete;

  // The title field, and the sliders at the book's volume and speed; false with no book on show.
  bool ShowBookTitle();
  // The clip, bookmark, page and time fields where the reading stands.
  void Refresh();
  // Once a book is on show and its first sound is on its way: its pages and times.
  void ShowBook() { fields.ShowBook(); }
  PageList& Pages() { return fields.Pages(); }
  const BookTimeline& Timeline() const { return fields.Timeline(); }

 private:
  void ShowCurrentText();

  ReadingView& view;
  BookNavigator& navigator;
  PageTimeFields fields;
  // The heading without clips last shown (with its book's folder: a node of the next book may
  // take its address), and the text it begins with.
  const SectionNode* textOnlySection = nullptr;
  std::string textOnlyFolder;
  std::string textOnlyLink;
};
