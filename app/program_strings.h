// Texts of the program's string table for the Qt side. UI thread only.
#pragma once

#include <QtCore/QString>

// Empty for an id the table does not hold.
QString ProgramString(int id);
