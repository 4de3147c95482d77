// What the main window's tests stand on: a clean settings store, the fake audio sink,
// a real MainWindow with a real navigator, and helpers that run the event loop and
// answer modal boxes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "app/main_window.h"

struct SeenMessageBox {
  QString title;
  QString text;
  QStringList buttons;
  bool ownedByMainWindow = false;
};

class ShellTest : public ::testing::Test {
 protected:
  ShellTest();
  ~ShellTest() override;

  // Creates the window and handles its start-up message.
  void Start(ShellOptions options);
  // Starts with that book given as the program's argument, and waits until it plays.
  void StartWithBook(const std::string& folder);
  void Finish();

  // Runs the event loop until the condition holds; false after the timeout.
  static bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 5000);
  static void Settle(int milliseconds = 50);
  // The next modal message box is answered with the button of that text.
  void AnswerNextMessageBox(const QString& button);

  QString Field(int id) const;
  QString SelectedTitle() const;
  std::string StoredString(const char* name) const;
  std::uint32_t StoredNumber(const char* name, std::uint32_t fallback) const;
  // Gives the control the keyboard focus in the active main window.
  void Focus(QWidget* control) const;

  std::unique_ptr<MainWindow> window;
  std::vector<SeenMessageBox> messageBoxes;
};
