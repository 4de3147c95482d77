// Menu 101 with its key hints as written, and accelerator table 111 as the shortcuts of
// its items. UI thread only.
#pragma once

#include <functional>

#include <QtGui/QKeySequence>

class QMenuBar;

// Fills the menu bar from the command table; each item calls onCommand with its command id.
// The recent books are read from the settings store each time their submenu opens.
void AddProgramMenus(QMenuBar* menuBar, const std::function<void(int)>& onCommand);
// The keys of table 111, which act whichever control has the focus.
bool IsAcceleratorKey(QKeyCombination keys);
