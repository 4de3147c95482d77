#include "navigator/book_navigator.h"
#include "navigator/book_settings.h"
#include "navigator/message_text.h"
#include "settings/registry_store.h"
#include "settings/settings_transaction.h"

namespace {

constexpr int kBookmarkDefinedString = 113;
constexpr int kBookmarkNotFoundString = 116;
constexpr int kNoBookmarkHereString = 117;
constexpr int kDeleteAllQuestionString = 118;

std::string BookmarkName(std::uint32_t number) {
  return kBookmarkValuePrefix + std::to_string(number);
}

}  // namespace

std::string BookNavigator::BookmarkKey() const {
  return bookKey + "\\" + kBookmarksSubkey;
}

std::uint32_t BookNavigator::BookmarkCount() const {
  if (currentVolume == nullptr) return 0;
  return RegCountValues(HKEY_CURRENT_USER, BookmarkKey().c_str());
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
  const std::uint32_t number = BookmarkCount() + 1;
  // A bookmark that was not stored is neither confirmed nor current: the field never shows a
  // number above the count.
  if (!Saved(RegPutString(HKEY_CURRENT_USER, BookmarkKey().c_str(), BookmarkName(number).c_str(),
                          CurrentPosition().c_str()) == 1)) {
    return E_FAIL;
  }
  currentBookmark = number;
  mainWindow->ShowMessage(ClipMessage(kBookmarkDefinedString), MessageKind::Information);
  return S_OK;
}

HRESULT BookNavigator::GoToCurrentBookmark() {
  if (Succeeded(GoToStoredPosition(kBookmarksSubkey, BookmarkName(currentBookmark).c_str()))) return S_OK;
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
  const std::string position = CurrentPosition();
  const std::string key = BookmarkKey();
  const std::uint32_t count = BookmarkCount();
  std::uint32_t found = 0;
  char value[kValueCapacity];
  for (std::uint32_t k = count; k >= 1; --k) {
    if (!RegGetString(HKEY_CURRENT_USER, key.c_str(), BookmarkName(k).c_str(), "", value, sizeof value))
      break;
    if (position == value) {
      found = k;
      break;
    }
  }
  if (found == 0) {
    mainWindow->ShowMessage(ClipMessage(kNoBookmarkHereString), MessageKind::Error);
    return E_FAIL;
  }
  if (!Saved(RemoveBookmark(found, count))) return E_FAIL;
  // The bookmarks after the deleted one moved down a number; standing on the deleted one, the
  // next is the one that followed it. The current number never lies above the count.
  if (currentBookmark >= found && currentBookmark > 0) --currentBookmark;
  return S_OK;
}

bool BookNavigator::RemoveBookmark(std::uint32_t number, std::uint32_t count) const {
  const std::string key = BookmarkKey();
  char value[kValueCapacity];
  // The list is renumbered as a whole or not at all: never a gap or a duplicate.
  SettingsTransaction transaction;
  for (std::uint32_t j = number; j < count; ++j) {
    if (!RegGetString(HKEY_CURRENT_USER, key.c_str(), BookmarkName(j + 1).c_str(), "", value, sizeof value) ||
        !RegPutString(HKEY_CURRENT_USER, key.c_str(), BookmarkName(j).c_str(), value)) {
      return false;
    }
  }
  return RegDeleteNamedValue(HKEY_CURRENT_USER, key.c_str(), BookmarkName(count).c_str()) == 1 &&
         transaction.Commit() == 1;
}

HRESULT BookNavigator::DeleteAllBookmarks() {
  if (currentVolume == nullptr) return E_FAIL;
  if (!mainWindow->ShowMessage(mainWindow->LoadString(kDeleteAllQuestionString), MessageKind::Question))
    return S_OK;
  if (RegDeleteKeyTree(HKEY_CURRENT_USER, BookmarkKey().c_str()) == 1) return S_OK;
  // Without a bookmark key there was nothing to delete; with bookmarks still there, the store failed.
  Saved(BookmarkCount() == 0);
  return E_FAIL;
}
