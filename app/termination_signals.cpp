#include "app/termination_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <utility>

#include <QtCore/QSocketNotifier>

#include "app/main_window.h"
#include "navigator/book_navigator.h"

namespace {

// Read by the handler, which may run on any thread; set before the handlers go in and
// cleared after they are out.
volatile std::sig_atomic_t signalWriteEnd = -1;

void OnTerminationSignal(int) {
  const int savedErrno = errno;
  const char byte = 1;
  // Non-blocking: with the pair full, the signals already held are enough.
  [[maybe_unused]] const ssize_t written = write(signalWriteEnd, &byte, 1);
  errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) return;
  readEnd = ends[0];
  writeEnd = ends[1];
  signalWriteEnd = writeEnd;
  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (sigaction(kSignals[i], nullptr, &previous[i]) != 0 || previous[i].sa_handler == SIG_IGN) continue;
    installed[i] = sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

TerminationSignals::~TerminationSignals() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (installed[i]) sigaction(kSignals[i], &previous[i], nullptr);
  }
  signalWriteEnd = -1;
  notifier.reset();
  if (readEnd >= 0) close(readEnd);
  if (writeEnd >= 0) close(writeEnd);
}

void TerminationSignals::Listen(std::function<void()> onSignal) {
  if (readEnd < 0) return;
  callback = std::move(onSignal);
  notifier = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] { Drain(); });
}

void TerminationSignals::Drain() {
  char bytes[64];
  while (read(readEnd, bytes, sizeof bytes) > 0) {
  }
  if (answered || !callback) return;
  answered = true;
  callback();
}

void SavePositionAndClose(MainWindow& window) {
  // Without a book there is no position, and nothing stored is replaced.
  window.Controller().Navigator().SavePosition();
  // What Alt+F4 ends in, and Archivo → Salir calls.
  window.CloseKeepingThePlace();
}
