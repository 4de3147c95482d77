#include "navigator/book_memory.h"
#include "navigator/book_navigator.h"
#include "navigator/message_text.h"
#include "resources/string_ids.h"

std::uint32_t BookNavigator::BookmarkCount() const {
  if (currentVolume == nullptr) return 0;
  return BookMemory(bookKey).BookmarkCount();
}

std::string BookNavigator::ClipMessage(int stringId) const {
  return FillNumbers(mainWindow->LoadString(stringId),
                     {sectionPlayer.CurrentClipIndex(), sectionPlayer.ClipCount()});
}

HRESULT BookNavigator::DefineBookmark() {
  if (currentVolume == nullptr || sectionPlayer.CurrentSection() == nullptr) return E_FAIL;
  // On an item without clips a bookmark could never be reached again.
  if (sectionPlayer.CurrentClipIndex() == 0) {
    mainWindow->Beep();
    return E_FAIL;
  }
  // A bookmark that was not stored is neither confirmed nor current: the field never shows a
  // number above the count.
  const std::optional<std::uint32_t> number = BookMemory(bookKey).AppendBookmark(CurrentPosition());
  if (!Saved(number.has_value())) return E_FAIL;
  currentBookmark = *number;
  mainWindow->ShowMessage(ClipMessage(kBookmarkDefinedString), MessageKind::Information);
  return S_OK;
}

HRESULT BookNavigator::GoToCurrentBookmark() {
  if (Succeeded(GoToStoredPosition(BookMemory(bookKey).Bookmark(currentBookmark)))) return S_OK;
  currentBookmark = 0;
  mainWindow->ShowMessage(mainWindow->LoadString(kBookmarkNotFoundString), MessageKind::Error);
  return E_FAIL;
}

HRESULT BookNavigator::NextBookmark() {
  if (currentVolume == nullptr) return E_FAIL;
  const std::uint32_t count = BookmarkCount();
  // After deletions the current number may lie above the count: it then counts as none.
  if (currentBookmark > count) currentBookmark = 0;
  ++currentBookmark;
  if (currentBookmark > count) currentBookmark = 1;
  return GoToCurrentBookmark();
}

HRESULT BookNavigator::PreviousBookmark() {
  if (currentVolume == nullptr) return E_FAIL;
  const std::uint32_t count = BookmarkCount();
  if (currentBookmark > count) currentBookmark = 0;
  if (currentBookmark <= 1) {
    currentBookmark = count;
  } else {
    --currentBookmark;
  }
  return GoToCurrentBookmark();
}

HRESULT BookNavigator::DeleteBookmark() {
  if (currentVolume == nullptr || sectionPlayer.CurrentSection() == nullptr) return E_FAIL;
  const BookMemory memory(bookKey);
  const std::optional<std::uint32_t> found = memory.LastBookmarkAt(CurrentPosition());
  if (!found) {
    mainWindow->ShowMessage(ClipMessage(kNoBookmarkHereString), MessageKind::Error);
    return E_FAIL;
  }
  if (!Saved(memory.RemoveBookmark(*found))) return E_FAIL;
  // The bookmarks after the deleted one moved down a number; standing on the deleted one, the
  // next is the one that followed it. The current number never lies above the count.
  if (currentBookmark >= *found && currentBookmark > 0) --currentBookmark;
  return S_OK;
}

HRESULT BookNavigator::DeleteAllBookmarks() {
  if (currentVolume == nullptr) return E_FAIL;
  if (!mainWindow->ShowMessage(mainWindow->LoadString(kDeleteAllQuestionString), MessageKind::Question))
    return S_OK;
  switch (BookMemory(bookKey).DeleteAllBookmarks()) {
    case BookmarksCleared::Cleared:
      return S_OK;
    case BookmarksCleared::NoneThere:
      return E_FAIL;
    case BookmarksCleared::Failed:
      break;
  }
  // Told to the unsaved handler; the failure itself is this call's result.
  static_cast<void>(Saved(false));
  return E_FAIL;
}
