#include <algorithm>

#include "book/ascii_text.h"
#include "book/book_finding.h"
#include "book/book_loader.h"
#include "book/display_text.h"
#include "book/section_tree.h"
#include "book/text_link.h"
#include "book/zip_book.h"
#include "book/zip_cache.h"
#include "navigator/book_memory.h"
#include "navigator/book_navigator.h"
#include "navigator/book_settings.h"
#include "navigator/message_text.h"
#include "navigator/recent_books.h"
#include "resources/string_ids.h"

namespace {

// The book as the listener knows it: the last name of its path.
std::string NameOfBook(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return DisplayText(path.substr(path.rfind('/') + 1));
}

// The tree builder's progress, to the window as ever and to the opening's progress bar.
class OpeningProgress : public LoadProgressSink {
 public:
  OpeningProgress(LoadProgressSink& windowSink, WorkHandle& handle) : window(windowSink), work(handle) {}
  void OnLoadProgress(std::uint32_t wParam, std::uint32_t lParam) override {
    window.OnLoadProgress(wParam, lParam);
    work.SetProgress(lParam & 0xFFFF, lParam >> 16);
  }

 private:
  LoadProgressSink& window;
  WorkHandle& work;
};

}  // namespace

void BookNavigator::ForgetBook() {
  ++bookGeneration;
  mainWindow->DeleteAllTreeItems();
  currentVolume = nullptr;
  bookKey.clear();
  currentBookmark = 0;
  unreadVolumes.clear();
}

HRESULT BookNavigator::OpenBookFolder(const char* folder) {
  if (folder == nullptr) return E_INVALIDARG;
  if (!mainWindow->HasTreeView()) return E_FAIL;
  lastFailure = OpenFailure::Unreadable;
  ForgetBookLoadFailure();
  // A zip stands for the folder it holds, also as the folder stored for the book.
  if (IsZipFile(folder)) return OpenZipFile(folder);
  const std::string path = folder;
  return OpenInBackground(path, [&path](WorkHandle&) { return LoadBook(path); });
}

HRESULT BookNavigator::OpenZipFile(const char* zipPath) {
  const std::string path = zipPath;
  ZipOutcome outcome = ZipOutcome::Corrupt;
  ExtractedFolderHold hold;
  const HRESULT opened = OpenInBackground(
      path,
      [&](WorkHandle& work) -> VolumeList* {
        const ZipBook zip = OpenZipBook(path, ZipCacheFolder(), {}, &work, &hold);
        outcome = zip.outcome;
        return zip.outcome == ZipOutcome::Opened ? LoadBook(zip.folder) : nullptr;
      },
      path, &hold);
  if (outcome == ZipOutcome::TooLarge || outcome == ZipOutcome::DiskFull) {
    lastFailure = outcome == ZipOutcome::TooLarge ? OpenFailure::ZipTooLarge : OpenFailure::ZipDiskFull;
    failedZip = path;
  }
  return opened;
}

HRESULT BookNavigator::OpenInBackground(const std::string& path,
                                        const std::function<VolumeList*(WorkHandle& work)>& load,
                                        const std::string& source, ExtractedFolderHold* hold) {
  WaitCursorScope waitCursor(*mainWindow);
  VolumeList* list = nullptr;
  const BackgroundRun ran = mainWindow->RunInBackground(
      FillText(mainWindow->LoadString(kOpeningString), {NameOfBook(path)}), [&](WorkHandle& work) {
        list = load(work);
        if (list == nullptr || list->head == nullptr || work.Cancelled()) return;
        OpeningProgress progress(*mainWindow, work);
        BuildSectionTree(list->head, &progress);
      });
  // What was loaded stays unseen: the book on show, still whole, goes on.
  if (ran == BackgroundRun::Cancelled) lastFailure = OpenFailure::Cancelled;
  if (ran != BackgroundRun::Finished) return E_FAIL;
  const HRESULT shown = ShowLoadedBook(list, source);
  if (Succeeded(shown)) {
    shownZipFolder = hold != nullptr ? std::move(*hold) : ExtractedFolderHold();
  } else if (currentVolume == nullptr) {
    shownZipFolder = ExtractedFolderHold();
  }
  return shown;
}

