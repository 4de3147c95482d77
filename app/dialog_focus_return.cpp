#include "app/dialog_focus_return.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

// Dialogs, message boxes and progress bars; not menus, completion lists or tooltips, whose
// closing Qt hands back by itself.
bool IsDialog(const QObject* object) {
  if (!object->isWidgetType()) return false;
  const auto* widget = static_cast<const QWidget*>(object);
  return widget->isWindow() && (widget->windowType() == Qt::Dialog || widget->windowType() == Qt::Sheet);
}

}  // namespace

DialogFocusReturn::DialogFocusReturn(QWidget* mainWindow) : window(mainWindow) {
  QCoreApplication::instance()->installEventFilter(this);
}

DialogFocusReturn::~DialogFocusReturn() {
  QCoreApplication::instance()->removeEventFilter(this);
}

bool DialogFocusReturn::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Hide || watched == window || !IsDialog(watched)) return false;
  const QWidget* parent = static_cast<QWidget*>(watched)->parentWidget();
  const QPointer<QWidget> below = parent != nullptr ? parent->window() : window;
  // Queued: the dialog's event loop ends and Qt moves the focus its own way first.
  QTimer::singleShot(0, this, [this, below] { HandBack(below); });
  return false;
}

void DialogFocusReturn::HandBack(const QPointer<QWidget>& below) {
  if (below == nullptr || !below->isVisible()) return;
  const QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal != below) return;
  if (QApplication::activeWindow() != below) {
    if (QGuiApplication::focusWindow() == below->windowHandle()) {
      // The desktop has given the window the focus already, but Qt drops an activation that
      // comes while a popup is open (a completion list closing with its dialog) and never
      // looks again: the window would stay inactive to Qt and to screen readers.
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
