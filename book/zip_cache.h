// The folder where zipped books are extracted, one folder per archive's bytes, and its
// upkeep: the least recently used folders go once the whole passes its size cap, never one
// that a book is open from (in any instance) nor one still being extracted. Any thread, one
// call at a time per cache folder in a process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "book/work_handle.h"

// $XDG_CACHE_HOME/parlavoz (when that variable holds an absolute path), else
// $HOME/.cache/parlavoz; empty when neither is known.
[[nodiscard]] std::string ZipCacheFolder();

// The name of the folder that the archive's bytes extract to: "zip-", a 64-bit checksum of
// every byte and the size, in hexadecimal. None when the file cannot be read.
[[nodiscard]] std::optional<std::string> ExtractedFolderName(const std::string& archivePath);
// The same of an archive already open, read from its start: the name then belongs to the
// very bytes that are extracted, whatever happens to the path meanwhile.
// Stops early (none) when the work is cancelled; its progress counts bytes read.
[[nodiscard]] std::optional<std::string> ExtractedFolderName(int descriptor, WorkHandle* work = nullptr);

// Makes the cache folder (mode 0700) when it is not there. False, and nothing changed, when it
// is a symbolic link, not a folder, or not the user's own: a folder of someone else's is never
// extracted into nor has its mode changed.
[[nodiscard]] bool PrepareCacheFolder(const std::string& cacheFolder);

// A lock on a cache folder, kept while its book is open (shared: other instances may read
// the same book) or while it is being extracted (exclusive). The trim of every instance
// passes a held folder over; a lock dies with its process, so a killed extraction's folder
// is known for what it is at once.
class ExtractedFolderHold {
 public:
  ExtractedFolderHold() = default;
  ~ExtractedFolderHold();
  ExtractedFolderHold(ExtractedFolderHold&& other) noexcept;
  ExtractedFolderHold& operator=(ExtractedFolderHold&& other) noexcept;
  ExtractedFolderHold(const ExtractedFolderHold&) = delete;
  ExtractedFolderHold& operator=(const ExtractedFolderHold&) = delete;

  [[nodiscard]] bool Held() const { return descriptor >= 0; }
  // An extraction's exclusive lock becomes a reader's, without a moment unlocked.
  [[nodiscard]] bool Share();

 private:
  friend std::optional<ExtractedFolderHold> HoldExtractedFolder(const std::string& folder);
  friend std::optional<ExtractedFolderHold> ClaimPartialFolder(const std::string& partial);
  explicit ExtractedFolderHold(int lockDescriptor) : descriptor(lockDescriptor) {}
  int descriptor = -1;
};

// A shared hold on an extracted folder; none when the folder is gone (a trim removed it
// meanwhile) or cannot be locked. Waits while another instance is removing it.
[[nodiscard]] std::optional<ExtractedFolderHold> HoldExtractedFolder(const std::string& folder);
// The exclusive hold of a partial folder just made; none when it cannot be taken.
[[nodiscard]] std::optional<ExtractedFolderHold> ClaimPartialFolder(const std::string& partial);

// Writes down the bytes an extracted folder holds, so that the trim need not walk its files.
void RecordExtractedBytes(const std::string& folder, std::uint64_t bytes);

// The name of a folder being extracted (never taken for a finished one), unique in this process.
[[nodiscard]] std::string PartialFolderName(const std::string& extractedName);

// Marks an extracted folder used now, so the trim keeps it longest.
void MarkExtractedFolderUsed(const std::string& folder);

// Removes the partial folders of extractions that died (no process holds them; one without
// a lock file once a day old), then extracted folders, least recently used first, until those
// left and the extractions under way take at most capBytes, never the folder kept nor a held
// one. Nothing else of the cache folder is touched. Stops early when the work is cancelled.
void TrimZipCache(const std::string& cacheFolder, std::uint64_t capBytes, const std::string& kept,
                  const WorkHandle* work = nullptr);
