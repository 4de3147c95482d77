// Menu 101 with its key hints as written, and accelerator table 111 as the shortcuts of
// its items. UI thread only.
#pragma once

#include <functional>

#include <QtGui/QKeySequence>

class QMenuBar;

// The items of Archivo → Libros recientes: one command a book, the newest first, then the
// command that clears the list.
constexpr int kFirstRecentBookCommand = 150;
constexpr int kClearRecentBooksCommand = 160;

// Fills the menu bar; each item calls onCommand with its command id. The recent books are read
// from the settings store each time their submenu opens.
void AddProgramMenus(QMenuBar* menuBar, const std::function<void(int)>& onCommand);
// The keys of table 111, which act whichever control has the focus.
bool IsAcceleratorKey(QKeyCombination keys);
