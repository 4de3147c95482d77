// The listener's bookmarks as commands: define, delete one or all, and go to the next or
// previous one (said, with the heading when it changed). The bookmarks themselves are the
// navigator's. UI thread only.
#pragma once

#include "navigator/book_navigator.h"
#include "navigator/reading_notices.h"
#include "navigator/reading_status.h"
#include "navigator/reading_view.h"

class ReadingBookmarks {
 public:
  // All outlive the bookmarks.
  ReadingBookmarks(ReadingView& view, BookNavigator& navigator, ReadingNotices& notices,
                   ReadingStatus& status);

  HRESULT OnDefineBookmark() { return Run(&BookNavigator::DefineBookmark); }
  // Said, with the bookmarks left.
  HRESULT OnDeleteBookmark();
  // Said once the listener agreed and they are gone.
  HRESULT OnDeleteAllBookmarks();
  HRESULT OnNextBookmark() { return GoTo(&BookNavigator::NextBookmark); }
  HRESULT OnPreviousBookmark() { return GoTo(&BookNavigator::PreviousBookmark); }

 private:
  using Operation = HRESULT (BookNavigator::*)();
  HRESULT Run(Operation operation);
  HRESULT GoTo(Operation operation);

  ReadingView& view;
  BookNavigator& navigator;
  ReadingNotices& notices;
  ReadingStatus& status;
};
