/*
 * Passes bookmark commands to the navigator as member-function pointers. Run calls one and
 * refreshes the status only if it succeeded; GoTo wraps Run in MoveAndStorePlace for the commands
 * that move the reading.
 */
#include "navigator/reading_bookmarks.h"

#include <string>

#include "navigator/spoken_texts.h"

ReadingBookmarks::ReadingBookmarks(ReadingView& readingView, BookNavigator& bookNavigator,
                                   ReadingNotices& readingNotices, ReadingStatus& readingStatus)
    : view(readingView), navigator(bookNavigator), notices(readingNotices), status(readingStatus) {}

HRESULT ReadingBookmarks::Run(Operation operation) {
  if (Failed((navigator.*operation)())) return E_FAIL;
  status.Refresh();
  return S_OK;
}

HRESULT ReadingBookmarks::OnDeleteBookmark() {
  if (Failed(Run(&BookNavigator::DeleteBookmark))) return E_FAIL;
  view.Announce(SpokenBookmarkDeleted(navigator.BookmarkCount()));
  return S_OK;
}

HRESULT ReadingBookmarks::OnDeleteAllBookmarks() {
  // Counted first, so that a book without bookmarks announces nothing: 3 before and 0 after is
  // said, 3 and 3 is not.
  const std::uint32_t before = navigator.BookmarkCount();
  if (Failed(Run(&BookNavigator::DeleteAllBookmarks))) return E_FAIL;
  // The listener may have said no.
  if (before > 0 && navigator.BookmarkCount() == 0) view.Announce(kSpokenAllBookmarksDeleted);
  return S_OK;
}

HRESULT ReadingBookmarks::GoTo(Operation operation) {
  // Taken before the move, because AnnounceMove compares it with the section reached.
  const SectionNode* before = navigator.Sections().CurrentSection();
  HRESULT moved = E_FAIL;
  navigator.MoveAndStorePlace([&] { moved = Run(operation); });
  if (Failed(moved)) return E_FAIL;
  notices.AnnounceMove(before, SpokenBookmark(navigator.CurrentBookmark(), navigator.BookmarkCount()));
  return S_OK;
}
