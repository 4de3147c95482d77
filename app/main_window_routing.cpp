// The main window's message routing: the command table, the slider commands and ends of
// movement, the tree's keys, the tick, and the posted start-up and player messages.
#include <QtCore/QCoreApplication>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTreeView>

#include "app/about_dialog.h"
#include "app/main_window.h"
#include "app/program_menu.h"
#include "app/qt_window_services.h"
#include "navigator/recent_books.h"
#include "navigator/spoken_texts.h"

namespace {

constexpr int kSpace = 32;  // VK_SPACE
constexpr QEvent::Type kPlayerStartEvent = static_cast<QEvent::Type>(kPlayerStartMessage);
constexpr double kShortSkipSeconds = 10.0;
constexpr double kLongSkipSeconds = 60.0;

bool IsSliderMoveKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

}  // namespace

void MainWindow::OnCommand(int id, int code) {
  // Keys, menus, buttons and media controls alike wait while a book is being opened.
  if ((code != 0 && code != 1) || !controller || services->RunningInBackground()) return;
  switch (id) {
    case 1:
      OnReselect();
      break;
    case 102:
      OnAbout();
      break;
    case 104:
      CloseKeepingThePlace();
      break;
    case 106:
      controller->OnOpen();
      break;
    case 107:
    case 1004:
      controller->TogglePlay();
      break;
    case 109:
    case 1001:
      controller->OnStop();
      break;
    case 130:
      controller->OnWhereAmI();
      break;
    case 131:
      controller->OnNextHeading();
      break;
    case 132:
      controller->OnPreviousHeading();
      break;
    case 133:
      controller->OnNextNavigationLevel();
      break;
    case 134:
      controller->OnNextPage();
      break;
    case 135:
      controller->OnPreviousPage();
      break;
    case 136:
      controller->OnGoToPage();
      break;
    case 137:
      controller->OnSkip(kShortSkipSeconds);
      break;
    case 138:
      controller->OnSkip(-kShortSkipSeconds);
      break;
    case 139:
      controller->OnSkip(kLongSkipSeconds);
      break;
    case 140:
      controller->OnSkip(-kLongSkipSeconds);
      break;
    case 141:
      controller->OnGoToTime();
      break;
    case 142:
      controller->OnSleepTimer();
      break;
    case 110:
    case 1002:
      controller->OnPreviousClip();
      break;
    case 111:
    case 1003:
      controller->OnNextClip();
      break;
    case 114:
      OnVolumeUp();
      break;
    case 115:
      OnVolumeDown();
      break;
    case 128:
    case 1009:
      OnVolumeDefault();
      break;
    case 118:
      OnSpeedUp();
      break;
    case 119:
      OnSpeedDown();
      break;
    case 129:
    case 1016:
      OnSpeedDefault();
      break;
    case 120:
    case 1008:
      controller->OnDefineBookmark();
      break;
    case 121:
    case 1006:
      controller->OnNextBookmark();
      break;
    case 122:
    case 1005:
      controller->OnPreviousBookmark();
      break;
    case 124:
      controller->OnDeleteBookmark();
      break;
    case 125:
      controller->OnDeleteAllBookmarks();
      break;
    case kClearRecentBooksCommand:
      controller->OnClearRecentBooks();
      break;
    default:
      if (id >= kFirstRecentBookCommand && id < kFirstRecentBookCommand + static_cast<int>(kMostRecentBooks))
        controller->OnOpenRecent(static_cast<std::size_t>(id - kFirstRecentBookCommand));
      break;
  }
  emit CommandCarried(id);
}

void MainWindow::OnSliderEndTrack(int code, QWidget* control) {
  if (!controller || code != kEndTrack || control == nullptr) return;
  // Said whatever has the focus: a focused slider's own value reaches the screen reader
  // without its unit, and F9 to F12 move a slider that may not have the focus.
  if (control == volumeSlider.ControlWindow()) {
    controller->OnVolumeMoved(volumeSlider.GetPos());
    Announce(SpokenVolume(volumeSlider.GetPos()));
  } else if (control == speedSlider.ControlWindow()) {
    controller->OnSpeedMoved(speedSlider.GetPos());
    Announce(SpokenSpeed(speedSlider.GetPos()));
  }
  emit ReadingShown();
}

