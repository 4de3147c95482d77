// The Qt window services on their own: the open dialog's filters, and the tree's item walk,
// selection notification and the items a screen reader finds.
#include "app/qt_window_services.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QFileSystemModel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QTreeView>

#include "app/section_tree_model.h"

#include "temp_folder.h"

namespace {

TEST(QtWindowServicesTest, OpenDialogOffersBookFilesWhateverTheirLetterCase) {
  TempFolder folder;
  for (const char* name : {"NCC.HTML", "Discinfo.Html", "notas.txt"}) folder.Write(name, "x");
  QtWindowServices services(nullptr, nullptr, nullptr, {});
  QStringList offered;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    dialog->setDirectory(QString::fromStdString(folder.Path()));
    const QModelIndex root = model->index(QString::fromStdString(folder.Path()));
    // Files that do not match are either left out or shown disabled, as the platform does it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) > 0; }, 5000));
    QTest::qWait(100);
    for (int row = 0; row < model->rowCount(root); ++row) {
      const QModelIndex index = model->index(row, 0, root);
      if (model->flags(index) & Qt::ItemIsEnabled) offered << index.data().toString();
    }
    dialog->reject();
  });
  std::string fullPath;
  std::string fileName;
  const std::vector<FileFilter> filters{{"Libros y bibliotecas DAISY", "ncc.html;discinfo.html"}};
  EXPECT_FALSE(services.ChooseOpenFile("Abrir libro", filters, "NCC.HTML", &fullPath, &fileName));
  offered.sort();
  EXPECT_EQ(offered, (QStringList{QStringLiteral("Discinfo.Html"), QStringLiteral("NCC.HTML")}));
}

// Headings of a small book: each node's title is its display text.
struct Headings {
  SectionNode book{0, 0, SectionKindTitle, "Libro", ""};
  SectionNode one{1, 1, SectionKindHeading, "Uno", ""};
  SectionNode oneOne{2, 2, SectionKindHeading, "Uno uno", ""};
  SectionNode oneOneOne{3, 3, SectionKindHeading, "Uno uno uno", ""};
  SectionNode two{4, 1, SectionKindHeading, "Dos", ""};
};

TreeItemText TitleText(int* made = nullptr) {
  return [made](SectionNode* node) {
    if (made != nullptr) ++*made;
    return std::string(node->title);
  };
}

// The tree items that a screen reader finds: "name|description" of each.
QStringList AccessibleItems(QTreeView& tree) {
  QAccessibleInterface* accessibleTree = QAccessible::queryAccessibleInterface(&tree);
  QStringList found;
  for (int i = 0; i < accessibleTree->childCount(); ++i) {
    QAccessibleInterface* item = accessibleTree->child(i);
    if (item == nullptr || item->role() != QAccessible::TreeItem) continue;
    found << item->text(QAccessible::Name) + u'|' + item->text(QAccessible::Description);
  }
  return found;
}

TEST(QtWindowServicesTest, TreeWalkAndUnknownItems) {
  QTreeView tree;
  Headings book;
  int notified = 0;
  QtWindowServices services(nullptr, &tree, nullptr, [&notified](SectionNode*) { ++notified; });
  const TreeItem root = services.InsertTreeItem(0, &book.book, true, TitleText());
  const TreeItem first = services.InsertTreeItem(root, &book.one, false, TitleText());
  const TreeItem second = services.InsertTreeItem(root, &book.two, false, TitleText());
  EXPECT_EQ(services.TreeRoot(), root);
  EXPECT_EQ(services.TreeChild(root), first);
  EXPECT_EQ(services.TreeNext(first), second);
  EXPECT_EQ(services.TreeNext(second), 0u);
  EXPECT_EQ(services.TreeParent(second), root);
  EXPECT_EQ(services.TreeNext(root), 0u);
  EXPECT_TRUE(services.SelectTreeItem(second));
  EXPECT_TRUE(services.SelectTreeItem(second));
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(services.TreeCaret(), second);
  SectionNode* node = nullptr;
  const TreeItem unknown = second + 8;
  EXPECT_FALSE(services.TreeItemNode(unknown, &node));
  EXPECT_FALSE(services.SelectTreeItem(unknown));
  EXPECT_EQ(services.InsertTreeItem(unknown, &book.oneOne, false, TitleText()), 0u);
  // An item is inserted once, and never without its node.
  EXPECT_EQ(services.InsertTreeItem(root, &book.one, false, TitleText()), 0u);
  EXPECT_EQ(services.InsertTreeItem(root, nullptr, false, TitleText()), 0u);
  services.DeleteAllTreeItems();
  EXPECT_EQ(services.TreeRoot(), 0u);
  EXPECT_FALSE(services.TreeItemNode(second, &node));
}

