// What a screen reader finds: names and roles of every control, tree items named by their
// decoded titles with their heading level, sliders in their units.
#include <map>
#include <utility>

#include <QtGui/QAccessible>
#include <QtGui/QAccessibleValueInterface>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTreeView>

#include "app/dialog_controls.h"
#include "app/main_dialog_ids.h"
#include "app/slider_texts.h"
#include "tests/app/shell_book.h"
#include "tests/app/shell_fixture.h"

namespace {

using AccessibilityTest = ShellTest;

// What the window's fields would tell assistive technology, by field id. The offscreen platform
// has no accessibility bridge, so Qt dispatches no accessibility update there; a line edit sends
// one at every setText, changed or not, and every setText moves its cursor from where the
// window leaves it: the cursor's moves and the text's changes stand for those updates.
class FieldEvents {
 public:
  explicit FieldEvents(const QWidget* window) {
    for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
      const int id = field->property("controlId").toInt();
      QObject::connect(field, &QLineEdit::textChanged, &context, [this, id] { ++counts[id]; });
      QObject::connect(field, &QLineEdit::cursorPositionChanged, &context, [this, id] { ++counts[id]; });
    }
  }

  int Count(int fieldId) const { return counts.count(fieldId) != 0 ? counts.at(fieldId) : 0; }
  int Total() const {
    int total = 0;
    for (const auto& [id, count] : counts) total += count;
    return total;
  }

 private:
  QObject context;
  std::map<int, int> counts;
};

TEST_F(AccessibilityTest, EveryControlIsNamedByItsText) {
  ShellBook book("Mi libro", {{1, "Cap&iacute;tulo 1", 2}, {2, "La &quot;Secci&oacute;n&quot;", 2}}, 1.0);
  StartWithBook(book.Folder());
  struct Expected {
    int id;
    QAccessible::Role role;
    const char* name;
  };
  const Expected controls[] = {
      {1022, QAccessible::Tree, "Estructura libro"},
      // The book plays once started: the button says what a press does.
      {1004, QAccessible::Button, "Pausa"},
      {1001, QAccessible::Button, "Detener"},
      {1002, QAccessible::Button, "Retroceder párrafo"},
      {1003, QAccessible::Button, "Avanzar párrafo"},
      {1005, QAccessible::Button, "Marcador anterior"},
      {1008, QAccessible::Button, "Definir marcador"},
      {1006, QAccessible::Button, "Marcador siguiente"},
      {1007, QAccessible::Slider, "Volumen"},
      {1009, QAccessible::Button, "Volumen predeterminado"},
      {1011, QAccessible::Slider, "Velocidad"},
      {1016, QAccessible::Button, "Velocidad predeterminada"},
      {1027, QAccessible::EditableText, "Título"},
      {1013, QAccessible::EditableText, "Párrafo"},
      {1015, QAccessible::EditableText, "Marcador"},
      {1029, QAccessible::EditableText, "Página"},
      {1031, QAccessible::EditableText, "Tiempo"},
  };
  for (const Expected& control : controls) {
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(DialogItem(window.get(), control.id));
    ASSERT_NE(accessible, nullptr) << control.id;
    EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(control.name)) << control.id;
    EXPECT_EQ(accessible->role(), control.role) << control.id;
  }
  EXPECT_EQ(QAccessible::queryAccessibleInterface(window.get())->text(QAccessible::Name),
            QStringLiteral("Parlavoz"));
  window->Controller().Playback().TogglePlay();
  EXPECT_EQ(QAccessible::queryAccessibleInterface(DialogItem(window.get(), 1004))->text(QAccessible::Name),
            QStringLiteral("Reproducir"));
}

// Walks the tree's accessible children in display order and collects names and descriptions side
// by side, so that one index stands for one item in both lists.
TEST_F(AccessibilityTest, TreeItemsSayTheirDecodedTitleAndLevel) {
  // The first heading repeats the book's title, as many books do: the book's item must
  // still sound different.
  ShellBook book("Mi libro",
                 {{1, "Mi libro", 1}, {1, "Cap&iacute;tulo 1", 2}, {2, "La &quot;Secci&oacute;n&quot;", 2}},
                 1.0);
  StartWithBook(book.Folder());
  QTreeView* tree = window->StructureTree();
  // Rows under a collapsed item are not among the accessible children; without this the level 2
  // heading would be missing.
  tree->expandAll();
  QAccessibleInterface* accessibleTree = QAccessible::queryAccessibleInterface(tree);
  ASSERT_NE(accessibleTree, nullptr);
  QStringList names;
  QStringList descriptions;
  for (int i = 0; i < accessibleTree->childCount(); ++i) {
    QAccessibleInterface* item = accessibleTree->child(i);
    // The children can include header cells, which are not tree items and would shift the lists.
    if (item == nullptr || item->role() != QAccessible::TreeItem) continue;
    names << item->text(QAccessible::Name);
    descriptions << item->text(QAccessible::Description);
  }
  EXPECT_EQ(names, (QStringList{QStringLiteral("Mi libro"), QStringLiteral("Mi libro"),
                                QStringLiteral("Capítulo 1"), QStringLiteral("La \"Sección\"")}));
  // The first two items share the name Mi libro; only libro against nivel 1 tells them apart.
  EXPECT_EQ(descriptions, (QStringList{QStringLiteral("libro"), QStringLiteral("nivel 1"),
                                       QStringLiteral("nivel 1"), QStringLiteral("nivel 2")}));
}

