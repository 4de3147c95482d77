// The layout of the settings database and the steps that bring an older file up to it.
#pragma once

#include <string>

#include "settings/settings_database.h"

// Stored in PRAGMA user_version; a file with a higher number is left alone.
constexpr int kSettingsSchemaVersion = 1;
// Stored in PRAGMA application_id, so a database of another program is not taken for ours.
constexpr int kSettingsApplicationId = 0x50564F5A;

enum class SchemaStatus { kReady, kCorrupt, kNewer, kFailed };

// Configures the connection (WAL, synchronous commits, cascading deletes), creates or migrates
// the schema inside one transaction and checks the file's integrity.
[[nodiscard]] SchemaStatus PrepareSchema(SettingsDatabase& database);

// For a connection that only reads: checks that the file is ours and sound, changing nothing.
// kNewer: sound, of a newer version, read as it stands. kCorrupt and kFailed put SQLite's or the
// check's words in damage.
[[nodiscard]] SchemaStatus CheckSchemaForReading(SettingsDatabase& database, std::string* damage);
