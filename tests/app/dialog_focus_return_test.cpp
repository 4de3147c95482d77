// A dialog's closing hands the window under it back: active again, with the focus on the
// control that had it, even where Qt's own handling leaves no window active (a popup of the
// dialog still open as it closes, as a file dialog's completion list is), never over a dialog
// that is still open, and not while a book opens behind a progress bar. What Orca hears of it is checked
// under the real Orca and a window manager (tests/e2e/test_orca_dialog_focus.py).
#include "app/dialog_focus_return.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

namespace {

class DialogFocusReturnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    tree = new QTreeView(&window);
    layout->addWidget(new QLineEdit(&window));
    layout->addWidget(tree);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    tree->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), tree);
  }

  static void Show(QWidget* dialog) {
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  }

  // The queued hand-back and the platform's activation run.
  static void RunPendingEvents() {
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  }

  // Whether the window is active again with the tree focused, once events have run.
  bool HandedBack() {
    return QTest::qWaitFor([this] { return QApplication::activeWindow() == &window; }) &&
           QApplication::focusWidget() == tree;
  }

  QWidget window;
  QTreeView* tree = nullptr;
  DialogFocusReturn focusReturn{&window};
};

TEST_F(DialogFocusReturnTest, TheWindowAndTheTreeComeBackWhenTheDialogClosesUnderItsOwnPopup) {
  for (const bool accepted : {true, false}) {
    SCOPED_TRACE(accepted ? "accepted" : "cancelled");
    QDialog dialog(&window);
    auto* field = new QLineEdit(&dialog);
    field->setFocus();
    Show(&dialog);
    QMenu completions(field);
    completions.addAction(QStringLiteral("ncc.html"));
    completions.popup(field->mapToGlobal(QPoint(0, field->height())));
    if (accepted) {
      dialog.accept();
    } else {
      dialog.reject();
    }
    RunPendingEvents();
    completions.hide();
    EXPECT_TRUE(HandedBack()) << "active: " << QApplication::activeWindow();
  }
}

TEST_F(DialogFocusReturnTest, AMessageBoxHandsBackItsWindowAndThenTheWindowUnderThatOne) {
  QDialog dialog(&window);
  auto* field = new QLineEdit(&dialog);
  field->setFocus();
  dialog.setModal(true);
  Show(&dialog);
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Parlavoz"), QStringLiteral("Fichero no encontrado"),
                  QMessageBox::Ok, &dialog);
  box.setModal(true);
  Show(&box);
  box.accept();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
  RunPendingEvents();
  EXPECT_EQ(QApplication::activeWindow(), &dialog) << "the window under the dialog took it over";
  EXPECT_EQ(QApplication::focusWidget(), field);
  dialog.reject();
  EXPECT_TRUE(HandedBack());
}

TEST_F(DialogFocusReturnTest, ADialogOpenedAsTheLastOneClosesKeepsTheActivation) {
  QDialog first(&window);
  Show(&first);
  QMessageBox next(QMessageBox::Information, QStringLiteral("Parlavoz"), QStringLiteral("Terminado."),
                   QMessageBox::Ok, &window);
  next.setModal(true);
  first.accept();
  Show(&next);
  RunPendingEvents();
  EXPECT_EQ(QApplication::activeWindow(), &next);
  next.accept();
  EXPECT_TRUE(HandedBack());
}

TEST_F(DialogFocusReturnTest, WhileHeldTheWindowWaitsForTheHoldToEnd) {
  focusReturn.SetHeld(true);
  QDialog progress(&window);
  Show(&progress);
  progress.hide();
  RunPendingEvents();
  EXPECT_NE(QApplication::activeWindow(), &window);
  focusReturn.SetHeld(false);
  EXPECT_TRUE(HandedBack());
}

}  // namespace
