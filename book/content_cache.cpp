#include "book/content_cache.h"

#include <filesystem>
#include <future>
#include <list>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "book/book_files.h"

namespace {

// A book moves between a few documents; a larger book's one is tens of megabytes.
constexpr std::size_t kKeptDocuments = 4;

using Reading = std::shared_future<std::shared_ptr<const ContentText>>;

struct Entry {
  std::string path;
  std::string folder;
  std::optional<std::string> stamp;  // size and change time when read; none: the file was missing
  Reading text;
};

std::mutex& CacheMutex() {
  static std::mutex mutex;
  return mutex;
}

std::list<Entry>& Entries() {
  static std::list<Entry> entries;  // most recent first
  return entries;
}

}  // namespace

std::optional<std::string> ContentFileStamp(const std::string& path) {
  const std::optional<std::string> found = FindBookFile(path);
  if (!found) return std::nullopt;
  std::error_code error;
  const auto size = std::filesystem::file_size(*found, error);
  if (error) return std::nullopt;
  const auto changed = std::filesystem::last_write_time(*found, error);
  if (error) return std::nullopt;
  return *found + '\n' + std::to_string(size) + '\n' + std::to_string(changed.time_since_epoch().count());
}

std::shared_ptr<const ContentText> SharedContentText(const std::string& path, const std::string& bookFolder) {
  std::optional<std::string> stamp = ContentFileStamp(path);
  std::promise<std::shared_ptr<const ContentText>> reading;
  Reading kept;
  {
    const std::lock_guard<std::mutex> lock(CacheMutex());
    std::list<Entry>& entries = Entries();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
      if (entry->path != path || entry->folder != bookFolder || entry->stamp != stamp) continue;
      entries.splice(entries.begin(), entries, entry);
      kept = entries.front().text;
      break;
    }
    if (!kept.valid()) {
      entries.push_front(Entry{path, bookFolder, std::move(stamp), reading.get_future().share()});
      if (entries.size() > kKeptDocuments) entries.pop_back();
    }
  }
  // Waited for and read outside the lock: other documents may be asked for meanwhile.
  if (kept.valid()) return kept.get();
  std::shared_ptr<const ContentText> text;
  try {
    text = ReadContentText(path, bookFolder);
  } catch (...) {
    // Those waiting get none rather than the exception; this reader still sees it.
    reading.set_value(nullptr);
    throw;
  }
  reading.set_value(text);
  return text;
}
