// The main window's message routing: the commands, the slider commands and ends of
// movement, the tree's keys, the tick, and the posted start-up and player messages.
#include <QtCore/QCoreApplication>
#include <QtCore/QPersistentModelIndex>
#include <QtGui/QCloseEvent>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTreeView>

#include "app/about_dialog.h"
#include "app/book_text_pane.h"
#include "app/book_text_view.h"
#include "app/command_table.h"
#include "app/log_categories.h"
#include "app/main_window.h"
#include "app/program_menu.h"
#include "app/qt_window_services.h"
#include "navigator/spoken_texts.h"

namespace {

constexpr int kSpace = 32;  // VK_SPACE
constexpr QEvent::Type kPlayerStartEvent = static_cast<QEvent::Type>(kPlayerStartMessage);

// The keys that move a slider. The release of any other key, such as the Tab that brought the
// focus there, must not count as the end of a movement.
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
  const std::optional<CommandCall> call = FindCommand(id);
  if (!call) return;
  if (call->entry->needsBook && controller->Navigator().CurrentVolume() == nullptr) {
    controller->Notices().TellNoBook();
    return;
  }
  call->entry->run(*this, call->index);
  emit CommandCarried(call->entry->command);
}

void MainWindow::OnSliderEndTrack(int code, QWidget* control) {
  if (!controller || code != kEndTrack || control == nullptr) return;
  // A focused slider's new value is said by the screen reader itself (its unit was said with
  // it on focus); F9 to F12 move a slider that may not have the focus, and are said.
  const bool saidByTheScreenReader = QApplication::focusWidget() == control;
  if (control == volumeSlider.ControlWindow()) {
    controller->Navigator().SetVolume(volumeSlider.GetPos());
    if (!saidByTheScreenReader) Announce(SpokenVolume(volumeSlider.GetPos()));
  } else if (control == speedSlider.ControlWindow()) {
    controller->Navigator().SetSpeed(speedSlider.GetPos());
    if (!saidByTheScreenReader) Announce(SpokenSpeed(speedSlider.GetPos()));
  }
  emit ReadingShown();
}

// Moves a slider from code and then reports the end of a movement directly, so a command applies
// and speaks the value just as a user's own move does.
void MainWindow::MoveSliderAndApply(SliderControl& slider, std::int32_t position) {
  if (dialogWindow == nullptr) return;
  slider.SetPos(position);
  OnSliderEndTrack(kEndTrack, slider.ControlWindow());
}

// 200 positions are 2 decibels at the 100 positions per unit of kVolumeSliderSpec. The sum is not
// limited here; OnSliderEndTrack reads the position back, so what the slider actually took is what
// gets applied and spoken.
void MainWindow::OnVolumeUp() {
  MoveSliderAndApply(volumeSlider, volumeSlider.GetPos() + 200);
}

void MainWindow::OnVolumeDown() {
  MoveSliderAndApply(volumeSlider, volumeSlider.GetPos() - 200);
}

// Needs a controller and does not test for it; OnCommand has done so before calling.
void MainWindow::OnVolumeDefault() {
  MoveSliderAndApply(volumeSlider, controller->Navigator().Player().DefaultVolume());
}

// The speed slider has one position per unit, so a step takes 100 to 105.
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
  if (virtualKey == kSpace) Carry(Command::PlayPause);
}

void MainWindow::SayExpansionAfterKey() {
  const QPersistentModelIndex current(tree->currentIndex());
  if (!current.isValid() || tree->model()->rowCount(current) == 0) return;
  const bool wasExpanded = tree->isExpanded(current);
  // Once the tree has handled the key.
  QMetaObject::invokeMethod(
      this,
      [this, current, wasExpanded] {
        if (!current.isValid() || tree->currentIndex() != current || tree->isExpanded(current) == wasExpanded)
          return;
        const int children = tree->model()->rowCount(current);
        Announce(wasExpanded ? std::string(kSpokenCollapsed)
                             : SpokenExpanded(static_cast<std::size_t>(children)));
      },
      Qt::QueuedConnection);
}

void MainWindow::SayHeadingOnFocusReturn(bool byTheListener) {
  const SectionNode* before = controller->Navigator().Sections().CurrentSection();
  // After a dialog, the command that asked goes on before this turn of the loop ends.
  QMetaObject::invokeMethod(
      this,
      [this, before, byTheListener] {
        // A book being opened is said, with its heading, once it is on show.
        if (!controller || services->RunningInBackground() || !SpeaksCurrentHeading() ||
            controller->Navigator().Sections().CurrentSection() != before) {
          return;
        }
        if (byTheListener) {
          controller->Notices().AnnounceCurrentHeading();
        } else {
          controller->Notices().AnnounceHeadingOnReturn();
        }
      },
      Qt::QueuedConnection);
}

bool MainWindow::SpeaksCurrentHeading() const {
  return tree != nullptr && QApplication::focusWidget() == tree;
}

// Command 1 counts only while the tree has the focus, whichever way it was issued. The controller
// must exist, as OnCommand ensures.
void MainWindow::OnReselect() {
  if (QApplication::focusWidget() == tree) controller->OnReselect();
}

void MainWindow::OnAbout() {
  AboutDialog about(instance, this);
  about.ShowModal();
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == kPlayerStartEvent) {
    StampStartPhase("start message");
    if (controller) controller->Opening().OnPlayerStart(options.startBook);
    StampStartPhase("reading started");
    return true;
  }
  if (event->type() == QEvent::Show) StampStartPhase("window shown");
  return QMainWindow::event(event);
}

void MainWindow::timerEvent(QTimerEvent* event) {
  if (event->timerId() == tickTimer.timerId()) {
    if (controller) controller->Playback().OnTimer();
    return;
  }
  QMainWindow::timerEvent(event);
}

// Closing the window takes the same path as command 104, so the reading place is saved either way.
void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  CloseKeepingThePlace();
}

void MainWindow::CloseKeepingThePlace() {
  // The moment of the clip too, so that the next start resumes there.
  if (controller) controller->Navigator().SaveOffset();
  Close();
}

// An event filter runs before the slider has handled the event, so GetPos would still give the old
// position. The queued call runs once the slider has moved; Qt drops it if the window is destroyed
// first.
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
    if (widget != nullptr && widget->window() == this && IsAcceleratorKey(key->keyCombination()) &&
        !(textPane && widget == textPane->View() && textPane->View()->TakesKey(*key))) {
      key->ignore();
      return true;
    }
    return false;
  }
  // The rest is for this window's own controls, each event seen once, here.
  if (widget == nullptr || widget->window() != this) return false;
  // Back in the tree (Tab, a message box closed), the screen reader says the tree alone.
  if (watched == tree && type == QEvent::FocusIn && controller) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    SayHeadingOnFocusReturn(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason);
  }
  if (watched == tree && type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
      OnTreeKeyDown(kSpace);
      return true;
    }
    if ((key->key() == Qt::Key_Right || key->key() == Qt::Key_Left) && key->modifiers() == Qt::NoModifier) {
      SayExpansionAfterKey();
      return false;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      Carry(Command::Reselect);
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
