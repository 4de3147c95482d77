/*
 * Keeps the list of recent books as numbered registry values that hold fingerprints only; a
 * fingerprint leads to the book's own key, where its folder and title are. Remembering a book
 * rewrites the whole list in one transaction, and reading joins each fingerprint to its folder and
 * title again. Both start from StoredEntries, which stops at the first missing number, so the
 * values have to be numbered without gaps.
 */
#include "navigator/recent_books.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "book/book_finding.h"
#include "book/book_model.h"
#include "book/display_text.h"
#include "navigator/book_memory.h"
#include "navigator/book_settings.h"
#include "settings/registry_store.h"
#include "settings/settings_transaction.h"

namespace {

std::string EntryName(std::size_t index) {
  return kRecentBookValuePrefix + std::to_string(index + 1);
}

// The fingerprints as stored, newest first, up to the first gap.
std::vector<std::string> StoredEntries() {
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < kMostRecentBooks; ++i) {
    std::optional<std::string> text = ReadStoredText(kRecentBooksKey, EntryName(i).c_str());
    // An empty value ends the list just as a missing one does.
    if (!text || text->empty()) break;
    entries.push_back(std::move(*text));
  }
  return entries;
}

// Older versions read back at most kMostStoredTextLength bytes: a longer title is cut before a
// whole character.
std::string StorableTitle(std::string title) {
  const std::size_t most = kMostStoredTextLength;
  if (title.size() <= most) return title;
  // The byte at the cut is the first one dropped; while it continues a character, the cut moves
  // back to that character's start. With a limit of 10 and a two-byte «ñ» at bytes 9 and 10, end
  // goes from 10 to 9 and the whole «ñ» is left out.
  std::size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80) --end;
  title.resize(end);
  return title;
}

}  // namespace

bool RememberRecentBook(const BookVolume& volume) {
  const std::string fingerprint = std::to_string(volume.fingerprint);
  std::vector<std::string> entries = StoredEntries();
  // Taken out before it goes in at the top, so a book opened again moves instead of standing
  // twice: opening 2 in the list 3, 1, 2 gives 2, 3, 1.
  std::erase(entries, fingerprint);
  entries.insert(entries.begin(), fingerprint);
  if (entries.size() > kMostRecentBooks) entries.resize(kMostRecentBooks);

  // Title and list change together: a return before Commit leaves neither stored.
  SettingsTransaction transaction;
  const std::string title = StorableTitle(DisplayTitle(volume.title, volume.charset));
  if (!RegPutLongString(HKEY_CURRENT_USER, BookKeyOf(volume.fingerprint).c_str(), kBookTitleValue, title))
    return false;
  // A new first entry shifts those after it, so each place is written again.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!RegPutLongString(HKEY_CURRENT_USER, kRecentBooksKey, EntryName(i).c_str(), entries[i])) return false;
  }
  return transaction.Commit() == 1;
}

std::vector<RecentBook> ReadRecentBooks() {
  std::vector<RecentBook> books;
  for (const std::string& fingerprint : StoredEntries()) {
    const std::string key = BookKeyOf(std::string_view(fingerprint));
    std::optional<std::string> folder = BookMemory(key).Folder();
    if (!folder || folder->empty()) continue;
    RecentBook book;
    book.folder = std::move(*folder);
    std::optional<std::string> title = ReadStoredText(key, kBookTitleValue);
    if (title && !title->empty()) {
      book.title = std::move(*title);
    } else {
      book.title = DisplayText(std::filesystem::path(book.folder).filename().string());
    }
    // With an error code, a path that cannot be reached reads as not present instead of throwing;
    // the book stays in the list, marked so.
    std::error_code error;
    // A zipped book is stored by its archive's path.
    book.folderPresent = std::filesystem::is_directory(book.folder, error) || IsZipFile(book.folder);
    books.push_back(std::move(book));
  }
  return books;
}

bool ClearRecentBooks() {
  // When the deletion does not report success, a key without values still counts as cleared.
  return RegDeleteKeyTree(HKEY_CURRENT_USER, kRecentBooksKey) == 1 ||
         RegCountValues(HKEY_CURRENT_USER, kRecentBooksKey) == 0;
}
