// The window's announcements as a screen reader reads them: the notices and the text of
// each one showing.
#pragma once

#include <vector>

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

std::vector<QWidget*> NoticesOf(const QWidget& window);
// The label inside each notice showing, sorted.
QStringList ShownTexts(const std::vector<QWidget*>& notices);
