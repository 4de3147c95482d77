/*
 * Maps the registry's model onto two SQLite tables: keys, where each row names its parent, and
 * key_values, whose rows belong to a key. A path is resolved one component at a time from a root's
 * row, and the id it yields is what the value functions take. A query without a row can mean
 * absence or an error, so the writing functions also ask the database whether it has failed.
 */
#include "settings/key_tree.h"

#include "settings/registry_store.h"
#include "settings/sqlite_statement.h"

namespace {

constexpr char kSeparator = '\\';

// Calls visit for each component; false when a component is empty.
template <typename Visit>
bool ForEachComponent(std::string_view path, Visit visit) {
  if (path.empty()) return true;
  std::size_t start = 0;
  while (true) {
    std::size_t end = path.find(kSeparator, start);
    std::string_view component = path.substr(start, end == std::string_view::npos ? end : end - start);
    // A leading, doubled or trailing separator gives an empty component. For "A\" the visitor has
    // already seen "A" when this returns false.
    if (component.empty() || !visit(component)) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::int64_t FindChild(SettingsDatabase& database, std::int64_t parent, std::string_view name) {
  Statement query(database, "SELECT id FROM keys WHERE parent = ?1 AND name = ?2 COLLATE NOCASE");
  query.Bind(1, parent);
  query.BindText(2, name);
  return query.Step() ? query.Int(0) : kNoKey;
}

std::int64_t AddChild(SettingsDatabase& database, std::int64_t parent, std::string_view name) {
  Statement insert(database, "INSERT INTO keys(parent, name) VALUES (?1, ?2)");
  insert.Bind(1, parent);
  insert.BindText(2, name);
  insert.Step();
  // The failure test comes first: after a failed insert SQLite would still report the row id of an
  // earlier one.
  return database.Failed() ? kNoKey : sqlite3_last_insert_rowid(database.Handle());
}

// The name is left out of the update, which is how the first spelling survives. Type and data
// change together, so a number can replace a text.
const char* const kUpsertValue =
    "INSERT INTO key_values(key, name, type, data) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT(key, name COLLATE NOCASE) DO UPDATE SET type = excluded.type, data = excluded.data";

}  // namespace

std::int64_t RootKeyId(std::uintptr_t root) {
  // Starts at 1, so that no root equals kNoKey. The handle is not checked here; the caller must
  // have done so.
  return static_cast<std::int64_t>(root - HKEY_CLASSES_ROOT) + 1;
}

std::int64_t FindKey(SettingsDatabase& database, std::int64_t root, std::string_view path) {
  std::int64_t key = root;
  bool found = ForEachComponent(path, [&](std::string_view name) {
    key = FindChild(database, key, name);
    return key != kNoKey;
  });
  // After a malformed path key may still hold the last component that matched, so the flag
  // decides.
  return found ? key : kNoKey;
}

std::int64_t CreateKey(SettingsDatabase& database, std::int64_t root, std::string_view path) {
  std::int64_t key = root;
  bool created = ForEachComponent(path, [&](std::string_view name) {
    std::int64_t child = FindChild(database, key, name);
    // After a failed lookup kNoKey does not prove the child absent, so nothing is inserted then.
    key = child != kNoKey || database.Failed() ? child : AddChild(database, key, name);
    return key != kNoKey;
  });
  return created ? key : kNoKey;
}

bool DeleteKey(SettingsDatabase& database, std::int64_t key) {
  // Root rows have no parent, so the second condition spares them and the change count stays 0.
  Statement remove(database, "DELETE FROM keys WHERE id = ?1 AND parent IS NOT NULL");
  remove.Bind(1, key);
  remove.Step();
  return !database.Failed() && remove.Changes() == 1;
}

bool ReadValue(SettingsDatabase& database, std::int64_t key, std::string_view name, StoredValue* value) {
  Statement query(database, "SELECT type, data FROM key_values WHERE key = ?1 AND name = ?2 COLLATE NOCASE");
  query.Bind(1, key);
  query.BindText(2, name);
  if (!query.Step()) return false;
  value->type = static_cast<std::uint32_t>(query.Int(0));
  // The type is stored before this check, so value is meaningful only when the function returns
  // true.
  if (value->type == REG_DWORD) {
    if (query.Type(1) != SQLITE_INTEGER) return false;
    value->number = static_cast<std::uint32_t>(query.Int(1));
  } else {
    value->text.assign(query.Bytes(1));
  }
  return true;
}

bool WriteString(SettingsDatabase& database, std::int64_t key, std::string_view name, std::string_view text) {
  Statement upsert(database, kUpsertValue);
  upsert.Bind(1, key);
  upsert.BindText(2, name);
  upsert.Bind(3, REG_SZ);
  // Bound as a blob, so SQLite keeps the bytes as they are, with no text encoding applied.
  upsert.BindBlob(4, text);
  upsert.Step();
  return !database.Failed();
}

bool WriteDword(SettingsDatabase& database, std::int64_t key, std::string_view name, std::uint32_t number) {
  Statement upsert(database, kUpsertValue);
  upsert.Bind(1, key);
  upsert.BindText(2, name);
  upsert.Bind(3, REG_DWORD);
  // Widened before binding, so 0xFFFFFFFF is stored as 4294967295 and not as -1.
  upsert.Bind(4, static_cast<std::int64_t>(number));
  upsert.Step();
  return !database.Failed();
}

bool DeleteValue(SettingsDatabase& database, std::int64_t key, std::string_view name) {
  Statement remove(database, "DELETE FROM key_values WHERE key = ?1 AND name = ?2 COLLATE NOCASE");
  remove.Bind(1, key);
  remove.BindText(2, name);
  remove.Step();
  return !database.Failed() && remove.Changes() == 1;
}

std::int64_t CountValues(SettingsDatabase& database, std::int64_t key) {
  Statement query(database, "SELECT count(*) FROM key_values WHERE key = ?1");
  query.Bind(1, key);
  return query.Step() ? query.Int(0) : 0;
}
