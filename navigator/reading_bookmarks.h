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
  ReadingBookmarks(ReadingView& view, BookNavigator& navigator, ReadingNotices& notices, ReadingStatus& status);

  HRESULT OnDefineBookmark() { return Run(&BookNavigator::DefineBookmark); }
  HRESULT OnDeleteBookmark() { return Run(&BookNavigator::DeleteBookmark); }
  HRESULT OnDeleteAllBookmarks() { return Run(&BookNavigator::DeleteAllBookmarks); }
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
