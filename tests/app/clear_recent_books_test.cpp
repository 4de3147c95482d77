// Archivo → Libros recientes → Borrar la lista: set apart from the books by a separator, and
// asked first: the list goes on Sí only; No and Esc leave it as it was.
#include <string>
#include <vector>

#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>

#include "navigator/recent_books.h"
#include "tests/app/recent_books_menu.h"
#include "tests/app/shell_book.h"
#include "tests/app/shell_fixture.h"

namespace {

// The test compares the box's whole text with this, so a change of wording in the program has to
// be made here too.
const QString kQuestion =
    QStringLiteral("¿Borrar la lista de libros recientes? Cada libro conserva su posición y sus marcadores.");

class ClearRecentBooksTest : public ShellTest {
 protected:
  // Both helpers work on the fixture's window, so they can be used only after StartWithBook has
  // made it.
  QMenu* RecentMenu() const { return RecentBooksMenu(*window); }
  QList<QAction*> OpenedItems() const { return OpenedRecentItems(*window); }
};

// Two opened books give four actions: the books at 0 and 1, the separator at 2 and the clearing at
// 3.
TEST_F(ClearRecentBooksTest, ASeparatorStandsBetweenTheBooksAndTheClearingForTheEyeAndTheScreenReader) {
  ShellBook first("Primero", {{1, "Uno", 2}});
  ShellBook second("Segundo", {{1, "Uno", 2}});
  StartWithBook(first.Folder());
  ASSERT_EQ(window->Controller().Navigator().OpenBookFolder(second.Folder().c_str()), S_OK);
  QMenu* menu = RecentMenu();
  ASSERT_NE(menu, nullptr);
  // The menu has to be on show before its geometry is read, and popup() returns at once where
  // exec() would block the test.
  menu->popup(window->mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
  const QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_TRUE(items[2]->isSeparator());
  EXPECT_EQ(items[3]->text(), QStringLiteral("&Borrar la lista"));
  // It takes room between them.
  EXPECT_GT(menu->actionGeometry(items[2]).height(), 0);
  // QRect::bottom() is top + height - 1, so touching rows differ by one: a row at 20 that is 10
  // high has its bottom at 29, and the next begins at 30.
  EXPECT_EQ(menu->actionGeometry(items[2]).top(), menu->actionGeometry(items[1]).bottom() + 1);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(menu);
  ASSERT_NE(accessible, nullptr);
  std::vector<QAccessible::Role> roles;
  for (int i = 0; i < accessible->childCount(); ++i) roles.push_back(accessible->child(i)->role());
  EXPECT_EQ(roles, (std::vector<QAccessible::Role>{QAccessible::MenuItem, QAccessible::MenuItem,
                                                   QAccessible::Separator, QAccessible::MenuItem}));
  menu->hide();
}

// The order of the cases matters: both refusals keep the single book that the next turn starts
// from, and the yes comes last because it empties the list.
TEST_F(ClearRecentBooksTest, TheListGoesOnlyWhenTheListenerSaysYes) {
  ShellBook book("Primero", {{1, "Uno", 2}});
  StartWithBook(book.Folder());
  const struct {
    const char* answer;  // a button's text, or "Esc"
    bool cleared;
  } cases[] = {{"&No", false}, {"Esc", false}, {"&Sí", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    ASSERT_EQ(ReadRecentBooks().size(), 1u);
    messageBoxes.clear();
    const QString answer = QString::fromUtf8(c.answer);
    if (answer == QStringLiteral("Esc")) {
      // The timer is set before the trigger because the box holds trigger() until it closes; the
      // slot runs inside the box's own event loop.
      QTimer::singleShot(0, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Esc is no button's text, so this branch fills in the record itself, and does so before
        // the key closes the box.
        SeenMessageBox seen{box->windowTitle(), box->text(), {}, box->parentWidget() == window.get()};
        for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
        messageBoxes.push_back(seen);
        QTest::keyClick(box, Qt::Key_Escape);
      });
    } else {
      AnswerNextMessageBox(answer);
    }
    OpenedItems().back()->trigger();
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].title, QStringLiteral("Parlavoz"));
    EXPECT_EQ(messageBoxes[0].text, kQuestion);
    EXPECT_EQ(messageBoxes[0].buttons, (QStringList{QStringLiteral("&Sí"), QStringLiteral("&No")}));
    EXPECT_TRUE(messageBoxes[0].ownedByMainWindow);
    EXPECT_EQ(ReadRecentBooks().empty(), c.cleared);
    const QList<QAction*> items = OpenedItems();
    ASSERT_FALSE(items.empty());
    // A cleared list still has an item to look at, the "(vacía)" one, which is why the items may
    // never be empty.
    EXPECT_EQ(items[0]->text(), c.cleared ? QStringLiteral("(vacía)") : QStringLiteral("&1 Primero"));
    // The reading goes on whatever the answer.
    EXPECT_TRUE(window->Controller().Playback().IsPlaying());
  }
}

}  // namespace
