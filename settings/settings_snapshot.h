// A copy of the whole settings store for diagnostics, in the order written. Texts are the stored
// bytes as they stand. Reads only: an absent database is not created.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SnapshotValue {
  std::string name;  // empty: the unnamed value
  std::uint32_t type = 0;
  std::string text;          // every type but REG_DWORD
  std::uint32_t number = 0;  // REG_DWORD
};

struct SnapshotKey {
  std::string path;  // from the root key's name, components separated by "\"
  std::vector<SnapshotValue> values;
  std::vector<std::string> subkeys;
};

struct SettingsSnapshot {
  std::string database;
  bool unreadable = false;  // a database is there but could not be read
  std::string damage;       // why, when known: SQLite's words or the integrity check's first finding
  // Each key before its subkeys; roots without subkeys or values are left out.
  std::vector<SnapshotKey> keys;
};

[[nodiscard]] SettingsSnapshot ReadSettingsSnapshot();
// The same through a connection of its own that only reads, for a tool that looks on: the store
// is never changed, moved aside or made, whatever state it is in.
[[nodiscard]] SettingsSnapshot InspectSettingsSnapshot();
