#include "settings/settings_access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logging/log.h"
#include "settings/settings_location.h"

namespace {

struct AccessState {
  std::unique_ptr<SettingsDatabase> database;
  pid_t owner = 0;
  int scopeDepth = 0;
  bool scopeUnusable = false;        // the scope's transaction could not begin: every call in it fails
  bool scopeSpoiled = false;         // an inner scope ended without committing: the outer one cannot commit
  std::string reportedWriteProblem;  // empty while writes land
  std::string readOnlyReason;        // why the open connection only reads
};

AccessState& State() {
  static AccessState state;
  return state;
}

// Whatever stands there, a link to nowhere included.
bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// A forked child must neither use nor close its parent's connection; it keeps it, untouched.
void ForgetParentsConnection(AccessState& state) {
  static auto* inherited = new std::vector<SettingsDatabase*>;
  inherited->push_back(state.database.release());
}

bool Writes(SettingsAccess access) {
  return access != SettingsAccess::kRead;
}

// Unsaved settings are worth one warning, not one per write: a problem is logged when it differs
// from the one last logged, and a write that lands again clears it. Returns 0, the failed result.
int ReportWriteProblem(AccessState& state, SettingsAccess access, std::string problem) {
  if (!Writes(access) || problem.empty() || problem == state.reportedWriteProblem) return 0;
  LogWarning(LogArea::Settings, "settings are not being saved: " + problem);
  state.reportedWriteProblem = std::move(problem);
  return 0;
}

void NoteWriteLanded(AccessState& state, SettingsAccess access) {
  if (Writes(access)) state.reportedWriteProblem.clear();
}

SettingsDatabase* Keep(AccessState& state, std::unique_ptr<SettingsDatabase> database,
                       std::string readOnlyReason) {
  state.database = std::move(database);
  state.owner = getpid();
  state.readOnlyReason = std::move(readOnlyReason);
  return state.database.get();
}

// A file that cannot be opened for writing (a read-only folder, a full disk, a newer version) is still read:
// the listener's books and positions are there.
std::unique_ptr<SettingsDatabase> OpenForReadingOnly(const std::string& path,
                                                     SettingsDatabase::OpenResult* result) {
  std::string damage;
  return SettingsDatabase::OpenReadOnly(path, result, &damage);
}

// A connection that only reads refuses every write; problem says why.
bool RefusesWrites(const AccessState& state, SettingsAccess access, std::string* problem) {
  if (!Writes(access) || !state.database->ReadOnly()) return false;
  *problem = state.database->Path() + " " + state.readOnlyReason;
  return true;
}

// Null when the database cannot be used; problem then says why, unless there was nothing to use
// (an absent database that this access does not create).
SettingsDatabase* Connect(SettingsAccess access, std::string* problem) {
  AccessState& state = State();
  if (state.database && state.owner != getpid()) ForgetParentsConnection(state);
  std::string path = SettingsDatabasePath();
  if (state.database && (state.database->Path() != path || !state.database->StillAtPath())) {
    state.database.reset();
  }
  if (state.database) return state.database.get();
  if (path.empty()) {
    *problem = "no configuration folder can be named (neither XDG_CONFIG_HOME nor HOME)";
    return nullptr;
  }

  bool create = access == SettingsAccess::kCreate;
  if (!create && !Exists(path)) return nullptr;
  if (create && !CreateSettingsFolder(SettingsFolder())) {
    *problem = "the folder " + SettingsFolder() + " cannot be made (" + std::strerror(errno) + ")";
    return nullptr;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    SettingsDatabase::OpenResult result;
    std::unique_ptr<SettingsDatabase> database = SettingsDatabase::Open(path, create, &result);
    switch (result) {
      case SettingsDatabase::OpenResult::kOpened:
        return Keep(state, std::move(database), {});
      case SettingsDatabase::OpenResult::kNewer:
        database = OpenForReadingOnly(path, &result);
        if (database)
          return Keep(state, std::move(database), "was written by a newer version of the program");
        *problem = path + " was written by a newer version of the program";
        return nullptr;
      case SettingsDatabase::OpenResult::kFailed:
        database = OpenForReadingOnly(path, &result);
        if (database) return Keep(state, std::move(database), "can only be read");
        // Not even a damaged file is moved aside on the word of a view that only reads.
        *problem = path + " cannot be opened";
        return nullptr;
      case SettingsDatabase::OpenResult::kNotRegular:
        // A FIFO, device or link is not the program's to move aside: it goes on with defaults,
        // and the writes that fail say once that settings are not saved.
        *problem = path + " is not a regular file (or one of its log files is not)";
        return nullptr;
      case SettingsDatabase::OpenResult::kCorrupt:
        break;
    }
    if (!MoveDatabaseAside(path)) {
      *problem = path + " is damaged and cannot be moved aside";
      return nullptr;
    }
    if (!create) return nullptr;
  }
  *problem = path + " is damaged again as soon as it is made";
  return nullptr;
}

void RollBackIfOpen(SettingsDatabase& database) {
  if (sqlite3_get_autocommit(database.Handle()) == 0) database.Execute("ROLLBACK");
}

// A scope that could not begin has said so already.
int RunInScope(AccessState& state, SettingsAccess access, const std::function<int(SettingsDatabase&)>& body) {
  if (state.scopeUnusable || !state.database) return 0;
  SettingsDatabase& database = *state.database;
  database.ClearFaults();
  if (!database.Execute("SAVEPOINT settings_call")) {
    return ReportWriteProblem(state, access, database.Path() + ": " + database.FaultText());
  }
  int result = body(database);
  bool failed = database.Failed();
  if (!failed) {
    database.Execute("RELEASE settings_call");
    return result;
  }
  std::string problem = database.Path() + ": " + database.FaultText();
  if (database.Corrupt()) state.scopeSpoiled = true;
  database.Execute("ROLLBACK TO settings_call");
  database.Execute("RELEASE settings_call");
  return ReportWriteProblem(state, access, std::move(problem));
}

}  // namespace

