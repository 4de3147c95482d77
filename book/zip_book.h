// A book in a zip file opens as the folder it was zipped from: the archive is extracted
// once into the cache folder (zip_cache.h) and reused while its bytes stay the same. The
// book lies at the archive's root or in one folder inside it. Any thread: it is meant to
// run beside the window, which the extraction of a large archive would stop for seconds.
#pragma once

#include <cstdint>
#include <string>

#include "book/work_handle.h"
#include "book/zip_cache.h"

struct ZipLimits {
  // Uncompressed bytes of the whole archive: a long book in WAV stays under it.
  std::uint64_t maxBytes = std::uint64_t{4} << 30;
  // Uncompressed to archive bytes. Audio hardly compresses and a book's markup about
  // tenfold, so only a bomb passes this.
  std::uint64_t maxRatio = 100;
  // Up to this many bytes the ratio is not looked at: so small, they harm nobody.
  std::uint64_t ratioFreeBytes = std::uint64_t{1} << 20;
  std::uint64_t maxEntries = 200000;
  // Every extracted book together, beside the one opened.
  std::uint64_t cacheBytes = std::uint64_t{4} << 30;
};

enum class ZipOutcome {
  Opened,
  NoBook,    // no NCC.HTML, DISCINFO.HTML or package at the root or in a folder there
  Corrupt,   // not a zip, damaged, encrypted, or not extractable here
  Unsafe,    // an entry that would leave the folder (.., an absolute path) or a link
  TooLarge,  // past maxBytes, maxRatio or maxEntries
  DiskFull,  // the cache folder's disk (or the user's quota there) filled up while extracting
  Cancelled,
};

struct ZipBook {
  ZipOutcome outcome = ZipOutcome::Corrupt;
  // The book's folder inside the extracted tree, ending in "/", when opened.
  std::string folder;
  // Extracted by this call, not found extracted.
  bool extracted = false;
};

// Nothing of a refused or cancelled archive stays in the cache. The work, when given, is
// told the progress and looked at for a cancel between blocks; the hold, when given,
// receives the extracted folder's lock, which the caller keeps while the book is open.
[[nodiscard]] ZipBook OpenZipBook(const std::string& zipPath, const std::string& cacheFolder,
                                  const ZipLimits& limits = {}, WorkHandle* work = nullptr,
                                  ExtractedFolderHold* hold = nullptr);

// "opened", "no book", "corrupt", "unsafe", "too large", "disk full", "cancelled".
[[nodiscard]] const char* ZipOutcomeName(ZipOutcome outcome);
