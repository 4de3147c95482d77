// Archivo → Libros recientes on the real window: built afresh each time it opens, gone books
// marked and saying so when chosen, each book's folder its tooltip and accessible description, a choice
// opening the book where it was left, and the list cleared.
#include <filesystem>
#include <optional>
#include <string>

#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include "app/main_dialog_ids.h"
#include "navigator/book_navigator.h"
#include "navigator/book_settings.h"
#include "settings/registry_store.h"
#include "tests/app/recent_books_menu.h"
#include "tests/app/shell_book.h"
#include "tests/app/shell_fixture.h"

namespace {

// Opens books one after another to build up the list, then reads the submenu's actions and
// triggers them directly, as a choice in the menu would. Since the items are rebuilt at each
// opening, a test fetches them again after anything that changes the list. The effects are read
// from the navigator, the fields, the message boxes and the playing state.
class RecentBooksMenuTest : public ShellTest {
 protected:
  QMenu* RecentMenu() const { return RecentBooksMenu(*window); }
  QList<QAction*> OpenedItems() const { return OpenedRecentItems(*window); }
};

TEST_F(RecentBooksMenuTest, ItemsAreTheBooksNewestFirstWithTheirFolders) {
  ShellBook first("Primero &amp; co.", {{1, "Uno", 3}});
  ShellBook second("Segundo", {{1, "Uno", 2}});
  // Optional, so that the book and its folder can be removed in the middle of the test; the path
  // is copied first for the later checks.
  std::optional<ShellBook> gone(std::in_place, "Borrado", std::vector<ShellHeading>{{1, "Uno", 2}});
  const std::string goneFolder = gone->Folder();
  StartWithBook(gone->Folder());
  ASSERT_TRUE(RecentMenu() != nullptr);
  // The order of opening sets the expected list: the book opened last comes first.
  ASSERT_EQ(window->Controller().Navigator().OpenBookFolder(first.Folder().c_str()), S_OK);
  ASSERT_EQ(window->Controller().Navigator().OpenBookFolder(second.Folder().c_str()), S_OK);
  // Removed after the other books were opened, so it is listed but is not the book being read.
  gone.reset();

  const QList<QAction*> items = OpenedItems();
  // Three books, the separator and the item that clears the list.
  ASSERT_EQ(items.size(), 5);
  const struct {
    QString text;
    std::string folder;
    bool enabled;
  } expected[] = {{QStringLiteral("&1 Segundo"), second.Folder(), true},
                  {QStringLiteral("&2 Primero && co."), first.Folder(), true},
                  {QStringLiteral("&3 Borrado (no se encuentra)"), goneFolder, true}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const QString folder = QString::fromStdString(expected[i].folder);
    EXPECT_EQ(items[i]->text(), expected[i].text);
    EXPECT_EQ(items[i]->isEnabled(), expected[i].enabled);
    EXPECT_EQ(items[i]->toolTip(), folder);
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(items[i]);
    ASSERT_TRUE(item != nullptr);
    EXPECT_EQ(item->role(), QAccessible::MenuItem);
    // A screen reader gets the text without mnemonic marks: "&2 Primero && co." is read as "2
    // Primero & co.".
    EXPECT_EQ(item->text(QAccessible::Name), QString(expected[i].text).remove(0, 1).replace("&&", "&"));
    EXPECT_EQ(item->text(QAccessible::Description), folder);
    EXPECT_EQ(item->state().disabled, !expected[i].enabled);
    EXPECT_EQ(item->parent()->object(), RecentMenu());
  }
  EXPECT_TRUE(items[3]->isSeparator());
  EXPECT_EQ(items[4]->text(), QStringLiteral("&Borrar la lista"));

  // Chosen, the book whose folder is gone says so, and the reading goes on as it was.
  AnswerNextMessageBox(QStringLiteral("Aceptar"));
  items[2]->trigger();
  ASSERT_EQ(messageBoxes.size(), 1u);
  EXPECT_EQ(messageBoxes[0].text,
            QStringLiteral("No se encuentra el libro Borrado: su carpeta %1 ya no está.")
                .arg(QString::fromStdString(goneFolder)));
  // rfind from position 0 returns 0 only if the path begins with that folder, so the second book
  // is still the open one.
  EXPECT_EQ(window->Controller().Navigator().CurrentVolume()->nccPath.rfind(second.Folder(), 0), 0u);
}

TEST_F(RecentBooksMenuTest, ChoosingABookOpensItWhereItWasLeftAndClearingEmptiesTheMenu) {
  ShellBook first("Primero", {{1, "Uno", 2}, {1, "Dos", 4}});
  ShellBook second("Segundo", {{1, "Uno", 2}});
  StartWithBook(first.Folder());
  // Taken while the book is open, because the key is needed after Finish to change its settings.
  const std::string firstKey = window->Controller().Navigator().BookKey();
  Finish();
  // Written while no window is running, so a run cannot replace it. It means clip 3 of 4 in
  // heading 2, which appears below as "Dos" and "3 de 4".
  ASSERT_EQ(RegPutString(HKEY_CURRENT_USER, firstKey.c_str(), kPositionValue, "3;4;2"), 1);
  // A stored moment, were there one, would win over the position.
  static_cast<void>(RegDeleteNamedValue(HKEY_CURRENT_USER, firstKey.c_str(), kOffsetValue));
  StartWithBook(second.Folder());

  QList<QAction*> items = OpenedItems();
  ASSERT_EQ(items.size(), 4);
  // Item 0 is the book now open, so item 1 is the first book.
  items[1]->trigger();
  EXPECT_TRUE(window->Controller().Playback().IsPlaying());
  EXPECT_EQ(Field(kTitleField), QStringLiteral("Primero (de Ana Prueba)"));
  EXPECT_EQ(SelectedTitle(), QStringLiteral("Dos"));
  EXPECT_EQ(Field(kClipField), QStringLiteral("3 de 4"));
  EXPECT_TRUE(messageBoxes.empty());
  // Rebuilt on opening: the book chosen is now the newest.
  items = OpenedItems();
  EXPECT_EQ(items[0]->text(), QStringLiteral("&1 Primero"));

  // Clearing the list asks for confirmation, so the answer has to be queued before the last item
  // is triggered.
  AnswerNextMessageBox(QStringLiteral("&Sí"));
  items.back()->trigger();
  items = OpenedItems();
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0]->text(), QStringLiteral("(vacía)"));
  EXPECT_FALSE(items[0]->isEnabled());
  // Clearing affects the list alone; the open book goes on playing.
  EXPECT_TRUE(window->Controller().Playback().IsPlaying());
}

}  // namespace
