// The Open dialog for book files. A name typed in it is found as the book reader finds
// names, whatever its letter case: «NCC.HTML» opens the folder's ncc.html. UI thread only.
#pragma once

#include <optional>

#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;

// Runs Qt's own file dialog (not the desktop's, which would match names exactly), modal
// over owner, in place of the preset name's folder. The chosen file's path as it lies on
// disk; none when the listener cancels.
std::optional<QString> ChooseBookFile(QWidget* owner, const QString& title, const QStringList& nameFilters,
                                      const QString& presetName);
