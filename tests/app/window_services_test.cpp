// The Qt window services on their own: the open dialog's filters, names typed in it and its
// Spanish texts, the tree's item walk, selection notification and the items a screen
// reader finds, and work run beside the window behind its progress bar.
#include "app/qt_window_services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QTranslator>
#include <QtGui/QAccessible>
#include <QtGui/QFileSystemModel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include "app/qt_translation.h"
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
  EXPECT_FALSE(services.ChooseOpenFile("Abrir libro", filters, &fullPath, &fileName));
  offered.sort();
  EXPECT_EQ(offered, (QStringList{QStringLiteral("Discinfo.Html"), QStringLiteral("NCC.HTML")}));
}

// Types a name into the open dialog's name field and presses Enter, as a listener does;
// then answers the box Qt may show and gives up on the dialog, so that a dialog that takes
// nothing ends the test instead of holding it.
struct TypedName {
  QString folder;
  QString name;
  QString shownBox;  // the text of the box the dialog showed, if any
  bool openEnabled = false;
};

// Runs act on the file dialog once it is the modal window (it may take some turns of the loop).
void WhenDialogOpens(std::function<void(QFileDialog*)> act, int triesLeft = 200) {
  QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      act(dialog);
    } else {
      ASSERT_GT(triesLeft, 0) << "no file dialog opened";
      WhenDialogOpens(std::move(act), triesLeft - 1);
    }
  });
}

void TypeNameAndPressEnter(TypedName* typed) {
  WhenDialogOpens([typed](QFileDialog* dialog) {
    dialog->setDirectory(typed->folder);
    auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameField, nullptr);
    nameField->setFocus();
    nameField->setText(typed->name);
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
      typed->openEnabled = buttons->button(QDialogButtonBox::Open)->isEnabled();
    QTimer::singleShot(0, [typed, dialog = QPointer<QFileDialog>(dialog)] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        typed->shownBox = box->text();
        box->accept();
      }
      QTimer::singleShot(0, [dialog] {
        if (dialog != nullptr && QApplication::activeModalWidget() == dialog) dialog->reject();
      });
    });
    QTest::keyClick(nameField, Qt::Key_Return);
  });
}

const std::vector<FileFilter> kBookFilters{{"Libros y bibliotecas DAISY", "ncc.html;discinfo.html"}};

TEST(QtWindowServicesTest, OpenDialogFindsATypedNameWhateverItsCase) {
  TempFolder folder;
  folder.Write("libro/ncc.html", "x");
  folder.Write("Biblioteca/Vol1/Ncc.Html", "x");
  const QString root = QString::fromStdString(folder.Path());
  struct Case {
    const char* typed;
    const char* opened;  // under the folder
  };
  const Case cases[] = {
      {"libro/NCC.HTML", "libro/ncc.html"},
      {"libro/ncc.html", "libro/ncc.html"},
      {"LIBRO/Ncc.html", "libro/ncc.html"},
      {"biblioteca/VOL1/ncc.html", "Biblioteca/Vol1/Ncc.Html"},
  };
  QtWindowServices services(nullptr, nullptr, nullptr, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TypedName typed{root, QString::fromUtf8(c.typed), {}};
    TypeNameAndPressEnter(&typed);
    std::string fullPath;
    std::string fileName;
    EXPECT_TRUE(services.ChooseOpenFile("Abrir libro", kBookFilters, &fullPath, &fileName));
    EXPECT_EQ(fullPath, folder.Path() + "/" + c.opened);
    EXPECT_EQ(fileName, QFileInfo(QString::fromUtf8(c.opened)).fileName().toStdString());
    EXPECT_EQ(typed.shownBox, QString());
    // Open can be pressed too, not only Enter in the name field.
    EXPECT_TRUE(typed.openEnabled);
  }
}

TEST(QtWindowServicesTest, OpenDialogRefusesANameThatIsNoFileAndEntersAFolder) {
  TempFolder folder;
  folder.Write("libro/ncc.html", "x");
  QtWindowServices services(nullptr, nullptr, nullptr, {});
  std::string fullPath;
  std::string fileName;
  TypedName missing{QString::fromStdString(folder.Path() + "/libro"), QStringLiteral("NCC.HTM"), {}};
  TypeNameAndPressEnter(&missing);
  EXPECT_FALSE(services.ChooseOpenFile("Abrir libro", kBookFilters, &fullPath, &fileName));
  EXPECT_TRUE(missing.shownBox.startsWith(QStringLiteral("NCC.HTM\n"))) << missing.shownBox.toStdString();
  // A folder's name typed enters the folder; the dialog stays open.
  TypedName folderName{QString::fromStdString(folder.Path()), QStringLiteral("libro"), {}};
  TypeNameAndPressEnter(&folderName);
  EXPECT_FALSE(services.ChooseOpenFile("Abrir libro", kBookFilters, &fullPath, &fileName));
  EXPECT_EQ(folderName.shownBox, QString());
}

