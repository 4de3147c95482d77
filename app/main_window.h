// The program's one top-level window: the structure tree, the play and step buttons,
// the volume and speed sliders, the three status fields, the menu with its keys, and the
// playback controller that turns commands, ticks and player events into calls on the
// navigator. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QBasicTimer>
#include <QtWidgets/QMainWindow>

#include "app/dialog_window.h"
#include "app/slider_control.h"
#include "app/version_info.h"
#include "navigator/window_services.h"
#include "playback/notify_window.h"

class BeepPlayer;
class BookNavigator;
class QtWindowServices;
class QTreeWidget;

constexpr int kPlayerStartMessage = 0x8001;  // WM_PLAYER_START
constexpr int kEndTrack = 8;                 // TB_ENDTRACK

struct ShellOptions {
  // A book folder, or the path of its NCC.HTML or DISCINFO.HTML, opened at start-up in
  // place of the media roots and the last book.
  std::string startBook;
  std::function<std::vector<MediaRoot>()> mediaRoots;  // the system's mounted media when empty
};

class MainWindow : public QMainWindow, public DialogWindow, public NotifyWindow {
 public:
  MainWindow(const ResourceModule* module, ShellOptions shellOptions);
  ~MainWindow() override;

  // Builds and shows the window, creates the navigator, sets up the sliders and icons
  // and posts the start-up message; Run does the same and then runs the event loop.
  HRESULT Create();
  int Run();

  // Playback controller.
  HRESULT TogglePlay();
  HRESULT StopPlayback();
  HRESULT ApplySliders();
  HRESULT StartTickTimer();
  HRESULT StopTickTimer();
  HRESULT OnTimer();
  HRESULT OnSectionSelected(SectionNode* node);
  HRESULT OnPlayerStart();
  HRESULT OnOpen();
  HRESULT OnPreviousClip();
  HRESULT OnNextClip();
  HRESULT OnDefineBookmark();
  HRESULT OnDeleteBookmark();
  HRESULT OnDeleteAllBookmarks();
  HRESULT OnNextBookmark();
  HRESULT OnPreviousBookmark();
  HRESULT ShowBookTitle();
  HRESULT RefreshStatus();

  // Message routing.
  void OnCommand(int id, int code);
  HRESULT OnSliderEndTrack(int code, QWidget* control);
  HRESULT OnVolumeUp();
  HRESULT OnVolumeDown();
  HRESULT OnVolumeDefault();
  HRESULT OnSpeedUp();
  HRESULT OnSpeedDown();
  HRESULT OnSpeedDefault();
  HRESULT OnTreeKeyDown(int virtualKey);
  HRESULT OnReselect();
  HRESULT OnAbout();
  void PostGraphNotify() override;

  bool IsPlaying() const { return playing != 0; }
  BookNavigator* Navigator() const { return navigator.get(); }
  QTreeWidget* StructureTree() const { return tree; }
  const SliderControl& VolumeSlider() const { return volumeSlider; }
  const SliderControl& SpeedSlider() const { return speedSlider; }
  const BeepPlayer& Beeper() const { return *beepPlayer; }

 protected:
  bool event(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWidgets();
  void BuildMenu();
  HRESULT MoveSliderAndApply(SliderControl& slider, std::int32_t position);
  HRESULT OpenStartBook();
  HRESULT RunBookmarkCommand(HRESULT (BookNavigator::*operation)());
  void DeferEndTrack(QWidget* slider);

  ShellOptions options;
  SliderControl volumeSlider;
  SliderControl speedSlider;
  std::unique_ptr<BeepPlayer> beepPlayer;
  std::unique_ptr<QtWindowServices> services;
  std::unique_ptr<BookNavigator> navigator;
  VersionInfo versionInfo;
  std::uint32_t playing = 0;
  QBasicTimer tickTimer;
  QTreeWidget* tree = nullptr;
};
