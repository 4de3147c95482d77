/*
 * Reads the whole settings store into a flat list of keys, each with its path, values and subkey
 * names. Both entry points load the rows into a table by id, then walk it from the roots, parents
 * before children. One goes through the process's shared connection and its lock; the other opens
 * its own read-only connection and also reports what is wrong with the file.
 */
#include "settings/settings_snapshot.h"

#include <sys/stat.h>

#include <map>
#include <memory>

#include "settings/key_tree.h"
#include "settings/registry_store.h"
#include "settings/settings_access.h"
#include "settings/settings_location.h"
#include "settings/sqlite_statement.h"

namespace {

struct KeyRow {
  std::int64_t parent = kNoKey;
  std::string name;
  std::vector<std::int64_t> children;
  std::vector<SnapshotValue> values;
};

using KeyTable = std::map<std::int64_t, KeyRow>;

// Children are gathered in id order and values in order of first writing. The indexing creates a
// parent's row if a child comes first, and std::map keeps row valid across that insertion.
bool LoadKeys(SettingsDatabase& database, KeyTable& keys) {
  Statement keyRows(database, "SELECT id, parent, name FROM keys ORDER BY id");
  while (keyRows.Step()) {
    KeyRow& row = keys[keyRows.Int(0)];
    row.parent = keyRows.Int(1);
    row.name.assign(keyRows.Bytes(2));
    if (row.parent != kNoKey) keys[row.parent].children.push_back(keyRows.Int(0));
  }
  Statement valueRows(database, "SELECT key, name, type, data FROM key_values ORDER BY id");
  while (valueRows.Step()) {
    SnapshotValue value;
    value.name.assign(valueRows.Bytes(1));
    value.type = static_cast<std::uint32_t>(valueRows.Int(2));
    if (value.type == REG_DWORD) {
      value.number = static_cast<std::uint32_t>(valueRows.Int(3));
    } else {
      value.text.assign(valueRows.Bytes(3));
    }
    keys[valueRows.Int(0)].values.push_back(std::move(value));
  }
  // The loops also end when a step fails, so only the fault flag tells a complete table from a
  // partial one.
  return !database.Failed();
}

// Depth first: a child "Software" of "HKEY_CURRENT_USER" gets the path
// "HKEY_CURRENT_USER\Software" and follows its parent in out.
void AppendKey(const KeyTable& keys, std::int64_t id, const std::string& path,
               std::vector<SnapshotKey>& out) {
  const KeyRow& row = keys.at(id);
  SnapshotKey key{path, row.values, {}};
  for (std::int64_t child : row.children) key.subkeys.push_back(keys.at(child).name);
  out.push_back(std::move(key));
  for (std::int64_t child : row.children) AppendKey(keys, child, path + "\\" + keys.at(child).name, out);
}

// A root without subkeys or values is skipped, so a new store with just its seven fixed roots
// gives an empty list.
void AppendRoots(const KeyTable& keys, std::vector<SnapshotKey>& out) {
  for (const auto& [id, row] : keys) {
    bool used = !row.children.empty() || !row.values.empty();
    if (row.parent == kNoKey && used) AppendKey(keys, id, row.name, out);
  }
}

// A link counts as present even when it leads nowhere: it is reported, not taken for no store.
bool Present(const std::string& path) {
  struct stat info {};
  return !path.empty() && lstat(path.c_str(), &info) == 0;
}

}  // namespace

SettingsSnapshot ReadSettingsSnapshot() {
  SettingsSnapshot snapshot;
  snapshot.database = SettingsDatabasePath();
  KeyTable keys;
  bool present = Present(snapshot.database);
  bool loaded = present && RunSettingsCall(SettingsAccess::kRead, [&](SettingsDatabase& database) {
                             // Each run must start empty, or a repeated one would add every child
                             // and value twice.
                             keys.clear();
                             return LoadKeys(database, keys) ? 1 : 0;
                           }) != 0;
  snapshot.unreadable = present && !loaded;
  AppendRoots(keys, snapshot.keys);
  return snapshot;
}

SettingsSnapshot InspectSettingsSnapshot() {
  SettingsSnapshot snapshot;
  snapshot.database = SettingsDatabasePath();
  if (!Present(snapshot.database)) return snapshot;
  SettingsDatabase::OpenResult result;
  std::unique_ptr<SettingsDatabase> database =
      SettingsDatabase::OpenReadOnly(snapshot.database, &result, &snapshot.damage);
  KeyTable keys;
  // One transaction makes both queries see the same state, even if another process writes between
  // them.
  bool loaded =
      database && database->Execute("BEGIN") && LoadKeys(*database, keys) && database->Execute("COMMIT");
  // When the open itself failed, damage already holds its reason and is kept.
  if (database && !loaded) snapshot.damage = database->FaultText();
  snapshot.unreadable = !loaded;
  if (loaded) AppendRoots(keys, snapshot.keys);
  return snapshot;
}
