// Where the settings database lives: $XDG_CONFIG_HOME/parlavoz/settings.db, with
// ~/.config standing in for an unset, empty or relative $XDG_CONFIG_HOME.
#pragma once

#include <string>

// Empty when no configuration folder can be named (no usable home either).
std::string SettingsFolder();
std::string SettingsDatabasePath();

// Creates the folder and any missing parents with owner-only access; true when it is a folder afterwards.
[[nodiscard]] bool CreateSettingsFolder(const std::string& folder);
