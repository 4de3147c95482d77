#include "app/handed_book_opener.h"

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>

#include "app/main_window.h"

HandedBookOpener::HandedBookOpener(MainWindow& mainWindow) : window(mainWindow) {}

void HandedBookOpener::Receive(const std::string& book) {
  BringToFront();
  if (!book.empty()) waiting = book;
  OpenWhenFree();
}

void HandedBookOpener::BringToFront() {
  window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window.show();
  window.raise();
  window.activateWindow();
  // A box open on the window is where the keys go.
  if (QWidget* box = QApplication::activeModalWidget()) {
    box->raise();
    box->activateWindow();
  }
}

void HandedBookOpener::OpenWhenFree() {
  if (!waiting) return;
  if (QWidget* box = QApplication::activeModalWidget()) {
    // Its answer comes first; opening the book under it would run the reading beneath a
    // question still asked.
    if (watchedBox != box) {
      if (watchedBox) watchedBox->removeEventFilter(this);
      watchedBox = box;
      box->installEventFilter(this);
    }
    return;
  }
  const std::string book = std::move(*waiting);
  waiting.reset();
  window.Controller().Opening().OnOpenHanded(book);
}

bool HandedBookOpener::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedBox && event->type() == QEvent::Hide) {
    watchedBox->removeEventFilter(this);
    watchedBox = nullptr;
    // Once the box's own loop has returned and its caller has gone on.
    QMetaObject::invokeMethod(this, &HandedBookOpener::OpenWhenFree, Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}