void MainWindow::MoveSliderAndApply(SliderControl& slider, std::int32_t position) {
  if (dialogWindow == nullptr) return;
  slider.SetPos(position);
  OnSliderEndTrack(kEndTrack, slider.ControlWindow());
}

void MainWindow::OnVolumeUp() {
  MoveSliderAndApply(volumeSlider, volumeSlider.GetPos() + 200);
}

void MainWindow::OnVolumeDown() {
  MoveSliderAndApply(volumeSlider, volumeSlider.GetPos() - 200);
}

void MainWindow::OnVolumeDefault() {
  MoveSliderAndApply(volumeSlider, controller->Navigator().Player().DefaultVolume());
}

void MainWindow::OnSpeedUp() {
  MoveSliderAndApply(speedSlider, speedSlider.GetPos() + 5);
}

void MainWindow::OnSpeedDown() {
  MoveSliderAndApply(speedSlider, speedSlider.GetPos() - 5);
}

void MainWindow::OnSpeedDefault() {
  MoveSliderAndApply(speedSlider, controller->Navigator().Player().DefaultRatePercent());
}

void MainWindow::OnTreeKeyDown(int virtualKey) {
  if (virtualKey == kSpace && controller) controller->TogglePlay();
}

void MainWindow::OnReselect() {
  if (QApplication::focusWidget() == tree) controller->OnReselect();
}

void MainWindow::OnAbout() {
  AboutDialog about(instance, this);
  about.ShowModal();
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == kPlayerStartEvent) {
    if (controller) controller->OnPlayerStart(options.startBook);
    return true;
  }
  return QMainWindow::event(event);
}

void MainWindow::timerEvent(QTimerEvent* event) {
  if (event->timerId() == tickTimer.timerId()) {
    if (controller) controller->OnTimer();
    return;
  }
  QMainWindow::timerEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  CloseKeepingThePlace();
}

void MainWindow::CloseKeepingThePlace() {
  // The moment of the clip too, so that the next start resumes there.
  if (controller) controller->Navigator().SaveOffset();
  Close();
}

void MainWindow::DeferEndTrack(QWidget* slider) {
  QMetaObject::invokeMethod(
      this, [this, slider] { OnSliderEndTrack(kEndTrack, slider); }, Qt::QueuedConnection);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  const QEvent::Type type = event->type();
  if (type == QEvent::ShortcutOverride) {
    // Table 111 wins over what the focused control would do with the key (type-ahead,
    // select-all and the like).
    auto* key = static_cast<QKeyEvent*>(event);
    if (widget != nullptr && widget->window() == this && IsAcceleratorKey(key->keyCombination())) {
      key->ignore();
      return true;
    }
    return false;
  }
  // The rest is for this window's own controls, each event seen once, here.
  if (widget == nullptr || widget->window() != this) return false;
  // Back in the tree (Tab, a message box closed), the screen reader says the tree alone.
  if (watched == tree && type == QEvent::FocusIn && controller) controller->AnnounceCurrentHeading();
  if (watched == tree && type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
      OnTreeKeyDown(kSpace);
      return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      OnCommand(1, 0);
      return true;
    }
    return false;
  }
  if (auto* button = qobject_cast<QPushButton*>(watched); button != nullptr && type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      button->click();
      return true;
    }
    return false;
  }
  if (qobject_cast<QSlider*>(watched) != nullptr) {
    if (type == QEvent::MouseButtonRelease || type == QEvent::Wheel) {
      DeferEndTrack(widget);
    } else if (type == QEvent::KeyRelease) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (!key->isAutoRepeat() && IsSliderMoveKey(key->key())) DeferEndTrack(widget);
    }
  }
  return false;
}
