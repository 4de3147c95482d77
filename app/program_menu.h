// Menu 101 with its key hints as written, and accelerator table 111 as the shortcuts of
// its items. UI thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QtGui/QKeySequence>

class QMenuBar;
struct CommandEntry;

// Whether the item of the entry's index-th id is checked now.
using MenuChecks = std::function<bool(const CommandEntry& entry, std::size_t index)>;

// The voices the Voz submenu offers as it opens (their names for the listener, UTF-8) and the
// one that reads now, if it is among them.
struct VoiceItems {
  std::vector<std::string> names;
  std::optional<std::size_t> inUse;
};
using VoiceMenuSource = std::function<VoiceItems()>;

// Fills the menu bar from the command table; each item calls onCommand with its command id.
// The recent books are read from the settings store each time their submenu opens, the voices
// from voices (none: no voice); the items that show a state ask isChecked (none: no check marks)
// each time their menu opens.
void AddProgramMenus(QMenuBar* menuBar, const std::function<void(int)>& onCommand,
                     const MenuChecks& isChecked = {}, const VoiceMenuSource& voices = {});
// The keys of table 111, which act whichever control has the focus.
bool IsAcceleratorKey(QKeyCombination keys);