TEST(QtWindowServicesTest, SelectionReachesTheHandlerBeforeSelectReturns) {
  QTreeView tree;
  Headings book;
  std::vector<SectionNode*> selected;
  QtWindowServices services(nullptr, &tree, nullptr,
                            [&selected](SectionNode* node) { selected.push_back(node); });
  const TreeItem root = services.InsertTreeItem(0, &book.book, true, TitleText());
  const TreeItem one = services.InsertTreeItem(root, &book.one, true, TitleText());
  const TreeItem oneOne = services.InsertTreeItem(one, &book.oneOne, true, TitleText());
  const TreeItem deepest = services.InsertTreeItem(oneOne, &book.oneOneOne, false, TitleText());
  // A heading under collapsed ones: its node is delivered, and it is shown selected.
  ASSERT_TRUE(services.SelectTreeItem(deepest));
  EXPECT_EQ(selected, (std::vector<SectionNode*>{&book.oneOneOne}));
  EXPECT_EQ(SectionTreeModel::NodeOf(tree.currentIndex()), &book.oneOneOne);
  EXPECT_TRUE(tree.isExpanded(tree.currentIndex().parent()));
  ASSERT_TRUE(services.SelectTreeItem(root));
  EXPECT_EQ(selected.back(), &book.book);
  // Emptying the tree tells the owner that nothing is selected any more.
  services.DeleteAllTreeItems();
  EXPECT_EQ(selected.back(), nullptr);
  EXPECT_EQ(services.TreeCaret(), 0u);
}

TEST(QtWindowServicesTest, ItemsAreNamedWhenShownAndKeepTheirLevel) {
  QTreeView tree;
  tree.show();
  Headings book;
  int made = 0;
  QtWindowServices services(nullptr, &tree, nullptr, {});
  const TreeItem root = services.InsertTreeItem(0, &book.book, true, TitleText(&made));
  const TreeItem one = services.InsertTreeItem(root, &book.one, true, TitleText(&made));
  const TreeItem oneOne = services.InsertTreeItem(one, &book.oneOne, true, TitleText(&made));
  const TreeItem deepest = services.InsertTreeItem(oneOne, &book.oneOneOne, false, TitleText(&made));
  services.InsertTreeItem(root, &book.two, false, TitleText(&made));
  EXPECT_EQ(made, 0);
  // The book title opens on its first level; deeper headings wait for their parent.
  QApplication::processEvents();
  EXPECT_EQ(AccessibleItems(tree), (QStringList{"Libro|", "Uno|nivel 1", "Dos|nivel 1"}));
  EXPECT_EQ(made, 3);
  ASSERT_TRUE(services.SelectTreeItem(deepest));
  QApplication::processEvents();
  EXPECT_EQ(AccessibleItems(tree),
            (QStringList{"Libro|", "Uno|nivel 1", "Uno uno|nivel 2", "Uno uno uno|nivel 3", "Dos|nivel 1"}));
  // Each text is made once however often it is read: making it decodes the title in place.
  tree.expandAll();
  tree.keyboardSearch(QStringLiteral("D"));
  EXPECT_EQ(tree.currentIndex().data().toString(), QStringLiteral("Dos"));
  EXPECT_EQ(made, 5);
}

TEST(QtWindowServicesTest, HeadingsAddedToAShownItemAppear) {
  QTreeView tree;
  tree.show();
  Headings book;
  QtWindowServices services(nullptr, &tree, nullptr, {});
  const TreeItem root = services.InsertTreeItem(0, &book.book, true, TitleText());
  const TreeItem one = services.InsertTreeItem(root, &book.one, true, TitleText());
  QApplication::processEvents();
  tree.expand(tree.model()->index(0, 0, tree.model()->index(0, 0)));
  QApplication::processEvents();
  ASSERT_EQ(AccessibleItems(tree), (QStringList{"Libro|", "Uno|nivel 1"}));
  services.InsertTreeItem(one, &book.oneOne, false, TitleText());
  services.InsertTreeItem(root, &book.two, false, TitleText());
  QApplication::processEvents();
  EXPECT_EQ(AccessibleItems(tree), (QStringList{"Libro|", "Uno|nivel 1", "Uno uno|nivel 2", "Dos|nivel 1"}));
}

}  // namespace
