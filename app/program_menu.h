// Menu 101 with its key hints as written, and accelerator table 111 as the shortcuts of
// its items. UI thread only.
#pragma once

#include <cstddef>
#include <functional>

#include <QtGui/QKeySequence>

class QMenuBar;
struct CommandEntry;

// Whether the item of the entry's index-th id is checked now.
using MenuChecks = std::function<bool(const CommandEntry& entry, std::size_t index)>;

// Fills the menu bar from the command table; each item calls onCommand with its command id.
// The recent books are read from the settings store each time their submenu opens; the items
// that show a state ask isChecked (none: no check marks) each time their menu opens.
void AddProgramMenus(QMenuBar* menuBar, const std::function<void(int)>& onCommand,
                     const MenuChecks& isChecked = {});
// The keys of table 111, which act whichever control has the focus.
bool IsAcceleratorKey(QKeyCombination keys);
