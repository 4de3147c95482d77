// The small modal questions of the Navegar menu: a line of text (a page, a time) and a
// choice among a few (the sleep timer). The buttons are Qt's own, which speak the desktop's
// language, and each control is heard under its label.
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
