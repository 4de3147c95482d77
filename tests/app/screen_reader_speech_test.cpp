// What the window tells a screen reader that it speaks: announcements that leave the focus
// where it is, the reading moving on without claiming the focus for the tree, and read-only
// fields whose text is one run, so that Orca reads them whole.
#include <memory>
#include <utility>
#include <vector>

#include <QtGui/QAccessible>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include "app/announcer.h"
#include "app/dialog_controls.h"
#include "app/field_accessible.h"
#include "app/main_dialog_ids.h"
#include "tests/app/shell_book.h"
#include "tests/app/shell_fixture.h"
#include "tests/app/shown_notices.h"

namespace {

// Qt sends accessibility events only to a platform bridge, which the offscreen platform has
// not; the notice becoming visible is what the bridge turns into the spoken notification.
class ShowCounter : public QObject {
 public:
  int shows = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) ++shows;
    return QObject::eventFilter(watched, event);
  }
};

TEST(AnnouncerTest, EachTextShowsANotificationOfItsOwnAndTheFocusStays) {
  QWidget window;
  auto* button = new QPushButton(QStringLiteral("Pausa"), &window);
  Announcer announcer(&window);
  window.show();
  QApplication::setActiveWindow(&window);
  button->setFocus();
  const std::vector<QWidget*> notices = NoticesOf(window);
  ASSERT_FALSE(notices.empty());
  EXPECT_TRUE(ShownTexts(notices).isEmpty());
  std::vector<std::unique_ptr<ShowCounter>> counters;
  for (QWidget* notice : notices) {
    counters.push_back(std::make_unique<ShowCounter>());
    notice->installEventFilter(counters.back().get());
  }

  // Said in one go, as the book and its heading are at start-up: none is renamed before
  // the screen reader reads it, and a repeated text is shown again.
  QStringList texts{QStringLiteral("Pausa"), QStringLiteral("Pausa"),
                    QStringLiteral("Tonos de prueba, de Ana Pérez. Capítulo 1, nivel 1")};
  for (const QString& text : texts) announcer.Announce(text);
  int shows = 0;
  for (const auto& counter : counters) shows += counter->shows;
  EXPECT_EQ(shows, texts.size());
  texts.sort();
  EXPECT_EQ(ShownTexts(notices), texts);
  EXPECT_EQ(QApplication::focusWidget(), button);

  // Many more calls than notices: the latest text is always shown.
  for (int i = 0; i < 3 * static_cast<int>(notices.size()); ++i) {
    const QString text = QStringLiteral("Párrafo %1 de 30").arg(i + 1);
    announcer.Announce(text);
    EXPECT_TRUE(ShownTexts(notices).contains(text)) << i;
  }
}

TEST(ReadOnlyFieldTest, TextIsOneRunFromFirstToLastCharacter) {
  ExposeFieldsWhole();
  for (const QString& text : {QStringLiteral("5 de 10"), QStringLiteral("Capítulo ñ (de Ana)"), QString()}) {
    QLineEdit field;
    field.setReadOnly(true);
    field.setText(text);
    QAccessibleTextInterface* accessible = QAccessible::queryAccessibleInterface(&field)->textInterface();
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->characterCount(), text.size());
    EXPECT_EQ(accessible->text(0, accessible->characterCount()), text);
    for (int offset = 0; offset <= text.size(); ++offset) {
      int start = -1;
      int end = -1;
      accessible->attributes(offset, &start, &end);
      EXPECT_EQ(start, 0) << text.toStdString() << " at " << offset;
      EXPECT_EQ(end, text.size()) << text.toStdString() << " at " << offset;
    }
    field.selectAll();
    int start = -1;
    int end = -1;
    accessible->selection(0, &start, &end);
    EXPECT_EQ(accessible->selectionCount(), text.isEmpty() ? 0 : 1);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, static_cast<int>(text.size())));
  }
}

TEST(ReadOnlyFieldTest, EditableFieldsKeepQtsOwnAccessible) {
  ExposeFieldsWhole();
  QLineEdit field;
  EXPECT_NE(QAccessible::queryAccessibleInterface(&field)->editableTextInterface(), nullptr);
}

// The dialogs' editable fields and the file dialog's are read whole too, and stay editable.
TEST(EditableFieldTest, TypedTextIsOneRunAndCanBeEdited) {
  ExposeFieldsWhole();
  const QString typed = QStringLiteral("/home/ana/libros/mi-libro");
  QLineEdit field;
  field.setText(typed);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&field);
  QAccessibleTextInterface* text = accessible->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(0, text->characterCount()), typed);
  int start = -1;
  int end = -1;
  EXPECT_EQ(text->textAtOffset(3, QAccessible::LineBoundary, &start, &end), typed);
  EXPECT_TRUE(accessible->state().editable);
  EXPECT_FALSE(accessible->state().readOnly);
  QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
  ASSERT_NE(editable, nullptr);
  editable->insertText(typed.size(), QStringLiteral("/NCC.HTML"));
  EXPECT_EQ(field.text(), typed + QStringLiteral("/NCC.HTML"));
  editable->deleteText(0, 6);
  EXPECT_EQ(field.text(), QStringLiteral("ana/libros/mi-libro/NCC.HTML"));
  editable->replaceText(40, 50, QStringLiteral("x"));
  EXPECT_EQ(field.text(), QStringLiteral("ana/libros/mi-libro/NCC.HTML"));

  QLineEdit hidden;
  hidden.setEchoMode(QLineEdit::Password);
  hidden.setText(typed);
  const QAccessibleInterface* secret = QAccessible::queryAccessibleInterface(&hidden);
  EXPECT_NE(secret->text(QAccessible::Value), typed);
}

// Tab selects an editable field's text, to be typed over, and nothing in a read-only one.
TEST(ReadOnlyFieldTest, TabSelectsNothingInAReadOnlyField) {
  ExposeFieldsWhole();
  for (const bool readOnly : {true, false}) {
    QWidget window;
    auto* before = new QPushButton(QStringLiteral("Antes"), &window);
    auto* field = new QLineEdit(QStringLiteral("5 de 10"), &window);
    field->setReadOnly(readOnly);
    window.show();
    QApplication::setActiveWindow(&window);
    before->setFocus();
    field->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->hasSelectedText(), !readOnly) << readOnly;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->textInterface()->selectionCount(),
              readOnly ? 0 : 1);
  }
}

using ReadingFocusTest = ShellTest;

TEST_F(ReadingFocusTest, TheTreeFollowsTheReadingWhereverTheFocusIs) {
  for (const bool treeFocused : {false, true}) {
    SCOPED_TRACE(treeFocused ? "focus on the tree" : "focus on the volume slider");
    ShellBook book(treeFocused ? "Libro en el árbol" : "Libro en el volumen",
                   {{1, "Uno", 2}, {1, "Dos", 1}, {1, "Tres", 1}}, 0.3);
    StartWithBook(book.Folder());
    QTreeView* tree = window->StructureTree();
    QWidget* focused = treeFocused ? static_cast<QWidget*>(tree) : DialogItem(window.get(), kVolumeSlider);
    Focus(focused);
    ASSERT_EQ(SelectedTitle(), QStringLiteral("Uno"));

    ASSERT_TRUE(WaitUntil([&] { return SelectedTitle() == QStringLiteral("Tres"); }));
    // The controller was told: the field counts the clips of the last heading.
    EXPECT_EQ(Field(kClipField), QStringLiteral("1 de 1"));
    const QModelIndexList selected = tree->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front(), tree->currentIndex());
    EXPECT_EQ(QApplication::focusWidget(), focused);
    Finish();
  }
}

}  // namespace