// Qt's dialogs speak Spanish with Qt's translation: the Open dialog's labels and buttons
// too. Without it (the translator gone) they are English again.
TEST(QtWindowServicesTest, QtsOwnTextsAreSpanishWithItsTranslation) {
  std::unique_ptr<QTranslator> translation = InstallQtTranslation();
  ASSERT_NE(translation, nullptr) << "qt6-translations-l10n is not installed";
  EXPECT_EQ(QFileDialog::tr("File &name:"), QStringLiteral("&Nombre de fichero:"));
  QStringList labels;
  QStringList buttons;
  WhenDialogOpens([&](QFileDialog* dialog) {
    for (const QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text();
    for (const QPushButton* button : dialog->findChildren<QPushButton*>()) buttons << button->text();
    dialog->reject();
  });
  QtWindowServices services(nullptr, nullptr, nullptr, {});
  std::string fullPath;
  std::string fileName;
  services.ChooseOpenFile("Abrir libro", kBookFilters, &fullPath, &fileName);
  EXPECT_TRUE(labels.contains(QStringLiteral("&Nombre de fichero:"))) << labels.join(u'|').toStdString();
  EXPECT_TRUE(buttons.contains(QStringLiteral("&Abrir"))) << buttons.join(u'|').toStdString();
  EXPECT_TRUE(buttons.contains(QStringLiteral("Cancelar"))) << buttons.join(u'|').toStdString();
  translation.reset();
  EXPECT_EQ(QFileDialog::tr("File &name:"), QStringLiteral("File &name:"));
}

// A message of several lines is one paragraph, which a screen reader reads out as the box opens.
TEST(QtWindowServicesTest, AMessageOfSeveralLinesIsShownAsOneParagraph) {
  QWidget owner;
  QtWindowServices services(&owner, nullptr, nullptr, {});
  QString shown;
  QTimer::singleShot(0, [&shown] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  services.ShowMessage("No hay marcador.\nAsegúrese.", MessageKind::Error);
  EXPECT_EQ(shown, QStringLiteral("No hay marcador. Asegúrese."));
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
  EXPECT_EQ(services.TreeNext(root), 0u);
  // Where the reading moves the tree is not the listener's choice: nobody hears of it.
  EXPECT_TRUE(services.SelectTreeItem(second));
  EXPECT_TRUE(services.SelectTreeItem(second));
  EXPECT_EQ(notified, 0);
  EXPECT_EQ(SectionTreeModel::NodeOf(tree.currentIndex()), &book.two);
  // An item the listener makes current is heard, once.
  const QModelIndex top = tree.model()->index(0, 0);
  tree.setCurrentIndex(tree.model()->index(0, 0, top));
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(SectionTreeModel::NodeOf(tree.currentIndex()), &book.one);
  EXPECT_TRUE(services.SelectTreeItem(second));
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

// The tree follows the reading: where the reading moves it, it shows the heading, and tells
// nobody, so no move comes back to the owner as a choice of the listener's.
TEST(QtWindowServicesTest, TheReadingsMovesShowInTheTreeAndReachNobody) {
  QTreeView tree;
  Headings book;
  std::vector<SectionNode*> selected;
  QtWindowServices services(nullptr, &tree, nullptr,
                            [&selected](SectionNode* node) { selected.push_back(node); });
  const TreeItem root = services.InsertTreeItem(0, &book.book, true, TitleText());
  const TreeItem one = services.InsertTreeItem(root, &book.one, true, TitleText());
  const TreeItem oneOne = services.InsertTreeItem(one, &book.oneOne, true, TitleText());
  const TreeItem deepest = services.InsertTreeItem(oneOne, &book.oneOneOne, false, TitleText());
  // A heading under collapsed ones is shown current.
  ASSERT_TRUE(services.SelectTreeItem(deepest));
  EXPECT_EQ(SectionTreeModel::NodeOf(tree.currentIndex()), &book.oneOneOne);
  EXPECT_TRUE(tree.isExpanded(tree.currentIndex().parent()));
  ASSERT_TRUE(services.SelectTreeItem(root));
  EXPECT_EQ(SectionTreeModel::NodeOf(tree.currentIndex()), &book.book);
  services.DeleteAllTreeItems();
  EXPECT_EQ(SectionTreeModel::NodeOf(tree.currentIndex()), nullptr);
  EXPECT_EQ(selected, std::vector<SectionNode*>{});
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
  EXPECT_EQ(AccessibleItems(tree), (QStringList{"Libro|libro", "Uno|nivel 1", "Dos|nivel 1"}));
  EXPECT_EQ(made, 3);
  ASSERT_TRUE(services.SelectTreeItem(deepest));
  QApplication::processEvents();
  EXPECT_EQ(AccessibleItems(tree), (QStringList{"Libro|libro", "Uno|nivel 1", "Uno uno|nivel 2",
                                                "Uno uno uno|nivel 3", "Dos|nivel 1"}));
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
  ASSERT_EQ(AccessibleItems(tree), (QStringList{"Libro|libro", "Uno|nivel 1"}));
  services.InsertTreeItem(one, &book.oneOne, false, TitleText());
  services.InsertTreeItem(root, &book.two, false, TitleText());
  QApplication::processEvents();
  EXPECT_EQ(AccessibleItems(tree),
            (QStringList{"Libro|libro", "Uno|nivel 1", "Uno uno|nivel 2", "Dos|nivel 1"}));
}

// Counts the keys that reach a widget past the application's own filters.
class KeyCounter : public QObject {
 public:
  int keys = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) ++keys;
    return false;
  }
};

// Work waits for the listener: quick work shows and says nothing; longer work shows a
// window-modal bar named for it, says its start and its end; Escape gives it up, before the
// bar shows or on it; no key reaches the window meanwhile, and no second work starts.
TEST(QtWindowServicesTest, BackgroundWorkShowsANamedBarAndEscapeGivesItUp) {
  QWidget window;
  window.show();
  KeyCounter counter;
  window.installEventFilter(&counter);
  QtWindowServices services(&window, nullptr, nullptr, {});
  std::vector<QString> said;
  services.SetAnnouncer([&](const QString& text) { said.push_back(text); });
  const std::string label = "Abriendo libro.zip\u2026";
  const auto untilCancelled = [](WorkHandle& work) {
    while (!work.Cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  const auto shownBar = [&] {
    auto* dialog = window.findChild<QProgressDialog*>();
    return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
  };

  EXPECT_EQ(services.RunInBackground("rápido", [](WorkHandle&) {}), BackgroundRun::Finished);
  EXPECT_TRUE(said.empty());

  // Escape on the window before the bar shows.
  QTimer::singleShot(50, [&] {
    QTest::keyClick(&window, Qt::Key_P);
    QTest::keyClick(&window, Qt::Key_Escape);
  });
  EXPECT_EQ(services.RunInBackground(label, untilCancelled), BackgroundRun::Cancelled);
  EXPECT_EQ(counter.keys, 0);
  EXPECT_EQ(said, std::vector<QString>{QStringLiteral("Cancelando\u2026")});

  // Escape on the bar.
  said.clear();
  QString barName;
  bool modal = false;
  BackgroundRun nested = BackgroundRun::Finished;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QProgressDialog* dialog = shownBar();
    if (dialog == nullptr) return;
    watch.stop();
    barName = dialog->findChild<QProgressBar*>()->accessibleName();
    modal = dialog->windowModality() == Qt::WindowModal;
    nested = services.RunInBackground("otro", [](WorkHandle&) {});
    QTest::keyClick(&window, Qt::Key_P);
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  watch.start(20);
  EXPECT_EQ(services.RunInBackground(label, untilCancelled), BackgroundRun::Cancelled);
  EXPECT_EQ(barName, QString::fromStdString(label));
  EXPECT_TRUE(modal);
  EXPECT_EQ(nested, BackgroundRun::Refused);
  EXPECT_EQ(counter.keys, 0);
  EXPECT_EQ(said, (std::vector<QString>{QString::fromStdString(label), QStringLiteral("Cancelando\u2026")}));

  // Work that ends once its bar is up says so.
  said.clear();
  std::atomic<bool> barUp = false;
  QTimer seen;
  QObject::connect(&seen, &QTimer::timeout, [&] { barUp = barUp || shownBar() != nullptr; });
  seen.start(20);
  EXPECT_EQ(services.RunInBackground(label,
                                     [&](WorkHandle& work) {
                                       work.SetProgress(1, 2);
                                       while (!barUp)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                     }),
            BackgroundRun::Finished);
  EXPECT_EQ(said, (std::vector<QString>{QString::fromStdString(label), QStringLiteral("Terminado.")}));
  EXPECT_FALSE(services.RunningInBackground());
}

// A work that ends at once is waited for without a turn of the event loop; one that needs the
// loop (here a call it queues to the UI thread and waits for) still gets it, and what was
// queued before it runs too.
TEST(QtWindowServicesTest, BackgroundWorkThatNeedsTheEventLoopStillEnds) {
  QWidget window;
  window.show();
  QtWindowServices services(&window, nullptr, nullptr, {});
  bool queuedBefore = false;
  QMetaObject::invokeMethod(
      &window, [&] { queuedBefore = true; }, Qt::QueuedConnection);
  std::atomic<bool> answered = false;
  EXPECT_EQ(services.RunInBackground("lento",
                                     [&](WorkHandle&) {
                                       QMetaObject::invokeMethod(
                                           &window, [&] { answered = true; }, Qt::QueuedConnection);
                                       while (!answered)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                     }),
            BackgroundRun::Finished);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(queuedBefore);
  EXPECT_FALSE(services.RunningInBackground());
}

}  // namespace
