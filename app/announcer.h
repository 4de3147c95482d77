// Has the screen reader speak a short text without moving the keyboard focus. Each call
// is spoken once; without a screen reader nothing is heard or seen. UI thread only.
#pragma once

#include <array>
#include <cstddef>

#include <QtCore/QString>

class QLabel;
class QWidget;

class Announcer {
 public:
  // The announcements come from hidden objects inside the window, which owns them.
  explicit Announcer(QWidget* window);
  Announcer(const Announcer&) = delete;
  Announcer& operator=(const Announcer&) = delete;

  void Announce(const QString& text);

 private:
  // The screen reader reads a notice's text some time after it shows: a notice changed in
  // the meantime would have its first text spoken as the second, or not at all. So calls in
  // quick succession take turns over several notices.
  std::array<QWidget*, 8> notices{};
  // The text of each notice, a label inside it.
  std::array<QLabel*, 8> texts{};
  std::size_t next = 0;
};
