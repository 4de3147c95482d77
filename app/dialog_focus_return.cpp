#include "app/dialog_focus_return.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <initializer_list>

namespace {

bool IsWindowOfType(const QObject* object, std::initializer_list<Qt::WindowType> types) {
  if (!object->isWidgetType()) return false;
  const auto* widget = static_cast<const QWidget*>(object);
  return widget->isWindow() && std::find(types.begin(), types.end(), widget->windowType()) != types.end();
}

}  // namespace

DialogFocusReturn::DialogFocusReturn(QWidget* mainWindow) : window(mainWindow) {
  QCoreApplication::instance()->installEventFilter(this);
}

DialogFocusReturn::~DialogFocusReturn() {
  QCoreApplication::instance()->removeEventFilter(this);
}

bool DialogFocusReturn::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Hide || watched == window) return false;
  // Dialogs, message boxes and progress bars; menus, completion lists and tooltips only when
  // a dialog has closed under them.
  if (IsWindowOfType(watched, {Qt::Dialog, Qt::Sheet})) {
    const QWidget* parent = static_cast<QWidget*>(watched)->parentWidget();
    waiting = parent != nullptr ? parent->window() : window;
  } else if (waiting == nullptr || !IsWindowOfType(watched, {Qt::Popup})) {
    return false;
  }
  HandBackLater();
  return false;
}

void DialogFocusReturn::SetHeld(bool hold) {
  held = hold;
  if (!held) HandBackLater();
}

void DialogFocusReturn::HandBackLater() {
  // Queued: the dialog's event loop ends and Qt moves the focus its own way first.
  QTimer::singleShot(0, this, [this] { HandBack(); });
}

void DialogFocusReturn::HandBack() {
  // Qt ignores any activation while a popup is open: its closing comes back here.
  if (waiting == nullptr || held || QApplication::activePopupWidget() != nullptr) return;
  QWidget* below = waiting;
  waiting = nullptr;
  if (!below->isVisible()) return;
  const QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal != below) return;
  if (QApplication::activeWindow() != below) {
    if (QGuiApplication::focusWindow() == below->windowHandle()) {
      // The desktop has given the window the focus already, but Qt dropped that activation
      // as it came while a popup was open (a completion list closing with its dialog), and
      // never looks again: the window would stay inactive to Qt and to screen readers.
      QApplication::setActiveWindow(below);
    } else {
      below->activateWindow();
    }
  }
  // The window's focus widget is the control that had the focus when the dialog opened: Qt
  // keeps it while the window is inactive, and gives it the focus once the window is active.
  QWidget* control = below->focusWidget();
  if (control != nullptr && control->isVisible() && control->isEnabled())
    control->setFocus(Qt::ActiveWindowFocusReason);
}
