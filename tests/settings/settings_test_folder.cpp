/*
 * Gives each test a private configuration folder and collects log messages in a list that
 * TakeWarnings empties. SetUp must redirect the environment before the first settings call, and
 * TearDown closes the store before the folder goes. The remaining functions look at files
 * directly, without going through the store.
 */
#include "settings_test_folder.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "logging/log.h"
#include "settings/settings_access.h"

void SettingsTest::SetUp() {
  configFolder = std::make_unique<TempFolder>();
  configHome_ = configFolder->Path();
  setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
  // The handler holds this, so TearDown has to remove it before the fixture dies. The lock allows
  // messages from other threads.
  SetLogHandler([this](LogArea area, std::string_view message) {
    std::lock_guard lock(warningsMutex_);
    warnings_.push_back((area == LogArea::Settings ? "" : "(not settings) ") + std::string(message));
  });
}

void SettingsTest::TearDown() {
  // The order matters: the connection closes while its file still exists, and the handler stays
  // until both steps are done, so warnings from closing are caught as well.
  CloseSettingsDatabase();
  configFolder.reset();
  SetLogHandler({});
  for (const std::string& warning : TakeWarnings()) ADD_FAILURE() << "unexpected warning: " << warning;
}

std::vector<std::string> SettingsTest::TakeWarnings() {
  std::lock_guard lock(warningsMutex_);
  return std::exchange(warnings_, {});
}

std::string SettingsTest::QueryDirectly(const std::string& sql) const {
  sqlite3* db = nullptr;
  std::string out;
  // Read-only opening never creates a missing file. A failed open or prepare gives an empty
  // string, not a test failure.
  if (sqlite3_open_v2(DatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        if (!out.empty()) out += "\n";
        out += text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
      }
    }
    sqlite3_finalize(statement);
  }
  // SQLite usually hands out a handle even when opening fails, so the close is unconditional; it
  // accepts null and must follow the finalize.
  sqlite3_close(db);
  return out;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  return lstat(path.c_str(), &info) == 0;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A missing file and an empty one both give an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}
