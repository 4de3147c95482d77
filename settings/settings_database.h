// One open settings database: the SQLite connection, its prepared statements and the faults
// seen on it. Owned by the store's process-wide access (settings_access.h); not shared between processes.
#pragma once

#include <sqlite3.h>
#include <map>
#include <memory>
#include <string>

#include "settings/store_file.h"

class SettingsDatabase {
 public:
  // kNotRegular: something other than a regular file stands at the path or at one of its log
  // files' paths (store_file.h); it is neither opened nor moved.
  enum class OpenResult { kOpened, kCorrupt, kNewer, kFailed, kNotRegular };

  // Opens (and with create, first makes) the database at path and brings its schema up to date.
  [[nodiscard]] static std::unique_ptr<SettingsDatabase> Open(const std::string& path, bool create,
                                                              OpenResult* result);
  // Opens the database at path for reading only: no file is written, moved or made. A file
  // whose log holds nothing (closed cleanly, or left by an open that failed on a full disk) is read
  // as immutable, without a lock or shared memory; so is one whose log cannot be shared (a full
  // disk again), as it stood at its last checkpoint. kOpened also for a sound file of a newer
  // version; damage says what is wrong otherwise.
  [[nodiscard]] static std::unique_ptr<SettingsDatabase> OpenReadOnly(const std::string& path,
                                                                      OpenResult* result,
                                                                      std::string* damage);
  ~SettingsDatabase();
  SettingsDatabase(const SettingsDatabase&) = delete;
  SettingsDatabase& operator=(const SettingsDatabase&) = delete;

  sqlite3* Handle() { return handle_; }
  const std::string& Path() const { return path_; }
  bool ReadOnly() const { return readOnly_; }
  // True while the file at the path is still the one this connection opened.
  [[nodiscard]] bool StillAtPath() const;

  // Closing will leave the log file as it is, for a file that is about to be moved aside.
  void KeepFilesOnClose();

  // Prepared once per connection; null when it cannot be prepared (recorded as a failure).
  [[nodiscard]] sqlite3_stmt* Prepared(const char* sql);
  bool Execute(const char* sql);

  // Every SQLite result passes through here, so a call can tell failure and corruption apart.
  void NoteResult(int code);
  // A call has landed: the store is no longer held by another program.
  void NoteCallLanded();
  void ClearFaults() {
    failed_ = corrupt_ = false;
    faultCode_ = SQLITE_OK;
  }
  bool Failed() const { return failed_; }
  bool Corrupt() const { return corrupt_; }
  // SQLite's words for the last fault since ClearFaults.
  const char* FaultText() const { return sqlite3_errstr(faultCode_); }

 private:
  SettingsDatabase(sqlite3* handle, std::string path);

  sqlite3* handle_;
  std::string path_;
  StoreFileIdentity identity_;
  std::map<const char*, sqlite3_stmt*> statements_;
  bool failed_ = false;
  bool corrupt_ = false;
  int faultCode_ = SQLITE_OK;
  bool readOnly_ = false;
  // Another program held the store past the busy timeout: calls wait the short time.
  bool held_ = false;
};

// Renames a damaged database and its journal files aside, next to it, with the time in the name, and
// logs both names; never deletes. False when the database file could not be moved.
[[nodiscard]] bool MoveDatabaseAside(const std::string& path);
