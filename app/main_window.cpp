#include "app/main_window.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeView>

#include "app/book_text_pane.h"
#include "app/book_text_view.h"
#include "app/command_table.h"
#include "app/dialog_controls.h"
#include "app/field_accessible.h"
#include "app/main_dialog_ids.h"
#include "app/program_icons.h"
#include "app/program_strings.h"
#include "app/qt_window_services.h"
#include "playback/beep_player.h"

namespace {

constexpr int kTickMilliseconds = 250;
constexpr int kFieldCapacity = 499;

}  // namespace

MainWindow::MainWindow(const ResourceModule* module, ShellOptions shellOptions)
    : DialogWindow(module, nullptr), options(std::move(shellOptions)) {
  versionInfo.Load(instance);
}

MainWindow::~MainWindow() {
  if (controller) controller->Playback().StopPlayback();
  controller.reset();
  textPane.reset();
  // The tree is destroyed after this body; it must not reach a handler any more.
  services.reset();
  versionInfo.Release();
  QCoreApplication::instance()->removeEventFilter(this);
}

HRESULT MainWindow::Create() {
  ExposeFieldsWhole();
  BuildWidgets();
  announcer = std::make_unique<Announcer>(this);
  BuildMenu();
  // A missing program icon only leaves the platform default in its place.
  AttachWindow(this);
  beepPlayer = std::make_unique<BeepPlayer>();
  services = std::make_unique<QtWindowServices>(this, tree, beepPlayer.get(), [this](SectionNode* node) {
    if (controller) controller->Moves().OnHeadingChosen(node);
  });
  if (options.mediaRoots) services->SetMediaRootSource(options.mediaRoots);
  services->SetAnnouncer([this](const QString& text) { announcer->Announce(text); });
  if (!controller)
    controller = std::make_unique<ReadingController>(*services, static_cast<ReadingView&>(*this));
  const MediaPlayer& player = controller->Navigator().Player();
  // Arrows step as F9 to F12 do (2 dB, 5 %); Page Up and Page Down by 10 dB and 10 %.
  volumeSlider.Attach(this, kVolumeSlider, -4000, 0, 200, 1000, player.DefaultVolume());
  speedSlider.Attach(this, kSpeedSlider, BookNavigator::SlowestSpeed(), BookNavigator::FastestSpeed(), 5, 10,
                    player.DefaultRatePercent());
  for (const CommandEntry& entry : CommandTable()) {
    if (entry.button != 0) SetButtonIcon(entry.button, entry.icon);
  }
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

void MainWindow::ShowPlaying(bool playing) {
  SetButtonIcon(kPlayButton, playing ? kPauseIcon : kPlayIcon);
  // The name says what a press does, as the icon shows it.
  if (auto* button = qobject_cast<QAbstractButton*>(DialogItem(this, kPlayButton))) {
    const QString name = playing ? tr("Pausa") : tr("Reproducir");
    button->setAccessibleName(name);
    button->setToolTip(name);
  }
  if (textPane) textPane->ShowPlaying(playing);
  emit PlayingShown(playing);
}

void MainWindow::ShowCurrentText(const std::string& bookFolder, const std::string& link, std::uint32_t textBegin,
                                 std::uint32_t textEnd) {
  if (textPane) textPane->ShowCurrentText(bookFolder, link, textBegin, textEnd);
}

void MainWindow::ShowSpokenWord(std::uint32_t elementByte) {
  if (textPane) textPane->ShowSpokenWord(elementByte);
}

bool MainWindow::StartTickTimer() {
  tickTimer.start(kTickMilliseconds, this);
  return tickTimer.isActive();
}

void MainWindow::StopTickTimer() {
  tickTimer.stop();
}

void MainWindow::ShowBookTitle(const std::string& title, const std::string& creator) {
  const QString shownTitle = QString::fromUtf8(title);
  const QString shownCreator = QString::fromUtf8(creator);
  // Without a creator the pattern would end in an empty «(de )».
  const QString text = shownCreator.trimmed().isEmpty()
                           ? shownTitle
                           : ProgramString(kTitleWithCreatorString, shownTitle, shownCreator);
  SetFieldText(titleField, text.left(kFieldCapacity));
  emit ReadingShown();
}

void MainWindow::ShowClipStatus(std::uint16_t index, std::uint16_t count) {
  // Told at every tick: the media controls hear of a new clip only.
  const QString text = ProgramString(kClipStatusString, QString::number(index), QString::number(count));
  if (SetFieldText(clipField, text)) emit ReadingShown();
}

void MainWindow::ShowPlaybackError(const std::string& file) {
  if (file.empty() || !services) {
    ShowMessageLater(kAudioFailedString);
    return;
  }
  const QString name = QFileInfo(QString::fromStdString(file)).fileName();
  QueueMessage(ProgramString(kAudioFileFailedString).arg(name).toStdString());
}

void MainWindow::ShowMessageLater(int stringId) {
  if (services) QueueMessage(services->LoadString(stringId));
}

void MainWindow::ShowTextLater(const std::string& text) {
  QueueMessage(text);
}

void MainWindow::QueueMessage(std::string text) {
  // A modal box from inside the player's event would hold back its further events.
  QMetaObject::invokeMethod(
      this,
      [this, message = std::move(text)] {
        if (services) services->ShowMessage(message, MessageKind::Error);
      },
      Qt::QueuedConnection);
}

void MainWindow::ShowBookmarkStatus(std::uint32_t current, std::uint32_t count) {
  SetFieldText(bookmarkField,
               ProgramString(kBookmarkStatusString, QString::number(current), QString::number(count)));
}

void MainWindow::ShowPageStatus(const std::string& text) {
  SetFieldText(pageField, QString::fromUtf8(text));
}

void MainWindow::ShowTimeStatus(const std::string& text) {
  // Told at every tick; the media controls hear of a change only (the book's length comes to
  // be known here).
  if (text != toldTime) {
    toldTime = text;
    emit ReadingShown();
  }
  // A screen reader would read out each second's change of the field it is in.
  if (timeField != nullptr && timeField->hasFocus()) return;
  SetFieldText(timeField, QString::fromUtf8(text));
}
