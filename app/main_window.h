// The program's one top-level window: the structure tree, the play and step buttons,
// the volume and speed sliders, the status fields, the menu with its keys. It
// shows what the reading controller tells it and routes commands, keys, ticks and the
// start-up message to it. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QBasicTimer>
#include <QtWidgets/QMainWindow>

#include "app/announcer.h"
#include "app/book_text_pane.h"
#include "app/command.h"
#include "app/dialog_window.h"
#include "app/slider_control.h"
#include "app/version_info.h"
#include "navigator/reading_controller.h"
#include "navigator/reading_view.h"
#include "navigator/window_services.h"

class BeepPlayer;
class QLineEdit;
class QtWindowServices;
class QTreeView;

constexpr int kPlayerStartMessage = 0x8001;  // WM_PLAYER_START
constexpr int kEndTrack = 8;                 // TB_ENDTRACK

struct ShellOptions {
  // A book folder, or the path of its NCC.HTML or DISCINFO.HTML, opened at start-up in
  // place of the media roots and the last book.
  std::string startBook;
  std::function<std::vector<MediaRoot>()> mediaRoots;  // the system's mounted media when empty
};

class MainWindow : public QMainWindow, public DialogWindow, private ReadingView {
  Q_OBJECT

 public:
  MainWindow(const ResourceModule* module, ShellOptions shellOptions);
  ~MainWindow() override;

  // Builds and shows the window, creates the controller, sets up the sliders and icons
  // and posts the start-up message; Run does the same and then runs the event loop.
  HRESULT Create();
  int Run();

  // Every menu item, key, button and media control ends here: a command id, or a button's
  // control id, carried out as app/command_table.cpp says.
  void OnCommand(int id, int code);
  void Carry(Command command) { OnCommand(CommandId(command), 0); }
  // Every way out of the program: the moment in the clip is stored, then the window closes.
  void CloseKeepingThePlace();

  ReadingController& Controller() const { return *controller; }
  QTreeView* StructureTree() const { return tree; }
  BookTextPane& Text() const { return *textPane; }
  const SliderControl& VolumeSlider() const { return volumeSlider; }
  const SliderControl& SpeedSlider() const { return speedSlider; }
  const BeepPlayer& Beeper() const { return *beepPlayer; }
  // Moves the slider there and applies it to the book, said, as its keys do.
  void MoveVolumeTo(std::int32_t position) { MoveSliderAndApply(volumeSlider, position); }
  void MoveSpeedTo(std::int32_t position) { MoveSliderAndApply(speedSlider, position); }

  // The commands that the window carries out itself.
  void OnVolumeUp();
  void OnVolumeDown();
  void OnVolumeDefault();
  void OnSpeedUp();
  void OnSpeedDown();
  void OnSpeedDefault();
  // Only while the tree has the focus.
  void OnReselect();
  void OnAbout();

 signals:
  // For the desktop's media controls: the play button changed, something else the window
  // shows of the reading may have (place, book, time, a slider's applied value), a command ran.
  void PlayingShown(bool playing);
  void ReadingShown();
  void CommandCarried(Command command);

 protected:
  bool event(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void OnSliderEndTrack(int code, QWidget* control);
  // Space plays or pauses; every other key does nothing.
  void OnTreeKeyDown(int virtualKey);
  // After Derecha or Izquierda in the tree: the heading's opening or closing said, which the
  // screen reader does not say by itself.
  void SayExpansionAfterKey();
  // The tree got the focus back: its heading said, unless the reading moved meanwhile, which
  // the screen reader then says by itself. Given back by the window rather than taken by the
  // listener with Tab, not a heading just said.
  void SayHeadingOnFocusReturn(bool byTheListener);

 private:
  void ShowPlaying(bool playing) override;
  bool StartTickTimer() override;
  void StopTickTimer() override;
  void ShowBookTitle(const std::string& title, const std::string& creator) override;
  void ShowClipStatus(std::uint16_t index, std::uint16_t count) override;
  void ShowBookmarkStatus(std::uint32_t current, std::uint32_t count) override;
  void ShowPageStatus(const std::string& text) override;
  void ShowTimeStatus(const std::string& text) override;
  void ShowPlaybackError(const std::string& file) override;
  void ShowMessageLater(int stringId) override;
  void ShowTextLater(const std::string& text) override;
  void Announce(const std::string& text) override { announcer->Announce(QString::fromUtf8(text)); }
  bool SpeaksCurrentHeading() const override;
  void ShowCurrentText(const std::string& bookFolder, const std::string& link, std::uint32_t textBegin,
                       std::uint32_t textEnd) override;
  void ShowSpokenWord(std::uint32_t elementByte) override;
  std::int32_t VolumePosition() const override { return volumeSlider.GetPos(); }
  std::int32_t SpeedPosition() const override { return speedSlider.GetPos(); }
  void MoveVolumeSlider(std::int32_t position) override { volumeSlider.SetPos(position); }
  void MoveSpeedSlider(std::int32_t position) override { speedSlider.SetPos(position); }

  void BuildWidgets();
  BookTextHooks TextHooks();
  void BuildMenu();
  void MoveSliderAndApply(SliderControl& slider, std::int32_t position);
  void DeferEndTrack(QWidget* slider);
  // Shows the error once the event being handled has returned.
  void QueueMessage(std::string text);

  ShellOptions options;
  SliderControl volumeSlider;
  SliderControl speedSlider;
  std::unique_ptr<BeepPlayer> beepPlayer;
  std::unique_ptr<Announcer> announcer;
  std::unique_ptr<BookTextPane> textPane;
  std::unique_ptr<QtWindowServices> services;
  std::unique_ptr<ReadingController> controller;
  VersionInfo versionInfo;
  QBasicTimer tickTimer;
  QTreeView* tree = nullptr;
  QLineEdit* titleField = nullptr;
  QLineEdit* clipField = nullptr;
  QLineEdit* bookmarkField = nullptr;
  QLineEdit* pageField = nullptr;
  QLineEdit* timeField = nullptr;
  // The time text last told, shown or held back while the field has the focus.
  std::string toldTime;
};
