// The Qt window services on their own: the open dialog's filters and the tree's item walk.
#include "app/qt_window_services.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtGui/QFileSystemModel>
#include <QtWidgets/QTreeWidget>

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

TEST(QtWindowServicesTest, TreeWalkAndUnknownItems) {
  QTreeWidget tree;
  int notified = 0;
  QtWindowServices services(nullptr, &tree, nullptr, [&notified](SectionNode*) { ++notified; });
  const TreeItem root = services.InsertTreeItem(0, "Libro", true, nullptr);
  const TreeItem first = services.InsertTreeItem(root, "Uno", false, nullptr);
  const TreeItem second = services.InsertTreeItem(root, "Dos", false, nullptr);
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
  EXPECT_EQ(services.InsertTreeItem(unknown, "x", false, nullptr), 0u);
  services.DeleteAllTreeItems();
  EXPECT_EQ(services.TreeRoot(), 0u);
  EXPECT_FALSE(services.TreeItemNode(second, &node));
}

}  // namespace
