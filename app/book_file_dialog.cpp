#include "app/book_file_dialog.h"

#include <string>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>

#include "book/book_files.h"
#include "navigator/recent_books.h"

namespace {

// Qt's dialog in its "any file" mode takes every name typed; the name is then looked up
// here, whatever its case, and refused with Qt's own message when there is no such file.
// (In its "existing file" mode Qt matches names exactly and greys out Open for any other.)
class BookFileDialog : public QFileDialog {
 public:
  BookFileDialog(QWidget* owner, const QString& title) : QFileDialog(owner, title) {
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::AnyFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    // The list shows book files whatever their letter case.
    setFilter(filter() & ~QDir::CaseSensitive);
  }

  const QString& Chosen() const { return chosen; }

  void accept() override {
    const QStringList files = selectedFiles();
    // Folders (and "..") are Qt's to enter.
    if (files.size() != 1 || QFileInfo(files.constFirst()).isDir()) {
      QFileDialog::accept();
      return;
    }
    const QString& typed = files.constFirst();
    const std::optional<std::string> found = FindBookFile(QFile::encodeName(typed).toStdString());
    if (!found) {
      QMessageBox::warning(
          this, windowTitle(),
          QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.")
              .arg(QFileInfo(typed).fileName()));
      return;
    }
    chosen = QFile::decodeName(found->c_str());
    QDialog::accept();
  }

 private:
  QString chosen;
};

}  // namespace

QString BookFileDialogStartFolder() {
  const std::vector<RecentBook> books = ReadRecentBooks();
  if (!books.empty()) {
    // A folder is stored with its trailing "/"; cleaning it makes the parent the folder's own.
    const QString book = QDir::cleanPath(QFile::decodeName(books.front().folder.c_str()));
    const QFileInfo parent(QFileInfo(book).path());
    if (!book.isEmpty() && parent.isDir()) return parent.absoluteFilePath();
  }
  return QDir::homePath();
}

std::optional<QString> ChooseBookFile(QWidget* owner, const QString& title, const QStringList& nameFilters) {
  BookFileDialog dialog(owner, title);
  dialog.setNameFilters(nameFilters);
  dialog.setDirectory(BookFileDialogStartFolder());
  if (dialog.exec() != QDialog::Accepted || dialog.Chosen().isEmpty()) return std::nullopt;
  return dialog.Chosen();
}
