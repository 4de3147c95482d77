// The books opened lately, newest first, as the Archivo menu offers them. The list is kept in
// the settings store under kRecentBooksKey, one value a book ("Libro1" the newest), each the
// book's fingerprint; the title is kept under the book's own key, beside its folder.
// No Qt. UI thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct BookVolume;

inline constexpr std::size_t kMostRecentBooks = 10;

struct RecentBook {
  std::string title;   // UTF-8, as the title field shows it; the folder's name when none is stored
  std::string folder;  // as stored: the file system's bytes
  bool folderPresent = false;
};

// Puts the volume's book at the top of the list (the eleventh falls off) and stores its title,
// in one transaction. False when nothing of it was stored.
bool RememberRecentBook(const BookVolume& volume);
// The list as stored, newest first; a book with no folder stored is left out.
std::vector<RecentBook> ReadRecentBooks();
// Forgets the list (the books' own settings stay). True when no list is left.
bool ClearRecentBooks();
