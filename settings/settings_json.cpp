/*
 * Dumps the whole settings store as JSON text. One read transaction loads both tables into a map
 * of keys by id, linking each key to its children and values; the text is built afterwards, when
 * the transaction is over, by walking down from the keys that have no parent. An absent database
 * gives an empty list, an unreadable one adds an error field.
 */
#include "settings/settings_json.h"

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <vector>

#include "settings/json_text.h"
#include "settings/key_tree.h"
#include "settings/registry_store.h"
#include "settings/settings_access.h"
#include "settings/settings_location.h"
#include "settings/sqlite_statement.h"

namespace {

struct ValueRow {
  std::string name;
  StoredValue value;
};

// A row keeps the default parent, and so counts as a root, until its own record is read.
struct KeyRow {
  std::int64_t parent = kNoKey;
  std::string name;
  std::vector<std::int64_t> children;
  std::vector<ValueRow> values;
};

using KeyTable = std::map<std::int64_t, KeyRow>;

bool LoadKeys(SettingsDatabase& database, KeyTable& keys) {
  Statement keyRows(database, "SELECT id, parent, name FROM keys ORDER BY id");
  while (keyRows.Step()) {
    KeyRow& row = keys[keyRows.Int(0)];
    row.parent = keyRows.Int(1);
    row.name.assign(keyRows.Bytes(2));
    // Indexing creates the parent's row if its record comes later, so the order of ids doesn't
    // matter. Inserting into a std::map leaves the reference row valid.
    if (row.parent != kNoKey) keys[row.parent].children.push_back(keyRows.Int(0));
  }
  Statement valueRows(database, "SELECT key, name, type, data FROM key_values ORDER BY id");
  while (valueRows.Step()) {
    ValueRow row{std::string(valueRows.Bytes(1)), {}};
    row.value.type = static_cast<std::uint32_t>(valueRows.Int(2));
    if (row.value.type == REG_DWORD) {
      row.value.number = static_cast<std::uint32_t>(valueRows.Int(3));
    } else {
      row.value.text.assign(valueRows.Bytes(3));
    }
    keys[valueRows.Int(0)].values.push_back(std::move(row));
  }
  // The flag covers every fault recorded since the transaction began, so a partly read table is
  // reported as a failure.
  return !database.Failed();
}

// A 32-bit value is printed in both readings: 4294963296 as data is -4000 as signed. The unnamed
// value gets a JSON null for its name.
std::string ValueJson(const ValueRow& row) {
  std::string out = "{\"name\": " + (row.name.empty() ? std::string("null") : JsonString(row.name));
  if (row.value.type == REG_SZ) {
    out += ", \"type\": \"REG_SZ\", \"data\": " + JsonString(row.value.text);
  } else if (row.value.type == REG_DWORD) {
    // The signed reading shows a stored volume such as -4000 as the caller meant it.
    out += ", \"type\": \"REG_DWORD\", \"data\": " + std::to_string(row.value.number) +
           ", \"signed\": " + std::to_string(static_cast<std::int32_t>(row.value.number));
  } else {
    out += ", \"type\": " + std::to_string(row.value.type) + ", \"data\": " + JsonString(row.value.text);
  }
  return out + "}";
}

// Appends the key before its subkeys, depth first. Children "B" and "C" of root "A" get the paths
// A\B and A\C, with the backslash still to be escaped by JsonString.
void AppendKey(const KeyTable& keys, std::int64_t id, const std::string& path,
               std::vector<std::string>& out) {
  const KeyRow& row = keys.at(id);
  std::string entry = "    {\n      \"path\": " + JsonString(path) + ",\n      \"values\": [";
  for (std::size_t i = 0; i < row.values.size(); ++i) {
    entry += (i == 0 ? "\n        " : ",\n        ") + ValueJson(row.values[i]);
  }
  entry += row.values.empty() ? "],\n      \"subkeys\": [" : "\n      ],\n      \"subkeys\": [";
  for (std::size_t i = 0; i < row.children.size(); ++i) {
    entry += (i == 0 ? "" : ", ") + JsonString(keys.at(row.children[i]).name);
  }
  out.push_back(entry + "]\n    }");
  for (std::int64_t child : row.children) AppendKey(keys, child, path + "\\" + keys.at(child).name, out);
}

}  // namespace

std::string SettingsAsJson() {
  std::string path = SettingsDatabasePath();
  KeyTable keys;
  struct stat info {};
  // A read returns 0 both for an absent database and for a failed one; this separate check keeps
  // the first from being reported as an error.
  bool present = !path.empty() && stat(path.c_str(), &info) == 0;
  bool loaded = present && RunSettingsCall(SettingsAccess::kRead, [&](SettingsDatabase& database) {
                             keys.clear();
                             return LoadKeys(database, keys) ? 1 : 0;
                           }) != 0;

  std::vector<std::string> entries;
  for (const auto& [id, row] : keys) {
    // Roots that hold nothing are left out, but an empty subkey is still listed under its parent.
    bool used = !row.children.empty() || !row.values.empty();
    if (row.parent == kNoKey && used) AppendKey(keys, id, row.name, entries);
  }
  std::string out = "{\n  \"database\": " + JsonString(path) + ",\n";
  // Rows loaded before a failure are still printed below, so this field marks the list as possibly
  // incomplete.
  if (present && !loaded) out += "  \"error\": \"the settings database cannot be read\",\n";
  out += "  \"keys\": [";
  for (std::size_t i = 0; i < entries.size(); ++i) out += (i == 0 ? "\n" : ",\n") + entries[i];
  out += entries.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}
