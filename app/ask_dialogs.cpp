/*
 * Asks the listener for a line of text or a choice, each through a modal QInputDialog that lives
 * only for the call.
 */
#include "app/ask_dialogs.h"

#include <QtWidgets/QInputDialog>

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
  QStringList items;
  for (const std::string& choice : choices) items << QString::fromUtf8(choice);
  QInputDialog dialog(owner);
  dialog.setWindowTitle(title);
  dialog.setLabelText(label);
  dialog.setComboBoxItems(items);
  dialog.setComboBoxEditable(false);
  if (current >= 0 && current < items.size()) dialog.setTextValue(items[current]);
  if (dialog.exec() != QDialog::Accepted) return -1;
  // The index is found again by text, so of two equal choices the first is returned.
  return static_cast<int>(items.indexOf(dialog.textValue()));
}
