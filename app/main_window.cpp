#include "app/main_window.h"

#include <filesystem>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include "app/dialog_controls.h"
#include "app/main_dialog_ids.h"
#include "app/program_strings.h"
#include "app/qt_window_services.h"
#include "book/display_text.h"
#include "navigator/book_navigator.h"
#include "playback/beep_player.h"

namespace {

constexpr int kPlayIcon = 102;
constexpr int kPauseIcon = 103;
constexpr int kClipString = 109;
constexpr int kOpenFailedString = 114;
constexpr int kAudioFailedString = 121;
constexpr int kBookmarkString = 119;
constexpr int kTitleString = 120;
constexpr int kTickMilliseconds = 250;
constexpr int kFieldCapacity = 499;

constexpr int kIconOrder[][2] = {{1004, 102}, {1001, 104}, {1002, 105}, {1003, 106}, {1005, 108},
                                 {1008, 122}, {1006, 107}, {1009, 123}, {1016, 124}};

// A folder, or the NCC.HTML or DISCINFO.HTML in it, as an absolute folder path.
std::string StartBookFolder(const std::string& argument) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(argument, error);
  if (error) return {};
  if (!std::filesystem::is_directory(path, error)) path = path.parent_path();
  return path.string();
}

}  // namespace

MainWindow::MainWindow(const ResourceModule* module, ShellOptions shellOptions)
    : DialogWindow(module, nullptr), options(std::move(shellOptions)) {
  versionInfo.Load(instance);
}

MainWindow::~MainWindow() {
  StopPlayback();
  navigator.reset();
  // The tree is destroyed after this body; it must not reach a handler any more.
  services.reset();
  versionInfo.Release();
  QCoreApplication::instance()->removeEventFilter(this);
}

HRESULT MainWindow::Create() {
  BuildWidgets();
  BuildMenu();
  // A missing program icon only leaves the platform default in its place.
  AttachWindow(this);
  beepPlayer = std::make_unique<BeepPlayer>();
  services = std::make_unique<QtWindowServices>(this, tree, beepPlayer.get(),
                                                [this](SectionNode* node) { OnSectionSelected(node); });
  if (options.mediaRoots) services->SetMediaRootSource(options.mediaRoots);
  if (!navigator) navigator = std::make_unique<BookNavigator>(services.get(), this);
  volumeSlider.Attach(this, kVolumeSlider, -4000, 0, 100, 200, navigator->DefaultVolume());
  speedSlider.Attach(this, kSpeedSlider, 70, 150, 1, 5, navigator->DefaultRatePercent());
  for (const auto& [button, icon] : kIconOrder) SetButtonIcon(button, icon);
  QCoreApplication::instance()->installEventFilter(this);
  show();
  tree->setFocus();
  QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(kPlayerStartMessage)));
  return S_OK;
}

int MainWindow::Run() {
  if (Failed(Create())) return 0;
  return QApplication::exec();
}

// Playback controller.

HRESULT MainWindow::TogglePlay() {
  if (!navigator) return E_FAIL;
  if (playing == 0) {
    ApplySliders();
    if (Failed(navigator->StartPlayback())) {
      // A section with clips is current, so its sound could not be played: a listener who
      // hears nothing must be told why.
      if (navigator->CurrentVolume() != nullptr && navigator->ClipCount() > 0) {
        services->ShowMessage(services->LoadString(kAudioFailedString), MessageKind::Error);
      }
      return E_FAIL;
    }
    SetButtonIcon(kPlayButton, kPauseIcon);
    StartTickTimer();
    playing = 1;
    return S_OK;
  }
  if (Failed(navigator->Pause())) return E_FAIL;
  SetButtonIcon(kPlayButton, kPlayIcon);
  StopTickTimer();
  playing = 0;
  return S_OK;
}

HRESULT MainWindow::StopPlayback() {
  if (navigator) {
    navigator->Stop();
    // The next Play starts the section from its beginning; the clip field says so.
    if (navigator->ClipCount() > 0) navigator->SelectClip(1);
  }
  SetButtonIcon(kPlayButton, kPlayIcon);
  StopTickTimer();
  playing = 0;
  if (navigator) RefreshStatus();
  return S_OK;
}

HRESULT MainWindow::ApplySliders() {
  if (!navigator) return S_OK;
  navigator->SetVolume(volumeSlider.GetPos());
  navigator->SetSpeed(speedSlider.GetPos());
  return S_OK;
}

HRESULT MainWindow::StartTickTimer() {
  tickTimer.start(kTickMilliseconds, this);
  return tickTimer.isActive() ? S_OK : E_FAIL;
}

HRESULT MainWindow::StopTickTimer() {
  tickTimer.stop();
  return S_OK;
}

