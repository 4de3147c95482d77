// The main window's message routing: the command table, the slider commands and ends of
// movement, the tree's keys, the tick, and the posted start-up and player messages.
#include <QtCore/QCoreApplication>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTreeWidget>

#include "app/about_dialog.h"
#include "app/main_window.h"
#include "app/program_menu.h"
#include "app/qt_window_services.h"
#include "navigator/book_navigator.h"

namespace {

constexpr int kSpace = 32;  // VK_SPACE
constexpr QEvent::Type kPlayerStartEvent = static_cast<QEvent::Type>(kPlayerStartMessage);
constexpr QEvent::Type kGraphNotifyEvent = static_cast<QEvent::Type>(kGraphNotifyMessage);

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
  if (code != 0 && code != 1) return;
  switch (id) {
    case 1:
      OnReselect();
      break;
    case 102:
      OnAbout();
      break;
    case 104:
      Close();
      break;
    case 106:
      OnOpen();
      break;
    case 107:
    case 1004:
      TogglePlay();
      break;
    case 109:
    case 1001:
      StopPlayback();
      break;
    case 110:
    case 1002:
      OnPreviousClip();
      break;
    case 111:
    case 1003:
      OnNextClip();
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
      OnDefineBookmark();
      break;
    case 121:
    case 1006:
      OnNextBookmark();
      break;
    case 122:
    case 1005:
      OnPreviousBookmark();
      break;
    case 124:
      OnDeleteBookmark();
      break;
    case 125:
      OnDeleteAllBookmarks();
      break;
    default:
      break;
  }
}

HRESULT MainWindow::OnSliderEndTrack(int code, QWidget* control) {
  if (!navigator || code != kEndTrack || control == nullptr) return S_OK;
  if (control == volumeSlider.ControlWindow()) {
    navigator->SetVolume(volumeSlider.GetPos());
  } else if (control == speedSlider.ControlWindow()) {
    navigator->SetSpeed(speedSlider.GetPos());
  }
  return S_OK;
}

HRESULT MainWindow::MoveSliderAndApply(SliderControl& slider, std::int32_t position) {
  if (dialogWindow == nullptr) return E_FAIL;
  slider.SetPos(position);
  return OnSliderEndTrack(kEndTrack, slider.ControlWindow());
}

HRESULT MainWindow::OnVolumeUp() {
  return MoveSliderAndApply(volumeSlider, volumeSlider.GetPos() + 200);
}

HRESULT MainWindow::OnVolumeDown() {
  return MoveSliderAndApply(volumeSlider, volumeSlider.GetPos() - 200);
}

HRESULT MainWindow::OnVolumeDefault() {
  return MoveSliderAndApply(volumeSlider, navigator ? navigator->DefaultVolume() : 0);
}

HRESULT MainWindow::OnSpeedUp() {
  return MoveSliderAndApply(speedSlider, speedSlider.GetPos() + 5);
}

HRESULT MainWindow::OnSpeedDown() {
  return MoveSliderAndApply(speedSlider, speedSlider.GetPos() - 5);
}

HRESULT MainWindow::OnSpeedDefault() {
  return MoveSliderAndApply(speedSlider, navigator ? navigator->DefaultRatePercent() : 100);
}

HRESULT MainWindow::OnTreeKeyDown(int virtualKey) {
  if (virtualKey == kSpace) return TogglePlay();
  return S_OK;
}

HRESULT MainWindow::OnReselect() {
  if (!navigator || QApplication::focusWidget() != tree) return S_OK;
  services->SelectTreeItem(services->TreeCaret());
  return RefreshStatus();
}

HRESULT MainWindow::OnAbout() {
  AboutDialog about(instance, this);
  about.ShowModal();
  return S_OK;
}

void MainWindow::PostGraphNotify() {
  QCoreApplication::postEvent(this, new QEvent(kGraphNotifyEvent));
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == kPlayerStartEvent) {
    OnPlayerStart();
    return true;
  }
  if (event->type() == kGraphNotifyEvent) {
    if (navigator) {
      navigator->HandleGraphEvents(0, 0);
      // Playback runs on at once instead of at the next tick.
      if (playing == 1 && navigator->GetEndState() != EndNone) OnTimer();
    }
    return true;
  }
  return QMainWindow::event(event);
}

void MainWindow::timerEvent(QTimerEvent* event) {
  if (event->timerId() == tickTimer.timerId()) {
    OnTimer();
    return;
  }
  QMainWindow::timerEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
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
