// The small modal questions of the window: a line of text (a page, a time), a choice among a
// few (the sleep timer) and a yes or no. The line's and the choice's buttons are Qt's own,
// which speak the desktop's language, and each control is heard under its label.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QtCore/QString>

class QWidget;

// The text typed; none when cancelled.
std::optional<QString> AskLine(QWidget* owner, const QString& title, const QString& label);
// The choices are a list, not a combo box: Orca speaks every item the arrows reach in a list,
// and the current one as the dialog opens, but no item of a combo box in a dialog. The list
// starts on current (the first choice when current is none of them). The index of the choice
// taken; -1 when cancelled.
int AskChoice(QWidget* owner, const QString& title, const QString& label,
              const std::vector<std::string>& choices, int current);
// A message box of the window's kind (titled «Parlavoz», a question's icon, plain text) with
// Sí, the default, and No, which Esc answers too. True for Sí.
bool AskYesNo(QWidget* owner, const QString& text);