HRESULT MainWindow::OnTimer() {
  if (!navigator) return S_OK;
  switch (navigator->GetEndState()) {
    case EndOfClip:
      OnNextClip();
      break;
    case EndOfSection:
      if (Failed(navigator->AdvanceToNextSection())) {
        // The book has been heard to its end: a later resume starts at its last clip.
        navigator->SavePosition();
        StopPlayback();
      }
      break;
    case EndNone:
      break;
  }
  RefreshStatus();
  return S_OK;
}

HRESULT MainWindow::OnSectionSelected(SectionNode* node) {
  if (node == nullptr || !navigator) return E_FAIL;
  if (Failed(navigator->SelectSection(node))) return E_FAIL;
  RefreshStatus();
  if (playing == 1) {
    ApplySliders();
    if (Failed(navigator->StartPlayback())) return E_FAIL;
  }
  return S_OK;
}

HRESULT MainWindow::OpenStartBook() {
  const std::string folder = StartBookFolder(options.startBook);
  if (!folder.empty() && Succeeded(navigator->OpenBookFolder(folder.c_str()))) return S_OK;
  services->ShowMessage(services->LoadString(kOpenFailedString), MessageKind::Error);
  return E_FAIL;
}

HRESULT MainWindow::OnPlayerStart() {
  if (!navigator) return E_FAIL;
  if (!options.startBook.empty()) {
    if (Failed(OpenStartBook())) return E_FAIL;
  } else if (Failed(navigator->OpenBookFromDrives()) && Failed(navigator->OpenLastBook())) {
    return E_FAIL;
  }
  ShowBookTitle();
  return TogglePlay();
}

HRESULT MainWindow::OnOpen() {
  if (!navigator) return E_FAIL;
  StopPlayback();
  if (Failed(navigator->OpenBookFromDialog())) return E_FAIL;
  if (Failed(ShowBookTitle())) return E_FAIL;
  return TogglePlay();
}

HRESULT MainWindow::OnPreviousClip() {
  if (!navigator) return E_FAIL;
  navigator->StepClipBack(1);
  RefreshStatus();
  return S_OK;
}

HRESULT MainWindow::OnNextClip() {
  if (!navigator) return E_FAIL;
  navigator->StepClipForward(1);
  RefreshStatus();
  return S_OK;
}

HRESULT MainWindow::RunBookmarkCommand(HRESULT (BookNavigator::*operation)()) {
  if (!navigator) return E_FAIL;
  if (Failed((navigator.get()->*operation)())) return E_FAIL;
  RefreshStatus();
  return S_OK;
}

HRESULT MainWindow::OnDefineBookmark() {
  return RunBookmarkCommand(&BookNavigator::DefineBookmark);
}

HRESULT MainWindow::OnDeleteBookmark() {
  return RunBookmarkCommand(&BookNavigator::DeleteBookmark);
}

HRESULT MainWindow::OnDeleteAllBookmarks() {
  return RunBookmarkCommand(&BookNavigator::DeleteAllBookmarks);
}

HRESULT MainWindow::OnNextBookmark() {
  return RunBookmarkCommand(&BookNavigator::NextBookmark);
}

HRESULT MainWindow::OnPreviousBookmark() {
  return RunBookmarkCommand(&BookNavigator::PreviousBookmark);
}

HRESULT MainWindow::ShowBookTitle() {
  if (!navigator || navigator->CurrentVolume() == nullptr) return E_FAIL;
  // Title and creator are book bytes, shown through the same decoding as the tree.
  const std::string& charset = navigator->CurrentVolume()->charset;
  const std::string title = DisplayTitle(navigator->BookTitle(), charset);
  const std::string creator = DisplayTitle(navigator->BookCreator(), charset);
  const QByteArray format = ProgramString(kTitleString).toUtf8();
  SetDialogItemText(
      this, kTitleField,
      QString::asprintf(format.constData(), title.c_str(), creator.c_str()).left(kFieldCapacity));
  // An engine that cannot report its values keeps the sliders where they are.
  const std::int32_t volume = navigator->GetAudioVolume();
  if (volume >= -10000 && volume <= 0) volumeSlider.SetPos(volume);
  const std::int32_t rate = navigator->GetRatePercent();
  if (rate > 0 && rate <= 1000) speedSlider.SetPos(rate);
  return S_OK;
}

HRESULT MainWindow::RefreshStatus() {
  if (!navigator) return S_OK;
  const QByteArray bookmarkFormat = ProgramString(kBookmarkString).toUtf8();
  SetDialogItemText(
      this, kBookmarkField,
      QString::asprintf(bookmarkFormat.constData(), static_cast<unsigned>(navigator->CurrentBookmark()),
                        static_cast<unsigned>(navigator->BookmarkCount())));
  const QByteArray clipFormat = ProgramString(kClipString).toUtf8();
  SetDialogItemText(this, kClipField,
                    QString::asprintf(clipFormat.constData(), static_cast<int>(navigator->CurrentClipIndex()),
                                      static_cast<int>(navigator->ClipCount())));
  return S_OK;
}
