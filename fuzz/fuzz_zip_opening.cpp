// Feeds arbitrary bytes to the zip opening as a book's zip file, extracted into a cache
// folder of this process that is emptied after each input; a book found is loaded.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "book/book_loader.h"
#include "book/zip_book.h"
#include "fuzz_folder.h"
#include "logging/log.h"

namespace {

const std::string& Folder() {
  return FuzzFolder::Path("parlavoz-fuzz-zip-XXXXXX");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Nearly every input is refused; a warning each time would only slow the run.
  SetLogHandler([](LogArea, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string zip = Folder() + "/libro.zip";
  std::FILE* file = std::fopen(zip.c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  // Small caps keep each input's extraction within a few megabytes.
  ZipLimits limits;
  limits.maxBytes = 8 << 20;
  limits.maxEntries = 2000;
  const std::string cache = Folder() + "/cache";
  const ZipBook book = OpenZipBook(zip, cache, limits);
  if (book.outcome == ZipOutcome::Opened) {
    // Nothing of the archive lies outside the cache folder.
    if (!book.folder.starts_with(cache + "/zip-")) std::abort();
    (void)LoadBook(book.folder);
    UnloadBook();
    ReleaseSupersededBooks();
  }
  std::error_code ignored;
  std::filesystem::remove_all(cache, ignored);
  return 0;
}
