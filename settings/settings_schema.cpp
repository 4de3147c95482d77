#include "settings/settings_schema.h"

#include <chrono>
#include <iterator>
#include <string>
#include <thread>

#include "settings/sqlite_statement.h"

namespace {

// kMigrations[v] takes a file from version v to v + 1. A later release appends a step and raises
// kSettingsSchemaVersion; the steps already shipped are never edited, so every user's file can follow.
// Roots are rows with fixed ids 1 to 7 (handle - HKEY_CLASSES_ROOT + 1). Value id order is the
// order of first writing; the unnamed value has the empty name.
const char* const kMigrations[] = {
    "CREATE TABLE keys("
    "  id INTEGER PRIMARY KEY,"
    "  parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,"
    "  name TEXT NOT NULL);"
    "CREATE UNIQUE INDEX keys_by_parent_name ON keys(parent, name COLLATE NOCASE);"
    "CREATE TABLE key_values("
    "  id INTEGER PRIMARY KEY,"
    "  key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,"
    "  name TEXT NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data);"
    "CREATE UNIQUE INDEX key_values_by_key_name ON key_values(key, name COLLATE NOCASE);"
    "INSERT INTO keys(id, parent, name) VALUES"
    "  (1, NULL, 'HKEY_CLASSES_ROOT'), (2, NULL, 'HKEY_CURRENT_USER'), (3, NULL, 'HKEY_LOCAL_MACHINE'),"
    "  (4, NULL, 'HKEY_USERS'), (5, NULL, 'HKEY_PERFORMANCE_DATA'), (6, NULL, 'HKEY_CURRENT_CONFIG'),"
    "  (7, NULL, 'HKEY_DYN_DATA');",
};
static_assert(std::size(kMigrations) == kSettingsSchemaVersion);

bool ReadNumber(SettingsDatabase& database, const char* sql, std::int64_t* number) {
  Statement query(database, sql);
  if (!query.Step()) return false;
  *number = query.Int(0);
  return true;
}

struct Header {
  std::int64_t applicationId = 0;
  std::int64_t version = 0;
  std::int64_t objects = 0;
};

bool ReadHeader(SettingsDatabase& database, Header* header) {
  return ReadNumber(database, "PRAGMA application_id", &header->applicationId) &&
         ReadNumber(database, "PRAGMA user_version", &header->version) &&
         ReadNumber(database, "SELECT count(*) FROM sqlite_master", &header->objects);
}

// An empty file is ours to fill; anything else must carry our application id.
bool IsOurs(const Header& header) {
  if (header.applicationId == kSettingsApplicationId) return true;
  return header.applicationId == 0 && header.version == 0 && header.objects == 0;
}

SchemaStatus Fault(SettingsDatabase& database) {
  return database.Corrupt() ? SchemaStatus::kCorrupt : SchemaStatus::kFailed;
}

bool Migrate(SettingsDatabase& database, std::int64_t from) {
  for (std::int64_t version = from; version < kSettingsSchemaVersion; ++version) {
    int code = sqlite3_exec(database.Handle(), kMigrations[version], nullptr, nullptr, nullptr);
    database.NoteResult(code);
    if (code != SQLITE_OK) return false;
  }
  std::string stamp = "PRAGMA user_version = " + std::to_string(kSettingsSchemaVersion) +
                      "; PRAGMA application_id = " + std::to_string(kSettingsApplicationId) + ";";
  int code = sqlite3_exec(database.Handle(), stamp.c_str(), nullptr, nullptr, nullptr);
  database.NoteResult(code);
  return code == SQLITE_OK;
}

SchemaStatus BringUpToDate(SettingsDatabase& database) {
  if (!database.Execute("BEGIN IMMEDIATE")) return Fault(database);
  // Another process may have created or migrated the file since the first look.
  Header header;
  bool migrated = ReadHeader(database, &header) && IsOurs(header) &&
                  header.version <= kSettingsSchemaVersion &&
                  (header.version == kSettingsSchemaVersion || Migrate(database, header.version)) &&
                  database.Execute("COMMIT");
  if (migrated) return SchemaStatus::kReady;
  if (sqlite3_get_autocommit(database.Handle()) == 0) database.Execute("ROLLBACK");
  if (database.Failed()) return Fault(database);
  return header.version > kSettingsSchemaVersion ? SchemaStatus::kNewer : SchemaStatus::kCorrupt;
}

// Switching to WAL needs the file to itself, and SQLite reports a busy file at once instead of
// waiting: two processes making the file at the same moment would otherwise fail a write.
bool UseWriteAheadLog(SettingsDatabase& database) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (true) {
    {
      Statement mode(database, "PRAGMA journal_mode");
      if (!mode.Step()) return false;
      if (mode.Bytes(0) == "wal") return true;
    }
    if (database.Execute("PRAGMA journal_mode = WAL")) return true;
    if ((sqlite3_errcode(database.Handle()) & 0xff) != SQLITE_BUSY ||
        std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    database.ClearFaults();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// The full check, not quick_check: that one passes a file cut short or an index that lost rows.
bool PassesIntegrityCheck(SettingsDatabase& database, std::string* damage) {
  Statement check(database, "PRAGMA integrity_check(1)");
  if (!check.Step()) {
    *damage = database.FaultText();
    return false;
  }
  const std::string_view verdict = check.Bytes(0);
  if (verdict == "ok") return true;
  damage->assign(verdict);
  return false;
}

SchemaStatus CheckedStatus(SettingsDatabase& database, std::string* damage) {
  if (PassesIntegrityCheck(database, damage)) return SchemaStatus::kReady;
  return database.Failed() && !database.Corrupt() ? SchemaStatus::kFailed : SchemaStatus::kCorrupt;
}

}  // namespace

SchemaStatus PrepareSchema(SettingsDatabase& database) {
  // One snapshot: read piece by piece, another process's schema creation could show half done
  // and a sound file would be taken for a foreign one.
  Header header;
  bool read = database.Execute("BEGIN") && ReadHeader(database, &header) && database.Execute("COMMIT");
  if (!read) {
    if (sqlite3_get_autocommit(database.Handle()) == 0) database.Execute("ROLLBACK");
    return Fault(database);
  }
  if (!IsOurs(header)) return SchemaStatus::kCorrupt;
  if (header.version > kSettingsSchemaVersion) return SchemaStatus::kNewer;

  // A commit survives the process being killed once its call returns: in WAL mode NORMAL has
  // written it to the log, and the sync waits for the checkpoint. FULL would sync the log at
  // every commit, a wait on the disk for each value a new store's first opening writes before
  // the book's first sound (a dozen on a new store); the price is that the last commits may be
  // lost to a power cut, never the file's consistency. Set before the switch to WAL, so that the
  // switch itself syncs as little.
  if (!database.Execute("PRAGMA synchronous = NORMAL") || !UseWriteAheadLog(database) ||
      !database.Execute("PRAGMA foreign_keys = ON")) {
    return Fault(database);
  }
  if (header.version < kSettingsSchemaVersion) {
    SchemaStatus status = BringUpToDate(database);
    if (status != SchemaStatus::kReady) return status;
  }
  std::string damage;
  return CheckedStatus(database, &damage);
}

SchemaStatus CheckSchemaForReading(SettingsDatabase& database, std::string* damage) {
  Header header;
  if (!ReadHeader(database, &header)) {
    *damage = database.FaultText();
    return Fault(database);
  }
  if (!IsOurs(header)) {
    *damage = "not a settings file of this program";
    return SchemaStatus::kCorrupt;
  }
  const SchemaStatus status = CheckedStatus(database, damage);
  if (status == SchemaStatus::kReady && header.version > kSettingsSchemaVersion) return SchemaStatus::kNewer;
  return status;
}
