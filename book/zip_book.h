// A book in a zip file opens as the folder it was zipped from: the archive is extracted
// once into the cache folder (zip_cache.h) and reused while its bytes stay the same. The
// book lies at the archive's root or in one folder inside it. UI thread only.
#pragma once

#include <cstdint>
#include <string>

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
};

struct ZipBook {
  ZipOutcome outcome = ZipOutcome::Corrupt;
  // The book's folder inside the extracted tree, ending in "/", when opened.
  std::string folder;
  // Extracted by this call, not found extracted.
  bool extracted = false;
};

[[nodiscard]] ZipBook OpenZipBook(const std::string& zipPath, const std::string& cacheFolder,
                                  const ZipLimits& limits = {});

// "opened", "no book", "corrupt", "unsafe", "too large".
[[nodiscard]] const char* ZipOutcomeName(ZipOutcome outcome);
