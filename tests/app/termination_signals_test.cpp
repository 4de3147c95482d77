// SIGTERM, SIGINT and SIGHUP raised in the test process while a real window plays a book.
#include <signal.h>
#include <string.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include "app/termination_signals.h"
#include "settings/registry_store.h"
#include "tests/app/shell_book.h"
#include "tests/app/shell_fixture.h"

namespace {

constexpr int kNextClip = 1003;
constexpr int kDefineBookmark = 1008;
constexpr int kNoSignalAnswered = 1;

const std::vector<ShellHeading> kHeadings{{1, "Cap&iacute;tulo 1", 3}, {1, "Cap&iacute;tulo 2", 2}};

// The program's loop, ended by the window or, when no signal is answered, after a while.
int RunLoop() {
  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(kNoSignalAnswered); });
  giveUp.start(5000);
  return QApplication::exec();
}

using Handler = void (*)(int);

Handler Disposition(int number) {
  struct sigaction current = {};
  sigaction(number, nullptr, &current);
  return current.sa_handler;
}

using TerminationSignalsTest = ShellTest;

TEST_F(TerminationSignalsTest, EachSignalStoresTheCurrentClipAndEndsTheLoopWithCodeZero) {
  ShellBook book("Mi libro", kHeadings, 1.0);
  for (int number : TerminationSignals::kSignals) {
    SCOPED_TRACE(strsignal(number));
    RegDeleteKeyTree(HKEY_CURRENT_USER, "Software\\Parlavoz");
    StartWithBook(book.Folder());
    // The step stores the clip it leaves; only the signal's save can store the one it reached.
    window->OnCommand(kNextClip, 0);
    ASSERT_EQ(StoredString("UltimoParrafo"), "1;3;1");
    {
      TerminationSignals termination;
      termination.Listen([this] { SavePositionAndClose(*window); });
      QTimer::singleShot(50, window.get(), [this, number] {
        EXPECT_TRUE(window->Controller().Playback().IsPlaying());
        raise(number);
        // Pressed twice: the second one finds the program already closing.
        raise(number);
      });
      EXPECT_EQ(RunLoop(), 0);
      EXPECT_FALSE(window->isVisible());
      EXPECT_EQ(StoredString("UltimoParrafo"), "2;3;1");
      // Once more before the window goes; read after it has gone, it is not answered again.
      raise(number);
      Finish();
      Settle();
    }
    EXPECT_EQ(Disposition(number), SIG_DFL);
  }
}

TEST_F(TerminationSignalsTest, SignalBeforeTheWindowExistsIsAnsweredOnceTheLoopRuns) {
  ShellBook book("Mi libro", kHeadings, 1.0);
  TerminationSignals termination;
  raise(SIGTERM);
  StartWithBook(book.Folder());
  window->OnCommand(kNextClip, 0);
  termination.Listen([this] { SavePositionAndClose(*window); });
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(StoredString("UltimoParrafo"), "2;3;1");
}

TEST_F(TerminationSignalsTest, SignalWhileAMessageBoxIsOpenEndsTheProgramToo) {
  ShellBook book("Mi libro", kHeadings, 1.0);
  StartWithBook(book.Folder());
  window->OnCommand(kNextClip, 0);
  TerminationSignals termination;
  termination.Listen([this] { SavePositionAndClose(*window); });
  QTimer whenBoxShows;
  QObject::connect(&whenBoxShows, &QTimer::timeout, [&whenBoxShows] {
    if (QApplication::activeModalWidget() == nullptr) return;
    whenBoxShows.stop();
    raise(SIGTERM);
  });
  whenBoxShows.start(5);
  QTimer::singleShot(0, window.get(), [this] { window->OnCommand(kDefineBookmark, 0); });
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(StoredString("UltimoParrafo"), "2;3;1");
}

TEST_F(TerminationSignalsTest, SignalTheProgramWasStartedIgnoringStaysIgnored) {
  ShellBook book("Mi libro", kHeadings, 1.0);
  StartWithBook(book.Folder());
  signal(SIGHUP, SIG_IGN);
  {
    TerminationSignals termination;
    termination.Listen([this] { SavePositionAndClose(*window); });
    raise(SIGHUP);
    Settle();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Controller().Playback().IsPlaying());
  }
  EXPECT_EQ(Disposition(SIGHUP), SIG_IGN);
  signal(SIGHUP, SIG_DFL);
}

}  // namespace
