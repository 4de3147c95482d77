// The small modal questions of the Navegar menu: a line of text (a page, a time) and a
// choice among a few (the sleep timer). Qt's own input dialog, whose buttons speak the
// desktop's language and whose field a screen reader hears under its label.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QtCore/QString>

class QWidget;

// The text typed; none when cancelled.
std::optional<QString> AskLine(QWidget* owner, const QString& title, const QString& label);
// The index of the choice taken; -1 when cancelled.
int AskChoice(QWidget* owner, const QString& title, const QString& label,
              const std::vector<std::string>& choices, int current);
