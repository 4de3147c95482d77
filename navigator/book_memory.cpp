/*
 * Translates between a book's typed values and the texts and numbers of the settings store.
 * Positions and places go through the formatting and parsing functions of position_string.h,
 * volume and speed are 32-bit values, and bookmarks are numbered values in a subkey of their own.
 * Nothing is cached: a read asks the store again, so the object holds no more than the key.
 * Changes that touch several values run inside a SettingsTransaction, committed as the last step.
 */
#include "navigator/book_memory.h"

#include "navigator/book_settings.h"
#include "settings/registry_store.h"
#include "settings/settings_transaction.h"

namespace {

bool WriteText(const std::string& key, const char* name, std::string_view text) {
  return RegPutLongString(HKEY_CURRENT_USER, key.c_str(), name, text);
}

std::optional<std::int32_t> StoredNumber(const std::string& key, const char* name) {
  std::uint32_t number = 0;
  if (RegGetDword(HKEY_CURRENT_USER, key.c_str(), name, &number, 0) != 1) return std::nullopt;
  // Kept as the 32 bits of a signed number: a volume is stored below zero.
  return static_cast<std::int32_t>(number);
}

// The cast keeps the bits, and StoredNumber turns them back: -600 is stored as 4294966696 and read
// as -600.
bool WriteNumber(const std::string& key, const char* name, std::int32_t number) {
  return RegPutDword(HKEY_CURRENT_USER, key.c_str(), name, static_cast<std::uint32_t>(number)) == 1;
}

std::string BookmarkName(std::uint32_t number) {
  return kBookmarkValuePrefix + std::to_string(number);
}

}  // namespace

BookMemory::BookMemory(std::string bookKey) : key(std::move(bookKey)) {}

std::optional<ReadingPosition> BookMemory::Position() const {
  // There are two ways to get none: no readable text is stored, or the text does not parse as a
  // position.
  const std::optional<std::string> text = ReadStoredText(key, kPositionValue);
  return text ? PositionFromText(*text) : std::nullopt;
}

std::optional<StoredPlace> BookMemory::Place() const {
  const std::optional<std::string> text = ReadStoredText(key, kOffsetValue);
  return text ? PlaceFromText(*text) : std::nullopt;
}

std::optional<std::int32_t> BookMemory::Volume() const {
  return StoredNumber(key, kVolumeValue);
}

std::optional<std::int32_t> BookMemory::Speed() const {
  return StoredNumber(key, kSpeedValue);
}

std::optional<std::string> BookMemory::Folder() const {
  return RegGetLongString(HKEY_CURRENT_USER, key.c_str(), kBookFolderValue);
}

bool BookMemory::WritePosition(const ReadingPosition& position) const {
  return WriteText(key, kPositionValue, FormatPosition(position));
}

bool BookMemory::WritePlace(const StoredPlace& place) const {
  return WriteText(key, kOffsetValue, FormatPlace(place));
}

bool BookMemory::WritePositionAndPlace(const StoredPlace& place) const {
  SettingsTransaction transaction;
  // The order matters: a failed write ends the chain before Commit, so a position is not committed
  // without its place.
  return WritePosition(place.position) && WritePlace(place) && transaction.Commit() == 1;
}

bool BookMemory::WriteVolume(std::int32_t level) const {
  return WriteNumber(key, kVolumeValue, level);
}

bool BookMemory::WriteSpeed(std::int32_t percent) const {
  return WriteNumber(key, kSpeedValue, percent);
}

bool BookMemory::WriteFolder(std::string_view folder) const {
  return WriteText(key, kBookFolderValue, folder);
}

// Bookmarks have a subkey to themselves because BookmarkCount counts the values in it; any other
// value stored there would be taken for a bookmark.
std::string BookMemory::BookmarksKey() const {
  return key + "\\" + kBookmarksSubkey;
}

std::uint32_t BookMemory::BookmarkCount() const {
  return RegCountValues(HKEY_CURRENT_USER, BookmarksKey().c_str());
}

std::optional<ReadingPosition> BookMemory::Bookmark(std::uint32_t number) const {
  const std::optional<std::string> text = ReadStoredText(BookmarksKey(), BookmarkName(number).c_str());
  return text ? PositionFromText(*text) : std::nullopt;
}

std::optional<std::uint32_t> BookMemory::AppendBookmark(const ReadingPosition& position) const {
  // Since the numbers run from 1 without gaps, the count is also the highest number in use: with
  // three bookmarks the new one is 4, with none it is 1.
  const std::uint32_t number = BookmarkCount() + 1;
  if (!WriteText(BookmarksKey(), BookmarkName(number).c_str(), FormatPosition(position))) return std::nullopt;
  return number;
}

std::optional<std::uint32_t> BookMemory::LastBookmarkAt(const ReadingPosition& position) const {
  // The text as a bookmark of this position is stored, not any text that reads as it.
  const std::string wanted = FormatPosition(position);
  const std::string marks = BookmarksKey();
  // The unsigned k stops at 0 before it could wrap round, and with no bookmarks the loop does not
  // run.
  for (std::uint32_t k = BookmarkCount(); k >= 1; --k) {
    const std::optional<std::string> text = ReadStoredText(marks, BookmarkName(k).c_str());
    if (!text) break;
    if (*text == wanted) return k;
  }
  return std::nullopt;
}

bool BookMemory::RemoveBookmark(std::uint32_t number) const {
  const std::string marks = BookmarksKey();
  // Opened before the count is taken, so that counting, moving and deleting belong to one
  // transaction. The early returns below leave without committing.
  SettingsTransaction transaction;
  const std::uint32_t count = BookmarkCount();
  if (number == 0 || number > count) return false;
  // Each later bookmark moves down as the very text it was stored as.
  for (std::uint32_t j = number; j < count; ++j) {
    const std::optional<std::string> text = ReadStoredText(marks, BookmarkName(j + 1).c_str());
    if (!text || !WriteText(marks, BookmarkName(j).c_str(), *text)) return false;
  }
  return RegDeleteNamedValue(HKEY_CURRENT_USER, marks.c_str(), BookmarkName(count).c_str()) == 1 &&
         transaction.Commit() == 1;
}

BookmarksCleared BookMemory::DeleteAllBookmarks() const {
  // Any other result does not tell a missing key from a failed deletion, so the bookmarks still
  // there decide.
  if (RegDeleteKeyTree(HKEY_CURRENT_USER, BookmarksKey().c_str()) == 1) return BookmarksCleared::Cleared;
  // Without a bookmark key there was nothing to delete; with bookmarks still there, the store failed.
  return BookmarkCount() == 0 ? BookmarksCleared::NoneThere : BookmarksCleared::Failed;
}

std::optional<std::string> LastBookKey() {
  const std::optional<std::string> fingerprint = ReadStoredText(kProgramKey, kLastBookValue);
  if (!fingerprint) return std::nullopt;
  // The fingerprint stays the decimal text WriteLastBook stored; it is not turned back into a
  // number here.
  return BookKeyOf(std::string_view(*fingerprint));
}

bool WriteLastBook(std::uint64_t fingerprint) {
  return WriteText(kProgramKey, kLastBookValue, std::to_string(fingerprint));
}