std::string BookNavigator::OpenFailureMessage() const {
  switch (lastFailure) {
    case OpenFailure::ZipTooLarge:
      return FillText(mainWindow->LoadString(kZipTooLargeString), {NameOfBook(failedZip)});
    case OpenFailure::ZipDiskFull:
      return FillText(mainWindow->LoadString(kZipDiskFullString), {NameOfBook(failedZip)});
    case OpenFailure::Cancelled:
      return mainWindow->LoadString(kOpeningCancelledString);
    case OpenFailure::Unreadable:
      break;
  }
  const bool noNavigation = LastBookLoadFailure() == BookLoadFailure::NoNavigationFile;
  return mainWindow->LoadString(noNavigation ? kNoNavigationFileString : kOpenFailedString);
}

HRESULT BookNavigator::OpenNccFile(const char* nccPath) {
  if (nccPath == nullptr) return E_INVALIDARG;
  if (!mainWindow->HasTreeView()) return E_FAIL;
  lastFailure = OpenFailure::Unreadable;
  const std::string path = nccPath;
  return OpenInBackground(path, [&path](WorkHandle&) { return LoadNccBook(path); });
}

HRESULT BookNavigator::ShowLoadedBook(VolumeList* list, const std::string& source) {
  // Until the new book is in the tree, nothing of the book on show changes.
  if (list == nullptr || list->head == nullptr) return E_FAIL;
  BookVolume* shown = list->head;
  mainWindow->DeleteAllTreeItems();
  // Volume and key change together, before any selection can write a position.
  currentVolume = shown;
  ++bookGeneration;
  bookKey = BookKeyOf(shown->fingerprint);
  currentBookmark = 0;
  unreadVolumes = list->unreadVolumes;
  const std::string folderOfBook = FolderOfNccPath(shown->nccPath);
  const std::string storedFolder = source.empty() ? folderOfBook : source;
  // Before the selection below writes a position under the new key, which would then stand.
  AdoptOlderBookKey(bookKey, BookKeyOf(shown->legacyFingerprint), storedFolder);
  sectionPlayer.SetBookFolder(folderOfBook);
  const std::string textFolder = TextLinkFolder(*shown);
  const bool nccInFolder = !shown->spine && shown->nccPath.starts_with(textFolder);
  sectionPlayer.SetSpokenText(textFolder, {std::string(shown->language)},
                              nccInFolder ? shown->nccPath.substr(textFolder.size()) : std::string());
  const TreeItem top = InsertSectionItems(0, shown->root);
  if (top == 0 || Failed(SelectSectionItem(top))) {
    ForgetBook();
    return E_FAIL;
  }
  // The player now stands on the new title node, so no pointer leads into older books.
  if (sectionPlayer.CurrentSection() == shown->root) ReleaseSupersededBooks();
  const BookMemory memory(bookKey);
  // Unsaved, the book still opens: only the next start-up will not find it.
  Saved(WriteLastBook(shown->fingerprint) && memory.WriteFolder(storedFolder));
  Saved(RememberRecentBook(*shown));
  // The place, kept to the millisecond, is where the listener left; the position is what a
  // store without one (or a place this book no longer has) resumes at.
  // Neither found, the book stands at its first clip.
  if (Failed(GoToStoredPlace())) GoToStoredPosition(memory.Position());
  // Each is stored again, clamped; a write that fails is told to the unsaved handler.
  SetVolume(memory.Volume().value_or(Player().DefaultVolume()));
  SetSpeed(memory.Speed().value_or(Player().DefaultRatePercent()));
  return S_OK;
}

HRESULT BookNavigator::OpenBookFromDialog() {
  const std::vector<FileFilter> filters = {
      {mainWindow->LoadString(kBooksAndLibrariesFilterString), "ncc.html;discinfo.html;*.opf;*.ncx;*.zip"},
      {mainWindow->LoadString(kLibraryFilterString), "discinfo.html"},
      {mainWindow->LoadString(kBookFilterString), "ncc.html;*.opf;*.ncx;*.zip"},
  };
  std::string fullPath;
  std::string fileName;
  if (!mainWindow->ChooseOpenFile(mainWindow->LoadString(kOpenTitleString), filters, &fullPath, &fileName)) {
    return E_FAIL;
  }
  // The dialog says nothing of a failure, but a zip chosen that opens nothing would leave the
  // listener guessing.
  if (IsZipFile(fullPath)) {
    const HRESULT opened = OpenBookFolder(fullPath.c_str());
    if (Failed(opened)) mainWindow->ShowMessage(OpenFailureMessage(), MessageKind::Error);
    return opened;
  }
  // Of the other failures it says nothing, but a cancel is confirmed as the zip's is.
  const auto toldIfCancelled = [this](HRESULT opened) {
    if (Failed(opened) && lastFailure == OpenFailure::Cancelled)
      mainWindow->ShowMessage(OpenFailureMessage(), MessageKind::Information);
    return opened;
  };
  // An NCC chosen by name is the book wanted, whatever library lies beside it.
  if (EqualsIgnoringAsciiCase(fileName, "NCC.HTML") && fullPath.ends_with(fileName))
    return toldIfCancelled(OpenNccFile(fullPath.c_str()));
  // The folder keeps its trailing "/"; a name that is not the path's end gives the path's folder.
  std::string folder;
  if (!fileName.empty() && fullPath.size() > fileName.size() && fullPath.ends_with(fileName)) {
    folder = fullPath.substr(0, fullPath.size() - fileName.size());
  } else {
    folder = fullPath.substr(0, fullPath.find_last_of('/') + 1);
  }
  if (folder.empty()) return E_FAIL;
  return toldIfCancelled(OpenBookFolder(folder.c_str()));
}

