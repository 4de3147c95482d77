#include "settings/settings_database.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "logging/log.h"
#include "settings/settings_schema.h"

namespace {

// Long enough for another writer's commit to finish on a busy machine, where a failed write is a
// lost place; once another program has held the store that long, each call waits no more than
// the short time until a call lands again, so a held store costs the UI thread little.
constexpr int kBusyTimeoutMs = 1000;
constexpr int kHeldStoreTimeoutMs = 150;

// A write-ahead log begins with a 32-byte header; a frame follows it only once something was written.
constexpr off_t kLogHeaderSize = 32;

// lstat, so that a dangling symbolic link also counts as a name in use.
bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

bool SameFile(const StoreFileIdentity& a, const StoreFileIdentity& b) {
  return a.device == b.device && a.inode == b.inode;
}

bool LogHoldsFrames(const std::string& path) {
  struct stat info {};
  return lstat((path + "-wal").c_str(), &info) == 0 && info.st_size > kLogHeaderSize;
}

bool IsCorruption(int code) {
  // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and
  // 267 & 0xff gives 11, SQLITE_CORRUPT.
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// SQLite's URI form of a path: every byte but the plainest ones escaped.
std::string FileUri(const std::string& path, bool immutable) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char byte : path) {
    const bool plain =
        (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
    // A raw '?' or '#' would end the path part of the URI, and a raw '%' would start an escape;
    // '?' (0x3F) becomes %3F.
    if (plain || byte == '/' || byte == '-' || byte == '_' || byte == '.') {
      uri += static_cast<char>(byte);
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xf];
    }
  }
  return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

}  // namespace

SettingsDatabase::SettingsDatabase(sqlite3* handle, std::string path)
    : handle_(handle), path_(std::move(path)) {}

SettingsDatabase::~SettingsDatabase() {
  // Statements go first: sqlite3_close_v2 keeps a connection alive for as long as one of its
  // statements is not finalized.
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close_v2(handle_);
}

std::unique_ptr<SettingsDatabase> SettingsDatabase::Open(const std::string& path, bool create,
                                                         OpenResult* result) {
  *result = OpenResult::kFailed;
  StoreFileIdentity checked;
  const StoreFileKind kind = CheckStoreFile(path, &checked);
  if (kind == StoreFileKind::kNotRegular) {
    *result = OpenResult::kNotRegular;
    return nullptr;
  }
  sqlite3* handle = nullptr;
  int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  int code = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
  if (code != SQLITE_OK) {
    sqlite3_close_v2(handle);
    if (IsCorruption(code)) *result = OpenResult::kCorrupt;
    return nullptr;
  }
  std::unique_ptr<SettingsDatabase> database(new SettingsDatabase(handle, path));
  sqlite3_busy_timeout(handle, kBusyTimeoutMs);
  // The file SQLite opened is the one checked (or, when there was none, the one it made).
  if (!RegularFileIdentity(path, &database->identity_) ||
      (kind == StoreFileKind::kRegular && !SameFile(checked, database->identity_))) {
    return nullptr;
  }
  SchemaStatus status = PrepareSchema(*database);
  if (status != SchemaStatus::kReady) database->KeepFilesOnClose();
  switch (status) {
    case SchemaStatus::kReady:
      *result = OpenResult::kOpened;
      database->ClearFaults();
      return database;
    case SchemaStatus::kCorrupt:
      *result = OpenResult::kCorrupt;
      return nullptr;
    case SchemaStatus::kNewer:
      *result = OpenResult::kNewer;
      return nullptr;
    case SchemaStatus::kFailed:
      return nullptr;
  }
  return nullptr;
}

