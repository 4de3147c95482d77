// Changes a listener could not see that used to pass in silence: a command for the book with
// none open, and a heading of the tree opened or closed with the arrows.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include "app/command.h"
#include "tests/app/shell_book.h"
#include "tests/app/shell_fixture.h"
#include "tests/app/shown_notices.h"

namespace {

using SpokenChangesTest = ShellTest;

TEST_F(SpokenChangesTest, ACommandForTheBookWithNoneOpenSaysSo) {
  ShellOptions options;
  options.mediaRoots = [] { return std::vector<MediaRoot>{}; };
  // Set up before Start, since starting with no book opens a modal box that would hold the test
  // there.
  AnswerNextMessageBox(QStringLiteral("Aceptar"));
  Start(std::move(options));
  const QString noBook = QStringLiteral("No hay ningún libro abierto");
  // Proves the text isn't already showing from start-up, so its later appearance comes from a
  // command.
  ASSERT_FALSE(ShownTexts(NoticesOf(*window)).contains(noBook));
  for (const Command command : {Command::PlayPause, Command::NextClip, Command::WhereAmI}) {
    // Hidden before each command, so a text left by the previous one can't pass for this one's.
    for (QWidget* notice : NoticesOf(*window)) notice->hide();
    window->Carry(command);
    EXPECT_EQ(ShownTexts(NoticesOf(*window)), QStringList{noBook}) << static_cast<int>(command);
  }
  EXPECT_FALSE(window->Controller().Playback().IsPlaying());
}

TEST_F(SpokenChangesTest, OpeningAndClosingAHeadingInTheTreeIsSaid) {
  ShellBook book("Libro", {{1, "Uno", 1}, {2, "Uno a", 1}, {2, "Uno b", 1}, {1, "Dos", 1}});
  StartWithBook(book.Folder());
  QTreeView* tree = window->StructureTree();
  Focus(tree);
  // "Uno" is the first child of the tree's first top row, not a top row itself.
  const QModelIndex uno = tree->model()->index(0, 0, tree->model()->index(0, 0));
  ASSERT_EQ(uno.data().toString(), QStringLiteral("Uno"));
  tree->setCurrentIndex(uno);
  // Starts closed so that Right has something to open; Left then closes it again.
  tree->collapse(uno);
  struct Step {
    Qt::Key key;
    QString said;
  };
  // The count is 2 because "Uno a" and "Uno b", at level 2, come before "Dos" returns to level 1.
  for (const Step& step : {Step{Qt::Key_Right, QStringLiteral("Expandido, 2 subtítulos")},
                           Step{Qt::Key_Left, QStringLiteral("Contraído")}}) {
    for (QWidget* notice : NoticesOf(*window)) notice->hide();
    QTest::keyClick(tree, step.key);
    EXPECT_TRUE(WaitUntil([&] { return ShownTexts(NoticesOf(*window)) == QStringList{step.said}; }))
        << step.said.toStdString() << ": " << ShownTexts(NoticesOf(*window)).join(", ").toStdString();
  }
  // The book is a local and would go before the fixture's destructor runs, so the window is ended
  // here while the book still exists.
  Finish();
}

}  // namespace
