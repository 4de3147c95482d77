// The sleep timer's question: a list of the choices under its label, starting on the current
// choice, giving the index taken or -1 when cancelled. What Orca says of it is checked under
// the real Orca (tests/e2e/test_orca_sleep_timer.py): the offscreen platform has no bridge
// for the accessibility events that carry it.
#include "app/ask_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace {

const std::vector<std::string> kChoices{"15 minutos", "30 minutos",          "45 minutos", "60 minutos",
                                        "90 minutos", "Al final del título", "Apagado"};

// Runs act on the question once it is the modal window.
void WhenDialogOpens(std::function<void(QDialog*)> act, int triesLeft = 200) {
  QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      act(dialog);
    } else {
      ASSERT_GT(triesLeft, 0) << "no dialog opened";
      WhenDialogOpens(std::move(act), triesLeft - 1);
    }
  });
}

QListWidget* ListOf(QDialog* dialog) {
  return dialog->findChild<QListWidget*>();
}

int Ask(int current, const std::function<void(QDialog*)>& act) {
  WhenDialogOpens(act);
  return AskChoice(nullptr, QStringLiteral("Temporizador de apagado"), QStringLiteral("&Detener la lectura:"),
                   kChoices, current);
}

TEST(AskChoiceTest, IsAListOfTheChoicesHeardUnderItsLabelWithTheFocusOnTheCurrentOne) {
  QStringList items;
  QString focused;
  QString heardName;
  bool hasCombo = true;
  Ask(6, [&](QDialog* dialog) {
    hasCombo = dialog->findChild<QComboBox*>() != nullptr;
    QListWidget* list = ListOf(dialog);
    ASSERT_NE(list, nullptr);
    for (int row = 0; row < list->count(); ++row) items << list->item(row)->text();
    // The dialog's own focus: the window may not be active yet when this runs.
    focused = dialog->focusWidget() == list && list->currentItem() != nullptr ? list->currentItem()->text()
                                                                              : QString();
    heardName = QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name);
    dialog->reject();
  });
  EXPECT_FALSE(hasCombo);
  EXPECT_EQ(items.join(u'|').toStdString(),
            "15 minutos|30 minutos|45 minutos|60 minutos|90 minutos|"
            "Al final del título|Apagado");
  EXPECT_EQ(focused.toStdString(), "Apagado");
  EXPECT_EQ(heardName.toStdString(), "Detener la lectura:");
}

TEST(AskChoiceTest, GivesTheChoiceTheKeysReachOrMinusOneWhenCancelled) {
  const struct {
    int current;
    std::vector<Qt::Key> keys;  // pressed in the list; the last one ends the dialog
    int expected;
  } cases[] = {
      {6, {Qt::Key_Return}, 6},
      {0, {Qt::Key_Enter}, 0},
      {6, {Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}, 4},
      {5, {Qt::Key_Home, Qt::Key_Return}, 0},
      {0, {Qt::Key_End, Qt::Key_Return}, 6},
      {6, {Qt::Key_Down, Qt::Key_Return}, 6},
      {0, {Qt::Key_Up, Qt::Key_Return}, 0},
      {-1, {Qt::Key_Down, Qt::Key_Return}, 1},
      {99, {Qt::Key_Return}, 0},
      {3, {Qt::Key_Down, Qt::Key_Escape}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "current " << c.current << ", " << c.keys.size() << " keys");
    const int chosen = Ask(c.current, [&](QDialog* dialog) {
      QListWidget* list = ListOf(dialog);
      ASSERT_NE(list, nullptr);
      for (Qt::Key key : c.keys) QTest::keyClick(list, key);
      if (QApplication::activeModalWidget() == dialog) {
        ADD_FAILURE() << "the dialog stayed open";
        dialog->reject();
      }
    });
    EXPECT_EQ(chosen, c.expected);
  }
}

TEST(AskChoiceTest, TheOkButtonTakesTheChoiceAndCancelGivesNone) {
  for (const QDialogButtonBox::StandardButton button : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
    const int chosen = Ask(2, [&](QDialog* dialog) {
      QTest::keyClick(ListOf(dialog), Qt::Key_Down);
      dialog->findChild<QDialogButtonBox*>()->button(button)->click();
    });
    EXPECT_EQ(chosen, button == QDialogButtonBox::Ok ? 3 : -1);
  }
}

}  // namespace
