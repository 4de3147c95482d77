/*
 * Drives a real main window inside a test, from a cleared settings key to the window's
 * destruction. Each test goes through Start, directly or by way of StartWithBook, before using
 * helpers that read the window; Finish destroys it and may run again harmlessly from the
 * destructor. Since nothing here calls exec, the waiting helpers run the event loop themselves,
 * and message boxes are answered by timers set beforehand.
 */
#include "tests/app/shell_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTreeView>

#include "app/dialog_controls.h"
#include "navigator/book_navigator.h"
#include "playback/audio_sink_for_tests.h"
#include "resources/resource_module.h"
#include "settings/registry_store.h"

// The key goes before any window exists, so no test starts from values another one stored.
ShellTest::ShellTest() {
  RegDeleteKeyTree(HKEY_CURRENT_USER, "Software\\Parlavoz");
  SetAudioSinkForTests("fakesink sync=true");
}

ShellTest::~ShellTest() {
  Finish();
}

void ShellTest::Start(ShellOptions options) {
  // Without a caller's own function the window sees no media at all, so results don't depend on
  // the machine's drives.
  if (!options.mediaRoots) options.mediaRoots = [] { return std::vector<MediaRoot>{}; };
  window = std::make_unique<MainWindow>(ProgramModule(), std::move(options));
  ASSERT_EQ(window->Create(), S_OK);
  QApplication::setActiveWindow(window.get());
  // The start-up message is the first thing the loop takes.
  QCoreApplication::sendPostedEvents(window.get());
}

void ShellTest::StartWithBook(const std::string& folder) {
  ShellOptions options;
  options.startBook = folder;
  Start(std::move(options));
  // Checked with no further wait: playback must have begun by the time Start has delivered the
  // window's posted events.
  ASSERT_TRUE(window->Controller().Playback().IsPlaying());
}

void ShellTest::Finish() {
  window.reset();
  QCoreApplication::sendPostedEvents();
}

bool ShellTest::WaitUntil(const std::function<bool()>& condition, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    // The condition is tested before the clock, so one that already holds returns true without
    // running the loop.
    if (timer.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qSleep(2);
  }
  return true;
}

void ShellTest::Settle(int milliseconds) {
  QTest::qWait(milliseconds);
}

// Call this before the action that opens the box, because a modal box keeps its caller waiting in
// a nested loop. The timer fires inside that loop and looks again every 5 ms until a box is
// active.
void ShellTest::AnswerNextMessageBox(const QString& button) {
  // The function holds a pointer to itself so that it can be scheduled again; clearing it after
  // the answer breaks that cycle.
  auto answer = std::make_shared<std::function<void()>>();
  *answer = [this, button, answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      QTimer::singleShot(5, *answer);
      return;
    }
    SeenMessageBox seen{box->windowTitle(), box->text(), {}, box->parentWidget() == window.get()};
    QAbstractButton* chosen = nullptr;
    for (QAbstractButton* candidate : box->buttons()) {
      seen.buttons << candidate->text();
      if (candidate->text() == button) chosen = candidate;
    }
    // Recorded before the click, so the entry is there when the code that opened the box resumes.
    messageBoxes.push_back(seen);
    if (chosen != nullptr) {
      chosen->click();
    } else {
      // With no button of that text the box is still closed, so the test fails on its expectations
      // instead of hanging.
      box->reject();
    }
    *answer = nullptr;
  };
  QTimer::singleShot(0, *answer);
}

QString ShellTest::Field(int id) const {
  return DialogItemText(window.get(), id);
}

QString ShellTest::SelectedTitle() const {
  return window->StructureTree()->currentIndex().data().toString();
}

std::string ShellTest::StoredString(const char* name) const {
  char text[260] = {};
  RegGetString(HKEY_CURRENT_USER, window->Controller().Navigator().BookKey().c_str(), name, "", text,
               sizeof text);
  return text;
}

std::uint32_t ShellTest::StoredNumber(const char* name, std::uint32_t fallback) const {
  std::uint32_t value = fallback;
  RegGetDword(HKEY_CURRENT_USER, window->Controller().Navigator().BookKey().c_str(), name, &value, fallback);
  return value;
}

void ShellTest::Focus(QWidget* control) const {
  control->setFocus(Qt::OtherFocusReason);
  QCoreApplication::processEvents();
}
