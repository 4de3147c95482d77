// SIGTERM, SIGINT and SIGHUP end the program through its normal shutdown. The handler
// only writes a byte to a socket pair; the event loop reads it on the UI thread, so a
// signal that comes before the loop runs waits for it. One instance at a time, made and
// used on the UI thread after the QApplication.
#pragma once

#include <csignal>
#include <functional>
#include <iterator>
#include <memory>

class MainWindow;
class QSocketNotifier;

class TerminationSignals {
 public:
  static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

  // Installs the handlers; from here on the signals are held. A signal that the program
  // was started ignoring (nohup, a background job) stays ignored.
  TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;
  // Puts back the handlers there were before.
  ~TerminationSignals();

  // The first signal, held or later, calls onSignal from the event loop; the rest are
  // dropped, since the program is already on its way out.
  void Listen(std::function<void()> onSignal);

 private:
  void Drain();

  int readEnd = -1;
  int writeEnd = -1;
  struct sigaction previous[std::size(kSignals)] = {};
  bool installed[std::size(kSignals)] = {};
  bool answered = false;
  std::function<void()> callback;
  std::unique_ptr<QSocketNotifier> notifier;
};

// The program's answer to a termination signal: the listener's position is stored (a plain
// close keeps the one the last clip step left) and the window closes as Alt+F4 closes it.
void SavePositionAndClose(MainWindow& window);
