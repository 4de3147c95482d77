/*
 * Ids sit on the widgets as a dynamic property, and a lookup searches the dialog's descendants for
 * the number. The text functions find the control this way, then treat it by its kind: line edit,
 * label or button.
 */
#include "app/dialog_controls.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

namespace {

constexpr char kControlIdProperty[] = "controlId";

}  // namespace

void SetControlId(QWidget* control, int id) {
  control->setProperty(kControlIdProperty, id);
}

QWidget* DialogItem(const QWidget* dialog, int id) {
  // A widget without the property reads as 0, so a search for 0 would return the first untagged
  // child.
  if (dialog == nullptr || id == 0) return nullptr;
  const auto children = dialog->findChildren<QWidget*>();
  for (QWidget* child : children) {
    if (child->property(kControlIdProperty).toInt() == id) return child;
  }
  return nullptr;
}

bool SetFieldText(QLineEdit* field, const QString& text) {
  if (field == nullptr || field->text() == text) return false;
  field->setText(text);
  // setText leaves the cursor at the end; from position 0 a long text shows its beginning.
  field->setCursorPosition(0);
  return true;
}

bool SetDialogItemText(const QWidget* dialog, int id, const QString& text) {
  QWidget* control = DialogItem(dialog, id);
  if (auto* field = qobject_cast<QLineEdit*>(control)) {
    // True here means the control exists, not that its text changed, so SetFieldText's answer is
    // dropped.
    SetFieldText(field, text);
    return true;
  }
  if (auto* label = qobject_cast<QLabel*>(control)) {
    if (label->text() != text) label->setText(text);
    return true;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(text);
    return true;
  }
  return false;
}

QString DialogItemText(const QWidget* dialog, int id) {
  QWidget* control = DialogItem(dialog, id);
  if (auto* field = qobject_cast<QLineEdit*>(control)) return field->text();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
  return {};
}
