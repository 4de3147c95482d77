// Texts of the program's string table for the Qt side. UI thread only.
#pragma once

#include <QtCore/QString>

#include "resources/string_ids.h"

// Empty for an id the table does not hold.
QString ProgramString(int id);
// The entry with its two conversions (%s, %d or %u, as the table writes them) filled in,
// in order, by QString::arg.
QString ProgramString(int id, const QString& first, const QString& second);
