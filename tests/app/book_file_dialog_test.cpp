// Where the Open dialog starts and what it presets: beside the last book, with an empty name
// field, so that Enter at once is not refused.
#include "app/book_file_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

#include "navigator/book_settings.h"
#include "settings/registry_store.h"

#include "temp_folder.h"

namespace {

// The recent list holding one book stored with that folder; none when folder is null.
void StoreLastBook(const char* folder) {
  // The list is emptied first, so a null folder means no last book and an earlier case's entry
  // cannot answer for this one.
  static_cast<void>(RegDeleteKeyTree(HKEY_CURRENT_USER, kRecentBooksKey));
  if (folder == nullptr) return;
  // A last book takes two writes joined by the number 77: its folder under the book's own key, and
  // Libro1 in the recent list pointing at that key.
  ASSERT_EQ(RegPutString(HKEY_CURRENT_USER, BookKeyOf(std::uint64_t{77}).c_str(), kBookFolderValue, folder),
            1);
  ASSERT_EQ(RegPutString(HKEY_CURRENT_USER, kRecentBooksKey, "Libro1", "77"), 1);
}

TEST(BookFileDialogTest, StartsInTheFolderHoldingTheLastBook) {
  TempFolder root;
  // Only mi-libro and zips are made. libros/borrado is missing but its parent exists, so libros is
  // still expected; ya-no is missing too, so that case falls back to the home folder.
  root.Write("libros/mi-libro/ncc.html", "x");
  root.Write("libros/zips/libro.zip", "PK");
  const std::string base = root.Path();
  const struct {
    const char* name;
    std::string stored;  // as the store keeps the last book's place; empty: no last book
    QString expected;
  } cases[] = {
      {"book folder with its trailing slash", base + "/libros/mi-libro/",
       QString::fromStdString(base + "/libros")},
      {"book folder without it", base + "/libros/mi-libro", QString::fromStdString(base + "/libros")},
      {"zipped book: the zip's folder", base + "/libros/zips/libro.zip",
       QString::fromStdString(base + "/libros/zips")},
      {"book gone, its folder kept", base + "/libros/borrado/", QString::fromStdString(base + "/libros")},
      {"book and its folder gone", base + "/ya-no/borrado/", QDir::homePath()},
      {"no book opened yet", "", QDir::homePath()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StoreLastBook(c.stored.empty() ? nullptr : c.stored.c_str());
    EXPECT_EQ(BookFileDialogStartFolder().toStdString(), c.expected.toStdString());
  }
  // The store outlives this test within the process, so the list is left empty for the next one.
  StoreLastBook(nullptr);
}

TEST(BookFileDialogTest, OpensBesideTheLastBookWithNoNamePresetAndEnterAtOnceIsNotRefused) {
  TempFolder root;
  root.Write("libros/mi-libro/ncc.html", "x");
  const std::string folder = root.Path() + "/libros/mi-libro/";
  StoreLastBook(folder.c_str());
  QString startFolder;
  QString presetName = QStringLiteral("(not looked at)");
  QString shownBox;
  bool stillOpenAfterEnter = false;
  // ChooseBookFile blocks in the dialog's own event loop, so everything that looks at the dialog
  // is queued before the call and runs inside it.
  QTimer::singleShot(50, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    startFolder = dialog->directory().absolutePath();
    auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameField, nullptr);
    presetName = nameField->text();
    nameField->setFocus();
    // Queued before Return is pressed: a refusal box opened by that key would hold keyClick in a
    // loop of its own, and only a timer already waiting could close it. The QPointer turns null if
    // Return closes and deletes the dialog.
    QTimer::singleShot(0, [&, dialog = QPointer<QFileDialog>(dialog)] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shownBox = box->text();
        box->accept();
      }
      // One more turn of the loop lets a dismissed box unwind, so that the dialog can be the
      // active modal window again when it is asked.
      QTimer::singleShot(0, [&, dialog] {
        stillOpenAfterEnter = dialog != nullptr && QApplication::activeModalWidget() == dialog;
        // Ends the blocked call, which then gives the nullopt expected below.
        if (stillOpenAfterEnter) dialog->reject();
      });
    });
    QTest::keyClick(nameField, Qt::Key_Return);
  });
  EXPECT_EQ(ChooseBookFile(nullptr, QStringLiteral("Abrir libro"), {QStringLiteral("Libros (ncc.html)")}),
            std::nullopt);
  EXPECT_EQ(startFolder.toStdString(), root.Path() + "/libros");
  EXPECT_EQ(presetName.toStdString(), "");
  EXPECT_EQ(shownBox.toStdString(), "");
  EXPECT_TRUE(stillOpenAfterEnter);
  StoreLastBook(nullptr);
}

}  // namespace