std::unique_ptr<SettingsDatabase> SettingsDatabase::OpenReadOnly(const std::string& path, OpenResult* result,
                                                                 std::string* damage) {
  *result = OpenResult::kFailed;
  StoreFileIdentity checked;
  switch (CheckStoreFile(path, &checked)) {
    case StoreFileKind::kNotRegular:
      *result = OpenResult::kNotRegular;
      *damage = "not a regular file";
      return nullptr;
    case StoreFileKind::kAbsent:
      *damage = "no such file";
      return nullptr;
    case StoreFileKind::kRegular:
      break;
  }
  const auto open = [&](bool immutable) -> std::unique_ptr<SettingsDatabase> {
    *result = OpenResult::kFailed;
    sqlite3* handle = nullptr;
    const int code = sqlite3_open_v2(FileUri(path, immutable).c_str(), &handle,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (code != SQLITE_OK) {
      *damage = sqlite3_errstr(code);
      sqlite3_close_v2(handle);
      if (IsCorruption(code)) *result = OpenResult::kCorrupt;
      return nullptr;
    }
    std::unique_ptr<SettingsDatabase> database(new SettingsDatabase(handle, path));
    database->readOnly_ = true;
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    if (!RegularFileIdentity(path, &database->identity_) || !SameFile(checked, database->identity_)) {
      return nullptr;
    }
    switch (CheckSchemaForReading(*database, damage)) {
      case SchemaStatus::kNewer:
      case SchemaStatus::kReady:
        *result = OpenResult::kOpened;
        database->ClearFaults();
        return database;
      case SchemaStatus::kCorrupt:
        *result = OpenResult::kCorrupt;
        return nullptr;
      case SchemaStatus::kFailed:
        return nullptr;
    }
    return nullptr;
  };
  // Without a frame in the log there is nothing but the file to read; with frames, a writer may
  // be at work, and the log is read as SQLite shares it.
  if (!LogHoldsFrames(path)) return open(true);
  std::unique_ptr<SettingsDatabase> database = open(false);
  if (database || *result == OpenResult::kCorrupt) return database;
  // The log could not be shared (no room for its index): the file as of the last checkpoint
  // still holds the listener's books, which defaults would lose.
  const std::string sharedDamage = *damage;
  database = open(true);
  if (!database && *result != OpenResult::kCorrupt) *damage = sharedDamage;
  return database;
}

void SettingsDatabase::KeepFilesOnClose() {
  // Without the checkpoint on close SQLite neither writes into the file nor deletes its log.
  sqlite3_db_config(handle_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

bool SettingsDatabase::StillAtPath() const {
  StoreFileIdentity now;
  return RegularFileIdentity(path_, &now) && SameFile(now, identity_);
}

// The cache compares the pointer, not the text, so sql must be a string that outlives the
// connection and never changes, such as a literal. Callers share the cached statement and must
// reset it after use.
sqlite3_stmt* SettingsDatabase::Prepared(const char* sql) {
  auto found = statements_.find(sql);
  if (found != statements_.end()) return found->second;
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v3(handle_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  if (code != SQLITE_OK) {
    NoteResult(code);
    return nullptr;
  }
  statements_.emplace(sql, statement);
  return statement;
}

bool SettingsDatabase::Execute(const char* sql) {
  sqlite3_stmt* statement = Prepared(sql);
  if (statement == nullptr) return false;
  int code = sqlite3_step(statement);
  // A statement left unreset would stay active and could hold its transaction open. The outcome is
  // already in code.
  sqlite3_reset(statement);
  if (code == SQLITE_DONE || code == SQLITE_ROW) return true;
  NoteResult(code);
  return false;
}

void SettingsDatabase::NoteResult(int code) {
  if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return;
  failed_ = true;
  faultCode_ = code;
  if (IsCorruption(code)) corrupt_ = true;
  if ((code & 0xff) == SQLITE_BUSY && !held_) {
    held_ = true;
    sqlite3_busy_timeout(handle_, kHeldStoreTimeoutMs);
  }
}

void SettingsDatabase::NoteCallLanded() {
  if (!held_) return;
  held_ = false;
  sqlite3_busy_timeout(handle_, kBusyTimeoutMs);
}

bool MoveDatabaseAside(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  // The dot must lie in the last path component and not start it: "/a/b.db" splits into "/a/b" and
  // ".db", while "/a.d/b" and "/a/.b" stay whole. Without a slash, npos + 1 wraps to 0, so the
  // same test holds.
  std::string stem = dot != std::string::npos && dot > slash + 1 ? path.substr(0, dot) : path;
  std::string extension = stem.size() < path.size() ? path.substr(stem.size()) : std::string();

  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);

  std::string aside = stem + "-corrupt-" + stamp + extension;
  // Two moves within one second get the same stamp; the second then ends in "-2". rename would
  // silently replace an existing file.
  for (int serial = 2; Exists(aside) || Exists(aside + "-wal"); ++serial) {
    aside = stem + "-corrupt-" + stamp + "-" + std::to_string(serial) + extension;
  }
  // The database file goes first: if it can't be moved, its log is still beside it and nothing has
  // changed.
  if (std::rename(path.c_str(), aside.c_str()) != 0) return false;
  // The log and its index belong to the damaged file: a new database must not replay them.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string from = path + suffix;
    if (Exists(from)) std::rename(from.c_str(), (aside + suffix).c_str());
  }
  LogWarning(LogArea::Settings, "settings file " + path + " is damaged or not ours; moved aside to " + aside);
  return true;
}
