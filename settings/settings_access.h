// The process's way into the current user's settings database: one connection, reopened when
// $XDG_CONFIG_HOME names another file or the file was replaced, guarded by one lock.
#pragma once

#include <functional>
#include <mutex>

#include "settings/settings_database.h"

enum class SettingsAccess {
  kRead,    // never creates the database
  kUpdate,  // writes to what exists: an absent database is not created
  kCreate,  // writes that may create the folder and the database
};

// Runs body as one transaction (inside an open scope, as one part of it) and returns its
// result; 0 when the database cannot be used or any of the body's SQL failed. A damaged
// file found on the way is moved aside; a write then runs once more on a new database. A write
// that cannot land logs why, unless the same reason was logged last and no write landed since.
[[nodiscard]] int RunSettingsCall(SettingsAccess access, const std::function<int(SettingsDatabase&)>& body);

// Closes the process's connection (outside a scope); the next call opens the file again.
void CloseSettingsDatabase();

// The lock that a transaction scope holds for its whole life.
std::recursive_mutex& SettingsMutex();
// Called with SettingsMutex held. Scopes nest; only the outermost commit writes, and an inner
// scope dropped makes the outer commit fail.
void BeginSettingsScope();
[[nodiscard]] int CommitSettingsScope();
void DropSettingsScope();
