// What a screen reader finds: names and roles of every control, tree items named by their
// decoded titles with their heading level.
#include <QtGui/QAccessible>
#include <QtWidgets/QTreeView>

#include "app/dialog_controls.h"
#include "tests/app/shell_book.h"
#include "tests/app/shell_fixture.h"

namespace {

using AccessibilityTest = ShellTest;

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
  window->Controller().TogglePlay();
  EXPECT_EQ(QAccessible::queryAccessibleInterface(DialogItem(window.get(), 1004))->text(QAccessible::Name),
            QStringLiteral("Reproducir"));
}

TEST_F(AccessibilityTest, TreeItemsSayTheirDecodedTitleAndLevel) {
  ShellBook book("Mi libro", {{1, "Cap&iacute;tulo 1", 2}, {2, "La &quot;Secci&oacute;n&quot;", 2}}, 1.0);
  StartWithBook(book.Folder());
  QTreeView* tree = window->StructureTree();
  tree->expandAll();
  QAccessibleInterface* accessibleTree = QAccessible::queryAccessibleInterface(tree);
  ASSERT_NE(accessibleTree, nullptr);
  QStringList names;
  QStringList descriptions;
  for (int i = 0; i < accessibleTree->childCount(); ++i) {
    QAccessibleInterface* item = accessibleTree->child(i);
    if (item == nullptr || item->role() != QAccessible::TreeItem) continue;
    names << item->text(QAccessible::Name);
    descriptions << item->text(QAccessible::Description);
  }
  EXPECT_EQ(names, (QStringList{QStringLiteral("Mi libro"), QStringLiteral("Capítulo 1"),
                                QStringLiteral("La \"Sección\"")}));
  EXPECT_EQ(descriptions, (QStringList{QString(), QStringLiteral("nivel 1"), QStringLiteral("nivel 2")}));
}

}  // namespace