HRESULT BookNavigator::OpenBookFromDrives() {
  for (const MediaRoot& root : mainWindow->MediaRoots()) {
    if (!root.mediumPresent) continue;
    if (!mainWindow->FileExists(root.path + "/NCC.HTML") && !FolderHoldsPackage(root.path)) continue;
    if (Succeeded(OpenBookFolder(root.path.c_str()))) return S_OK;
    // Given up, the opening is not tried again on the next medium.
    if (lastFailure == OpenFailure::Cancelled) return E_FAIL;
  }
  return E_FAIL;
}

std::string BookNavigator::LastBookFolder() const {
  const std::optional<std::string> key = LastBookKey();
  if (!key) return {};
  return BookMemory(*key).Folder().value_or(std::string());
}

HRESULT BookNavigator::OpenLastBook() {
  const std::string folder = LastBookFolder();
  if (folder.empty()) return E_FAIL;
  return OpenBookFolder(folder.c_str());
}

std::optional<BookPlace> BookNavigator::StandOnStoredHeading(const ReadingPosition& position) {
  SectionNode* node = nullptr;
  const TreeItem item = FindSectionItem(0, position.sectionId, nullptr);
  if (item == 0 || !mainWindow->TreeItemNode(item, &node)) return std::nullopt;
  // The heading stands even when the stored clip no longer fits it.
  if (GoTo({node, 0, 0.0}, false) == Arrival::Unknown) return std::nullopt;
  if (sectionPlayer.ClipCount() != position.clipCount || position.clipIndex < 1 ||
      position.clipIndex > position.clipCount) {
    return std::nullopt;
  }
  return BookPlace{node, position.clipIndex, 0.0};
}

HRESULT BookNavigator::GoToStoredPosition(const std::optional<ReadingPosition>& position) {
  if (currentVolume == nullptr || !position) return E_FAIL;
  const std::optional<BookPlace> place = StandOnStoredHeading(*position);
  return place && GoTo(*place, false) == Arrival::Standing ? S_OK : E_FAIL;
}

HRESULT BookNavigator::GoToStoredPlace() {
  const std::optional<StoredPlace> stored = BookMemory(bookKey).Place();
  if (!stored) return E_FAIL;
  std::optional<BookPlace> place = StandOnStoredHeading(stored->position);
  if (!place) return E_FAIL;
  place->offset = static_cast<double>(stored->milliseconds) / 1000.0;
  const Arrival arrival = GoTo(*place, false);
  // Without an output the reading still stands at the place, to play it once one is back.
  return arrival == Arrival::Standing || arrival == Arrival::OutsideFault ? S_OK : E_FAIL;
}

bool BookNavigator::SetVolume(std::int32_t level) {
  level = std::clamp(level, kMinVolume, kMaxVolume);
  volumeLevel = level;
  Player().SetAudioVolume(level);
  if (currentVolume == nullptr) return false;
  return Saved(BookMemory(bookKey).WriteVolume(level));
}

std::int32_t BookNavigator::SlowestSpeed() {
  return kMinSpeed;
}

std::int32_t BookNavigator::FastestSpeed() {
  return kMaxSpeed;
}

bool BookNavigator::SetSpeed(std::int32_t percent) {
  percent = std::clamp(percent, kMinSpeed, kMaxSpeed);
  speedPercent = percent;
  Player().SetRatePercent(percent);
  if (currentVolume == nullptr) return false;
  return Saved(BookMemory(bookKey).WriteSpeed(percent));
}
