// A book handed over to the real window by a program started later on its store: the window
// comes up and the book plays as Abrir plays it, said; while a box is open the book waits for
// it; with no book, or one that cannot be opened, the reading goes on as it was.
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include "app/handed_book_opener.h"
#include "app/main_dialog_ids.h"
#include "tests/app/shell_book.h"
#include "tests/app/shell_fixture.h"
#include "tests/app/shown_notices.h"

namespace {

const QString kFirstTitle = QStringLiteral("Primero (de Ana Prueba)");
const QString kSecondTitle = QStringLiteral("Segundo (de Ana Prueba)");

// What the screen reader is given to say: the texts of the window's notices on show.
QStringList Said(QWidget& window) {
  return ShownTexts(NoticesOf(window));
}

class HandedBookOpenerTest : public ShellTest {
 protected:
  HandedBookOpenerTest() : first("Primero", {{1, "Uno", 3}}, 1.0), second("Segundo", {{1, "Dos", 3}}, 1.0) {}

  ShellBook first;
  ShellBook second;
};

TEST_F(HandedBookOpenerTest, TheWindowComesUpAndTheBookPlaysSaid) {
  StartWithBook(first.Folder());
  HandedBookOpener opener(*window);
  window->showMinimized();
  // Each form a later program may name: the folder, its NCC.HTML.
  for (const std::string& book : {second.Folder(), first.NccPath()}) {
    SCOPED_TRACE(book);
    opener.Receive(book);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Controller().Playback().IsPlaying());
  }
  EXPECT_EQ(Field(kTitleField), kFirstTitle);
  opener.Receive(second.Folder());
  EXPECT_EQ(Field(kTitleField), kSecondTitle);
  EXPECT_EQ(window->Controller().Navigator().CurrentVolume()->nccPath.rfind(second.Folder(), 0), 0u);
  bool saidTheBook = false;
  for (const QString& text : Said(*window)) saidTheBook |= text.startsWith(QStringLiteral("Segundo"));
  EXPECT_TRUE(saidTheBook) << Said(*window).join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(messageBoxes.empty());
}

TEST_F(HandedBookOpenerTest, NoBookOrOneThatCannotBeOpenedLeavesTheReadingAsItWas) {
  StartWithBook(first.Folder());
  HandedBookOpener opener(*window);
  window->showMinimized();
  opener.Receive("");
  EXPECT_FALSE(window->isMinimized());
  EXPECT_TRUE(window->Controller().Playback().IsPlaying());
  EXPECT_EQ(Field(kTitleField), kFirstTitle);
  EXPECT_TRUE(messageBoxes.empty());

  AnswerNextMessageBox(QStringLiteral("Aceptar"));
  opener.Receive(first.Folder() + "/no-such-folder/ncc.html");
  ASSERT_EQ(messageBoxes.size(), 1u);
  EXPECT_TRUE(messageBoxes[0].ownedByMainWindow);
  EXPECT_EQ(Field(kTitleField), kFirstTitle);
  EXPECT_TRUE(window->Controller().Playback().IsPlaying());
}

TEST_F(HandedBookOpenerTest, ABookHandedWhileABoxIsOpenWaitsForItToClose) {
  StartWithBook(first.Folder());
  HandedBookOpener opener(*window);
  QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("¿Seguro?"), QMessageBox::Ok,
                  window.get());
  QString titleUnderTheBox;
  QTimer::singleShot(0, &box, [&] {
    ASSERT_EQ(QApplication::activeModalWidget(), &box);
    // Two books while the box is open: the later one is the one that opens.
    opener.Receive(second.NccPath());
    opener.Receive(second.Folder());
    Settle();
    titleUnderTheBox = Field(kTitleField);
    box.accept();
  });
  box.exec();
  EXPECT_EQ(titleUnderTheBox, kFirstTitle);
  ASSERT_TRUE(WaitUntil([this] { return Field(kTitleField) == kSecondTitle; }));
  EXPECT_TRUE(window->Controller().Playback().IsPlaying());
}

}  // namespace
