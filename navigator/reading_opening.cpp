#include "navigator/reading_opening.h"

#include <filesystem>
#include <vector>

#include "book/ascii_text.h"
#include "book/book_finding.h"
#include "book/display_text.h"
#include "navigator/message_text.h"
#include "navigator/recent_books.h"
#include "navigator/spoken_texts.h"
#include "resources/string_ids.h"

namespace {

// What the start argument names, as an absolute path: a folder (also for the
// DISCINFO.HTML, a package or any other file in it), a zip file that holds the book, or an
// NCC.HTML to be opened by itself.
struct StartBook {
  std::string path;
  bool ncc = false;
};

StartBook StartBookOf(const std::string& argument) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(argument, error);
  if (error) return {};
  if (std::filesystem::is_directory(path, error) || IsZipFile(path.string())) return {path.string(), false};
  if (std::filesystem::is_regular_file(path, error) &&
      EqualsIgnoringAsciiCase(path.filename().string(), "NCC.HTML")) {
    return {path.string(), true};
  }
  return {path.parent_path().string(), false};
}

}  // namespace

ReadingOpening::ReadingOpening(WindowServices& windowServices, ReadingView& readingView,
                               BookNavigator& bookNavigator, ReadingNotices& readingNotices,
                               ReadingStatus& readingStatus, ReadingPlayback& readingPlayback)
    : services(windowServices),
      view(readingView),
      navigator(bookNavigator),
      notices(readingNotices),
      status(readingStatus),
      playback(readingPlayback) {}

bool ReadingOpening::OpenStartBook(const std::string& startBook) {
  const StartBook start = StartBookOf(startBook);
  if (!start.path.empty() && Succeeded(start.ncc ? navigator.OpenNccFile(start.path.c_str())
                                                 : navigator.OpenBookFolder(start.path.c_str()))) {
    return true;
  }
  services.ShowMessage(navigator.OpenFailureMessage(), MessageKind::Error);
  return false;
}

HRESULT ReadingOpening::OnPlayerStart(const std::string& startBook) {
  if (!startBook.empty()) {
    if (!OpenStartBook(startBook)) return E_FAIL;
  } else if (Failed(navigator.OpenBookFromDrives()) && Failed(navigator.OpenLastBook())) {
    notices.TellWhyNoBookOpened();
    return E_FAIL;
  }
  status.ShowBookTitle();
  notices.TellUnreadVolumes();
  // The reading starts at the first clip at or after the stored one whose sound plays.
  const bool started = playback.Start(true);
  status.Refresh();
  // Only once the first sound is on its way.
  status.ShowBook();
  // Said once the reading stands on the heading it plays.
  notices.AnnounceBook();
  return started ? S_OK : E_FAIL;
}

HRESULT ReadingOpening::OnOpen() {
  return OpenAndPlay([this] { return Succeeded(navigator.OpenBookFromDialog()); });
}

HRESULT ReadingOpening::OnOpenRecent(std::size_t index) {
  const std::vector<RecentBook> books = ReadRecentBooks();
  const RecentBook book = index < books.size() ? books[index] : RecentBook{};
  if (!book.folder.empty() && !book.folderPresent) {
    // Said why, with the reading going on as it was: nothing there could be opened.
    services.ShowMessage(
        FillText(services.LoadString(kRecentBookGoneString), {book.title, DisplayText(book.folder)}),
        MessageKind::Error);
    return E_FAIL;
  }
  return OpenAndPlay([this, &book] {
    if (!book.folder.empty() && Succeeded(navigator.OpenBookFolder(book.folder.c_str()))) return true;
    services.ShowMessage(navigator.OpenFailureMessage(), MessageKind::Error);
    return false;
  });
}

HRESULT ReadingOpening::OnOpenHanded(const std::string& path) {
  return OpenAndPlay([this, &path] { return OpenStartBook(path); });
}

void ReadingOpening::OnClearRecentBooks() {
  if (!ClearRecentBooks()) {
    notices.TellSettingsNotSaved();
    return;
  }
  view.Announce(kSpokenRecentBooksCleared);
}

HRESULT ReadingOpening::OpenAndPlay(const std::function<bool()>& open) {
  // The dialog or message is heard over a paused reading, which a failure leaves where it was.
  const bool wasPlaying = playback.IsPlaying();
  if (wasPlaying) playback.Pause();
  const BookVolume* shownVolume = navigator.CurrentVolume();
  if (!open()) {
    // A failed opening either changed nothing or took the book off show.
    if (wasPlaying && shownVolume != nullptr && navigator.CurrentVolume() == shownVolume)
      playback.TogglePlay();
    return E_FAIL;
  }
  // No stop here: it would put the book opened back on its heading's first clip, away from
  // the clip and moment it was left at.
  status.Refresh();
  if (!status.ShowBookTitle()) return E_FAIL;
  notices.TellUnreadVolumes();
  const HRESULT started = playback.TogglePlay();
  status.ShowBook();
  notices.AnnounceBook();
  return started;
}