// Needs no window: the text functions are called directly. Volume positions are hundredths of a
// decibel, so -650 is −6,5 dB and -625 keeps both decimals.
TEST(SliderTextsTest, PositionsInTheirUnits) {
  // The expected texts use a decimal comma and the true minus sign, not a hyphen. -5 checks the
  // zero after the comma, and 150 a positive value, which the volume slider's own range does not
  // reach.
  const std::pair<std::int32_t, const char*> volumes[] = {
      {0, "0 dB"},        {-200, "−2 dB"},  {-600, "−6 dB"},   {-650, "−6,5 dB"},
      {-625, "−6,25 dB"}, {-5, "−0,05 dB"}, {-4000, "−40 dB"}, {150, "1,5 dB"},
  };
  for (const auto& [position, text] : volumes)
    EXPECT_EQ(VolumeText(position), QString::fromUtf8(text)) << position;
  // Speed positions are whole percents already and are not scaled.
  EXPECT_EQ(SpeedText(120), QStringLiteral("120 %"));
  EXPECT_EQ(SpeedText(70), QStringLiteral("70 %"));
}

// A screen reader gets a bare number as the value: in decibels, not hundredths, and the
// description says it with its unit, also after the slider moved.
TEST_F(AccessibilityTest, SlidersGiveTheirValueInTheirUnit) {
  ShellBook book("Mi libro", {{1, "Uno", 1}}, 1.0);
  StartWithBook(book.Folder());
  struct Expected {
    int id;
    int command;  // moves the slider three times
    double value, minimum, maximum, step;
    const char* description;
  };
  const Expected sliders[] = {{1007, 115, -6, -40, 0, 2, "−6 dB"}, {1011, 118, 115, 50, 300, 5, "115 %"}};
  const char* const units[] = {"dB", "%"};
  int unit = 0;
  for (const Expected& slider : sliders) {
    for (int i = 0; i < 3; ++i) window->OnCommand(slider.command, 0);
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(DialogItem(window.get(), slider.id));
    ASSERT_NE(accessible, nullptr);
    QAccessibleValueInterface* value = accessible->valueInterface();
    ASSERT_NE(value, nullptr) << slider.id;
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), slider.value) << slider.id;
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), slider.minimum) << slider.id;
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), slider.maximum) << slider.id;
    EXPECT_DOUBLE_EQ(value->minimumStepSize().toDouble(), slider.step) << slider.id;
    // The unit alone as the description, so that the value is not heard twice; the tooltip says both.
    EXPECT_EQ(accessible->text(QAccessible::Description), QString::fromUtf8(units[unit++])) << slider.id;
    EXPECT_EQ(DialogItem(window.get(), slider.id)->toolTip(), QString::fromUtf8(slider.description))
        << slider.id;
  }
  // A value set by assistive technology is taken in the same unit.
  auto* volume = qobject_cast<QSlider*>(DialogItem(window.get(), 1007));
  QAccessible::queryAccessibleInterface(volume)->valueInterface()->setCurrentValue(-10.0);
  EXPECT_EQ(volume->value(), -1000);
}

}  // namespace

namespace {

// The fields are refreshed at every tick while the reading plays: only a text that changed may
// reach a screen reader, and only a change tells the media controls.
TEST_F(AccessibilityTest, AFieldWhoseTextDidNotChangeSendsNothing) {
  ShellBook book("Mi libro", {{1, "Uno", 3}, {1, "Dos", 3}}, 1.0);
  StartWithBook(book.Folder());
  ReadingController& controller = window->Controller();
  ASSERT_TRUE(controller.Playback().Pause());
  controller.Status().Refresh();
  const QString clip = Field(kClipField);
  const QString time = Field(kTimeField);
  QSignalSpy told(window.get(), &MainWindow::ReadingShown);
  {
    const FieldEvents events(window.get());
    for (int tick = 0; tick < 8; ++tick) controller.Playback().OnTimer();
    EXPECT_EQ(events.Total(), 0) << "nothing changed, yet the fields told assistive technology";
    EXPECT_EQ(told.count(), 0) << "nothing changed, yet the media controls were told";
    EXPECT_EQ(Field(kClipField), clip);
    EXPECT_EQ(Field(kTimeField), time);

    ASSERT_TRUE(Succeeded(controller.Navigator().Sections().SelectClip(2)));
    for (int tick = 0; tick < 8; ++tick) controller.Playback().OnTimer();
    EXPECT_NE(Field(kClipField), clip);
    EXPECT_GT(events.Count(kClipField), 0) << "the clip field changed unheard";
    const int afterChange = events.Total();
    EXPECT_GT(told.count(), 0);
    const auto toldAfterChange = told.count();
    for (int tick = 0; tick < 8; ++tick) controller.Playback().OnTimer();
    EXPECT_EQ(events.Total(), afterChange) << "the changed field was told again at later ticks";
    EXPECT_EQ(told.count(), toldAfterChange);
    EXPECT_EQ(events.Count(kTitleField) + events.Count(kBookmarkField) + events.Count(kPageField), 0);
  }
}

}  // namespace
