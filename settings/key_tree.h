// Keys and values in the settings database, in the registry's model: keys exist on their own,
// names match without regard to ASCII letter case and keep the case first written, values keep
// their type, and the unnamed value has the empty name. Called inside a settings call
// (settings_access.h); failures are recorded on the database.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/settings_database.h"

constexpr std::int64_t kNoKey = 0;

// The row that stands for a root handle's key (the seven roots are rows 1 to 7).
[[nodiscard]] std::int64_t RootKeyId(std::uintptr_t root);

// A key path names keys below the root, separated by "\"; the empty path is the root itself,
// and a path with an empty component names no key. Absent or malformed: kNoKey.
[[nodiscard]] std::int64_t FindKey(SettingsDatabase& database, std::int64_t root, std::string_view path);
// Creates the key and every missing key above it; kNoKey when it cannot.
[[nodiscard]] std::int64_t CreateKey(SettingsDatabase& database, std::int64_t root, std::string_view path);
// Deletes the key with all keys and values below it; a root cannot be deleted.
[[nodiscard]] bool DeleteKey(SettingsDatabase& database, std::int64_t key);

struct StoredValue {
  std::uint32_t type = 0;
  std::string text;          // REG_SZ: the characters without the terminating zero
  std::uint32_t number = 0;  // REG_DWORD
};

[[nodiscard]] bool ReadValue(SettingsDatabase& database, std::int64_t key, std::string_view name,
                             StoredValue* value);
[[nodiscard]] bool WriteString(SettingsDatabase& database, std::int64_t key, std::string_view name,
                               std::string_view text);
[[nodiscard]] bool WriteDword(SettingsDatabase& database, std::int64_t key, std::string_view name,
                              std::uint32_t number);
// True when a value was there and is gone.
[[nodiscard]] bool DeleteValue(SettingsDatabase& database, std::int64_t key, std::string_view name);
[[nodiscard]] std::int64_t CountValues(SettingsDatabase& database, std::int64_t key);
