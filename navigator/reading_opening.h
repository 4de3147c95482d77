// Opening books for the reading: at start-up (the book named, one at the root of a medium,
// or the last one), from the Open dialog, from the recent books, and handed over by a later
// start of the program; each put on show and played from where it was left. UI thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "navigator/book_navigator.h"
#include "navigator/reading_notices.h"
#include "navigator/reading_playback.h"
#include "navigator/reading_status.h"
#include "navigator/reading_view.h"
#include "navigator/window_services.h"

class ReadingOpening {
 public:
  // All outlive the opening.
  ReadingOpening(WindowServices& services, ReadingView& view, BookNavigator& navigator,
                 ReadingNotices& notices, ReadingStatus& status, ReadingPlayback& playback);

  // Opens startBook (a folder or its DISCINFO.HTML; an NCC.HTML opens alone) when given,
  // else a book at the root of a medium, else the last book; then plays it. A library's
  // volumes that could not be read are named first.
  HRESULT OnPlayerStart(const std::string& startBook);
  // Pauses while the dialog is open; a book chosen and opened plays from where it was left,
  // a cancel (or a choice that opens nothing) lets the reading go on as it was.
  HRESULT OnOpen();
  // The book at index of the recent books (0 the newest), opened and played as OnOpen does; one
  // whose folder is gone, or that cannot be opened, is said and the reading goes on as it was.
  HRESULT OnOpenRecent(std::size_t index);
  // A book handed over by a program started later on the same settings store (a folder, its
  // NCC.HTML or DISCINFO.HTML, a zip, a package file), as an absolute path: opened and played as
  // OnOpen's choice is, said; one that cannot be opened is said and the reading goes on as it was.
  HRESULT OnOpenHanded(const std::string& path);
  // Forgets the recent books, said; a store that takes no write is told as for any setting.
  void OnClearRecentBooks();

 private:
  // The book the start argument names, or the message why not.
  bool OpenStartBook(const std::string& startBook);
  // Pauses, opens with open, and plays the book opened; after a failure the reading goes on
  // as it was.
  HRESULT OpenAndPlay(const std::function<bool()>& open);

  WindowServices& services;
  ReadingView& view;
  BookNavigator& navigator;
  ReadingNotices& notices;
  ReadingStatus& status;
  ReadingPlayback& playback;
};
