// A book's memory in the settings store, as values: under the book's key the reading position,
// the place in its clip, volume, speed, folder and bookmarks; beside them, which book was opened
// last. This is the one place that knows the texts and numbers they are stored as (the names in
// book_settings.h, the texts in position_string.h), so that stores written by any version read
// the same. Reads give none for a value absent, unreadable or of the wrong kind; writes say
// whether they landed. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "navigator/position_string.h"

// What deleting every bookmark came to.
enum class BookmarksCleared {
  Cleared,    // there were bookmarks, and none is left
  NoneThere,  // there was nothing to delete
  Failed,     // bookmarks are still there: the store took no write
};

class BookMemory {
 public:
  // bookKey: the book's key below HKEY_CURRENT_USER, as BookKeyOf gives it.
  explicit BookMemory(std::string bookKey);

  std::optional<ReadingPosition> Position() const;
  std::optional<StoredPlace> Place() const;
  // As stored: the caller clamps them to the sliders' ranges.
  std::optional<std::int32_t> Volume() const;
  std::optional<std::int32_t> Speed() const;
  // Whole, however long.
  std::optional<std::string> Folder() const;

  [[nodiscard]] bool WritePosition(const ReadingPosition& position) const;
  [[nodiscard]] bool WritePlace(const StoredPlace& place) const;
  // The place's own position as the position, and the place, in one transaction: both or neither.
  [[nodiscard]] bool WritePositionAndPlace(const StoredPlace& place) const;
  [[nodiscard]] bool WriteVolume(std::int32_t level) const;
  [[nodiscard]] bool WriteSpeed(std::int32_t percent) const;
  [[nodiscard]] bool WriteFolder(std::string_view folder) const;

  // Bookmarks are numbered from 1 without gaps, in the order they were defined.
  std::uint32_t BookmarkCount() const;
  std::optional<ReadingPosition> Bookmark(std::uint32_t number) const;
  // Stores the position as the bookmark after the last; its number, none when it was not stored.
  [[nodiscard]] std::optional<std::uint32_t> AppendBookmark(const ReadingPosition& position) const;
  // The highest-numbered bookmark stored as exactly this position, looked for from the last
  // down to the first that cannot be read.
  std::optional<std::uint32_t> LastBookmarkAt(const ReadingPosition& position) const;
  // Deletes bookmark number, moving the later ones down one, in one transaction: the list is
  // renumbered as a whole or not at all, never a gap or a duplicate.
  [[nodiscard]] bool RemoveBookmark(std::uint32_t number) const;
  [[nodiscard]] BookmarksCleared DeleteAllBookmarks() const;

 private:
  std::string BookmarksKey() const;

  std::string key;
};

// The key of the book opened last; none when none is stored.
std::optional<std::string> LastBookKey();
[[nodiscard]] bool WriteLastBook(std::uint64_t fingerprint);