std::recursive_mutex& SettingsMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

int RunSettingsCall(SettingsAccess access, const std::function<int(SettingsDatabase&)>& body) {
  std::lock_guard lock(SettingsMutex());
  AccessState& state = State();
  if (state.scopeDepth > 0) return RunInScope(state, access, body);

  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string problem;
    SettingsDatabase* database = Connect(access, &problem);
    if (database == nullptr || RefusesWrites(state, access, &problem)) {
      return ReportWriteProblem(state, access, std::move(problem));
    }
    database->ClearFaults();
    // Writers take the write lock at the start, so the busy timeout covers the whole call.
    if (database->Execute(Writes(access) ? "BEGIN IMMEDIATE" : "BEGIN")) {
      int result = body(*database);
      if (!database->Failed() && database->Execute("COMMIT")) {
        database->NoteCallLanded();
        NoteWriteLanded(state, access);
        return result;
      }
    }
    std::string path = database->Path();
    problem = path + ": " + database->FaultText();
    RollBackIfOpen(*database);
    // A file read as it stands may be one that another program is changing: it is not ours to
    // move aside.
    if (!database->Corrupt() || database->ReadOnly()) {
      return ReportWriteProblem(state, access, std::move(problem));
    }
    database->KeepFilesOnClose();
    state.database.reset();
    if (!MoveDatabaseAside(path)) {
      return ReportWriteProblem(state, access, path + " is damaged and cannot be moved aside");
    }
    if (!Writes(access)) return 0;
  }
  return ReportWriteProblem(state, access, "the settings database is damaged again as soon as it is made");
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
  std::string problem;
  SettingsDatabase* database = Connect(SettingsAccess::kCreate, &problem);
  if (database != nullptr && RefusesWrites(state, SettingsAccess::kCreate, &problem)) database = nullptr;
  if (database != nullptr) {
    database->ClearFaults();
    if (!database->Execute("BEGIN IMMEDIATE")) problem = database->Path() + ": " + database->FaultText();
  }
  state.scopeUnusable = database == nullptr || !problem.empty();
  ReportWriteProblem(state, SettingsAccess::kCreate, std::move(problem));
}

int CommitSettingsScope() {
  AccessState& state = State();
  if (--state.scopeDepth > 0) return !state.scopeUnusable && !state.scopeSpoiled ? 1 : 0;
  if (state.scopeUnusable || !state.database) return 0;
  SettingsDatabase& database = *state.database;
  database.ClearFaults();
  if (state.scopeSpoiled) {
    RollBackIfOpen(database);
    return 0;
  }
  if (!database.Execute("COMMIT")) {
    std::string problem = database.Path() + ": " + database.FaultText();
    RollBackIfOpen(database);
    return ReportWriteProblem(state, SettingsAccess::kCreate, std::move(problem));
  }
  NoteWriteLanded(state, SettingsAccess::kCreate);
  return 1;
}

void DropSettingsScope() {
  AccessState& state = State();
  if (--state.scopeDepth > 0) {
    state.scopeSpoiled = true;
    return;
  }
  if (!state.scopeUnusable && state.database) RollBackIfOpen(*state.database);
}
