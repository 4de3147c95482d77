#include "app/ask_dialogs.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/mnemonic_text.h"

namespace {

// A list whose current item is told to the screen reader each time the list gets the focus.
// Qt tells only the list itself then, and Orca says «list with 7 items» without the choice.
// Told at once, the item is said before the list and lost; a turn of the loop later, after it.
class ChoiceList : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QListWidget::focusInEvent(event);
    QTimer::singleShot(0, this, [this] {
      if (hasFocus() && currentIndex().isValid()) currentChanged(currentIndex(), currentIndex());
    });
  }
};

}  // namespace

std::optional<QString> AskLine(QWidget* owner, const QString& title, const QString& label) {
  QInputDialog dialog(owner);
  dialog.setWindowTitle(title);
  dialog.setLabelText(label);
  dialog.setInputMode(QInputDialog::TextInput);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // An accepted empty line comes back as an empty string, distinct from the nullopt of a cancel.
  return dialog.textValue();
}

int AskChoice(QWidget* owner, const QString& title, const QString& label,
              const std::vector<std::string>& choices, int current) {
  QDialog dialog(owner);
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* caption = new QLabel(label, &dialog);
  auto* list = new ChoiceList(&dialog);
  caption->setBuddy(list);
  list->setAccessibleName(WithoutMnemonic(label));
  for (const std::string& choice : choices) list->addItem(QString::fromUtf8(choice));
  const int count = list->count();
  list->setCurrentRow(current >= 0 && current < count ? current : 0);
  // Every choice in sight, no scrolling.
  if (count > 0) list->setMinimumHeight(list->sizeHintForRow(0) * count + 2 * list->frameWidth());
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  layout->addWidget(caption);
  layout->addWidget(list);
  layout->addWidget(buttons);
  list->setFocus();
  if (dialog.exec() != QDialog::Accepted) return -1;
  return list->currentRow();
}

bool AskYesNo(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Parlavoz"), text, QMessageBox::NoButton, owner);
  box.setTextFormat(Qt::PlainText);
  QPushButton* yes = box.addButton(QCoreApplication::translate("MessageBox", "&Sí"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QCoreApplication::translate("MessageBox", "&No"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  // Esc answers No, so that no key but a deliberate Yes confirms.
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}
