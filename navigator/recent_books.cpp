/*
 * Keeps the recent list as fingerprints only and reaches each folder and title through the book's
 * own key. Remembering a book reads the stored list, reorders it in memory and writes it back
 * inside one transaction; reading walks the same entries and joins each to its book's values. Both
 * go through StoredEntries, so they agree on the order and on where the list ends.
 */
#include "navigator/recent_books.h"

#include <algorithm>
#include <filesystem>

#include "book/book_finding.h"
#include "book/book_model.h"
#include "book/display_text.h"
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
    char text[kValueCapacity];
    if (!RegGetString(HKEY_CURRENT_USER, kRecentBooksKey, EntryName(i).c_str(), "", text, sizeof text) ||
        text[0] == '\0') {
      break;
    }
    entries.emplace_back(text);
  }
  return entries;
}

// The store keeps at most 259 bytes of a string: a longer title is cut before a whole character.
std::string StorableTitle(std::string title) {
  const std::size_t most = kValueCapacity - 1;
  if (title.size() <= most) return title;
  // title[end] is the first byte dropped. If a two-byte character fills bytes 258 and 259, byte
  // 259 is a continuation byte, so end steps back to 258 and the whole character goes.
  std::size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80) --end;
  title.resize(end);
  return title;
}

}  // namespace

bool RememberRecentBook(const BookVolume& volume) {
  const std::string fingerprint = std::to_string(volume.fingerprint);
  std::vector<std::string> entries = StoredEntries();
  // Opening a listed book again moves it to the front instead of listing it twice; only a new book
  // can push the list past its limit.
  std::erase(entries, fingerprint);
  entries.insert(entries.begin(), fingerprint);
  if (entries.size() > kMostRecentBooks) entries.resize(kMostRecentBooks);

  SettingsTransaction transaction;
  const std::string title = StorableTitle(DisplayTitle(volume.title, volume.charset));
  if (RegPutString(HKEY_CURRENT_USER, BookKeyOf(volume.fingerprint).c_str(), kBookTitleValue,
                   title.c_str()) != 1)
    return false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (RegPutString(HKEY_CURRENT_USER, kRecentBooksKey, EntryName(i).c_str(), entries[i].c_str()) != 1)
      return false;
  }
  return transaction.Commit() == 1;
}

std::vector<RecentBook> ReadRecentBooks() {
  std::vector<RecentBook> books;
  for (const std::string& fingerprint : StoredEntries()) {
    const std::string key = BookKeyOf(std::string_view(fingerprint));
    std::string folder = StoredBookFolder(key);
    if (folder.empty()) continue;
    RecentBook book;
    book.folder = std::move(folder);
    char title[kValueCapacity];
    if (RegGetString(HKEY_CURRENT_USER, key.c_str(), kBookTitleValue, "", title, sizeof title) &&
        title[0] != '\0') {
      book.title = title;
    } else {
      book.title = DisplayText(std::filesystem::path(book.folder).filename().string());
    }
    // With the error argument a failed lookup counts as not a directory instead of throwing.
    std::error_code error;
    // A zipped book is stored by its archive's path.
    book.folderPresent = std::filesystem::is_directory(book.folder, error) || IsZipFile(book.folder);
    books.push_back(std::move(book));
  }
  return books;
}

bool ClearRecentBooks() {
  // Deleting may fail because there is nothing to delete; a count of zero still means success.
  return RegDeleteKeyTree(HKEY_CURRENT_USER, kRecentBooksKey) == 1 ||
         RegCountValues(HKEY_CURRENT_USER, kRecentBooksKey) == 0;
}
