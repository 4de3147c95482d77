// What the running program does with a book handed over by one started later on its store:
// the window comes to the front (out of its minimised state, activated, as a desktop brings a
// program up), and the book, if any, is opened and played as Abrir opens it, said. While a box
// of the window waits for an answer the box comes up instead, and the book waits for it to
// close. Lives within the window's lifetime. UI thread only.
#pragma once

#include <optional>
#include <string>

#include <QtCore/QObject>
#include <QtCore/QPointer>

class MainWindow;
class QWidget;

class HandedBookOpener : public QObject {
  Q_OBJECT

 public:
  explicit HandedBookOpener(MainWindow& window);

  // book: an absolute path, or empty to only come to the front. A second book handed over
  // while one waits takes its place.
  void Receive(const std::string& book);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BringToFront();
  void OpenWhenFree();

  MainWindow& window;
  std::optional<std::string> waiting;
  QPointer<QWidget> watchedBox;
};
