#include "settings/settings_access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "settings/settings_location.h"

namespace {

struct AccessState {
  std::unique_ptr<SettingsDatabase> database;
  pid_t owner = 0;
  int scopeDepth = 0;
  bool scopeUnusable = false;  // the scope's transaction could not begin: every call in it fails
  bool scopeSpoiled = false;   // an inner scope ended without committing: the outer one cannot commit
};

AccessState& State() {
  static AccessState state;
  return state;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// A forked child must neither use nor close its parent's connection; it keeps it, untouched.
void ForgetParentsConnection(AccessState& state) {
  static auto* inherited = new std::vector<SettingsDatabase*>;
  inherited->push_back(state.database.release());
}

SettingsDatabase* Connect(SettingsAccess access) {
  AccessState& state = State();
  if (state.database && state.owner != getpid()) ForgetParentsConnection(state);
  std::string path = SettingsDatabasePath();
  if (state.database && (state.database->Path() != path || !state.database->StillAtPath())) {
    state.database.reset();
  }
  if (state.database) return state.database.get();
  if (path.empty()) return nullptr;

  bool create = access == SettingsAccess::kCreate;
  if (!create && !Exists(path)) return nullptr;
  if (create && !CreateSettingsFolder(SettingsFolder())) return nullptr;
  for (int attempt = 0; attempt < 2; ++attempt) {
    SettingsDatabase::OpenResult result;
    std::unique_ptr<SettingsDatabase> database = SettingsDatabase::Open(path, create, &result);
    if (result == SettingsDatabase::OpenResult::kOpened) {
      state.database = std::move(database);
      state.owner = getpid();
      return state.database.get();
    }
    if (result != SettingsDatabase::OpenResult::kCorrupt) return nullptr;
    MoveDatabaseAside(path);
    if (!create) return nullptr;
  }
  return nullptr;
}

void RollBackIfOpen(SettingsDatabase& database) {
  if (sqlite3_get_autocommit(database.Handle()) == 0) database.Execute("ROLLBACK");
}

int RunInScope(AccessState& state, const std::function<int(SettingsDatabase&)>& body) {
  if (state.scopeUnusable || !state.database) return 0;
  SettingsDatabase& database = *state.database;
  database.ClearFaults();
  if (!database.Execute("SAVEPOINT settings_call")) return 0;
  int result = body(database);
  bool failed = database.Failed();
  if (database.Corrupt()) state.scopeSpoiled = true;
  if (failed) database.Execute("ROLLBACK TO settings_call");
  database.Execute("RELEASE settings_call");
  return failed ? 0 : result;
}

}  // namespace

std::recursive_mutex& SettingsMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

int RunSettingsCall(SettingsAccess access, const std::function<int(SettingsDatabase&)>& body) {
  std::lock_guard lock(SettingsMutex());
  AccessState& state = State();
  if (state.scopeDepth > 0) return RunInScope(state, body);

  for (int attempt = 0; attempt < 2; ++attempt) {
    SettingsDatabase* database = Connect(access);
    if (database == nullptr) return 0;
    database->ClearFaults();
    // Writers take the write lock at the start, so the busy timeout covers the whole call.
    if (database->Execute(access == SettingsAccess::kRead ? "BEGIN" : "BEGIN IMMEDIATE")) {
      int result = body(*database);
      if (!database->Failed() && database->Execute("COMMIT")) return result;
      RollBackIfOpen(*database);
    }
    if (!database->Corrupt()) return 0;
    std::string path = database->Path();
    database->KeepFilesOnClose();
    state.database.reset();
    MoveDatabaseAside(path);
    if (access == SettingsAccess::kRead) return 0;
  }
  return 0;
}

void CloseSettingsDatabase() {
  std::lock_guard lock(SettingsMutex());
  AccessState& state = State();
  if (state.scopeDepth == 0 && state.owner == getpid()) state.database.reset();
}

void BeginSettingsScope() {
  AccessState& state = State();
  if (state.scopeDepth++ > 0) return;
  state.scopeSpoiled = false;
  SettingsDatabase* database = Connect(SettingsAccess::kCreate);
  state.scopeUnusable = database == nullptr || !database->Execute("BEGIN IMMEDIATE");
}

int EndSettingsScope(bool commit) {
  AccessState& state = State();
  if (--state.scopeDepth > 0) {
    if (!commit) state.scopeSpoiled = true;
    return commit && !state.scopeUnusable && !state.scopeSpoiled ? 1 : 0;
  }
  if (state.scopeUnusable || !state.database) return 0;
  SettingsDatabase& database = *state.database;
  database.ClearFaults();
  bool committed = commit && !state.scopeSpoiled && database.Execute("COMMIT");
  if (!committed) RollBackIfOpen(database);
  return committed ? 1 : 0;
}
