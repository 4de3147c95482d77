// The folder where zipped books are extracted, one folder per archive's bytes, and its
// upkeep: the least recently used folders go once the whole passes its size cap.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// $XDG_CACHE_HOME/parlavoz (when that variable holds an absolute path), else
// $HOME/.cache/parlavoz; empty when neither is known.
[[nodiscard]] std::string ZipCacheFolder();

// The name of the folder that the archive's bytes extract to: "zip-", a 64-bit checksum of
// every byte and the size, in hexadecimal. None when the file cannot be read.
[[nodiscard]] std::optional<std::string> ExtractedFolderName(const std::string& archivePath);
// The same of an archive already open, read from its start: the name then belongs to the
// very bytes that are extracted, whatever happens to the path meanwhile.
[[nodiscard]] std::optional<std::string> ExtractedFolderName(int descriptor);

// The name of a folder being extracted (never taken for a finished one), unique in this process.
[[nodiscard]] std::string PartialFolderName(const std::string& extractedName);

// Marks an extracted folder used now, so the trim keeps it longest.
void MarkExtractedFolderUsed(const std::string& folder);

// Removes extracted folders, least recently used first, until those left take at most
// capBytes, never the folder kept; and the partial folders of extractions that died more
// than a day ago. Nothing else of the cache folder is touched.
void TrimZipCache(const std::string& cacheFolder, std::uint64_t capBytes, const std::string& kept);
