// The Open dialog for book files. A name typed in it is found as the book reader finds
// names, whatever its letter case: «NCC.HTML» opens the folder's ncc.html. UI thread only.
#pragma once

#include <optional>

#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;

// Where the dialog opens: the folder that holds the last book (its folder, or its zip), so
// that the listener's other books are at hand; the home folder when there is no last book or
// that folder is gone.
QString BookFileDialogStartFolder();

// Runs Qt's own file dialog (not the desktop's, which would match names exactly), modal
// over owner, in BookFileDialogStartFolder() with an empty name field: a name preset there
// would be refused at once by Enter, as no book lies in that folder itself. The chosen
// file's path as it lies on disk; none when the listener cancels.
std::optional<QString> ChooseBookFile(QWidget* owner, const QString& title, const QStringList& nameFilters);
