// Control ids of the dialog templates, kept on the widgets that stand for them, so the
// shell finds controls by number as the templates name them. UI thread only.
#pragma once

#include <QtCore/QString>

class QLineEdit;
class QWidget;

void SetControlId(QWidget* control, int id);
// The control of the dialog with that id, or none.
QWidget* DialogItem(const QWidget* dialog, int id);
// Sets the text of a label or field; a field whose text is already that text is left
// alone, so that assistive technology hears of real changes only. False without such a control.
bool SetDialogItemText(const QWidget* dialog, int id, const QString& text);
// The same for a field at hand; true when its text changed (none: nothing happens, false).
bool SetFieldText(QLineEdit* field, const QString& text);
QString DialogItemText(const QWidget* dialog, int id);
