/*
 * Drives the settings store through the registry-style calls, then inspects the database file from
 * outside with plain SQLite, byte comparison and folder listings. The cases cover a fresh store, a
 * file stamped with a newer version, a damaged newer file, another program's database and the
 * folder chosen from the environment. The store keeps one connection open between calls, so the
 * tests close it with CloseSettingsDatabase before changing or comparing the file. The next
 * settings call then opens the file again and has to judge what it finds.
 */
#include "settings/settings_schema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "settings/registry_store.h"
#include "settings/settings_access.h"
#include "settings/settings_location.h"
#include "settings_test_folder.h"

namespace {

constexpr HKEY kUser = HKEY_CURRENT_USER;

// Changes the file behind the store's back. sqlite3_open creates a missing file but not a missing
// folder, so the folder must exist first. The ASSERT leaves only this helper, and the calling test
// runs on.
void RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  // When this is the last connection, closing it folds a write-ahead log back into the main file,
  // so bytes read afterwards include the change.
  sqlite3_close(db);
}

using SettingsSchemaTest = SettingsTest;

TEST_F(SettingsSchemaTest, ANewStoreCarriesItsVersionAndLogsAhead) {
  ASSERT_EQ(RegPutString(kUser, "Software\\Parlavoz", "UltimoLibro", "1"), 1);
  CloseSettingsDatabase();
  // All three settings are kept in the file itself, so a separate connection sees what the store
  // left there and not merely the state of its own session.
  EXPECT_EQ(QueryDirectly("PRAGMA user_version"), std::to_string(kSettingsSchemaVersion));
  EXPECT_EQ(QueryDirectly("PRAGMA application_id"), std::to_string(kSettingsApplicationId));
  EXPECT_EQ(QueryDirectly("PRAGMA journal_mode"), "wal");
}

TEST_F(SettingsSchemaTest, AFileOfANewerVersionIsReadButLeftAlone) {
  ASSERT_EQ(RegPutString(kUser, "Software\\Parlavoz", "UltimoLibro", "1"), 1);
  CloseSettingsDatabase();
  RunSql(DatabasePath(), ("PRAGMA user_version = " + std::to_string(kSettingsSchemaVersion + 1)).c_str());
  // Taken after the version was raised, so a later difference can only come from the store.
  const std::string before = ReadFileBytes(DatabasePath());

  char buffer[16];
  EXPECT_EQ(RegGetString(kUser, "Software\\Parlavoz", "UltimoLibro", "def", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "1");
  // Reading still works on such a file, but both kinds of write report 0, and the next read must
  // still give the old value.
  EXPECT_EQ(RegPutString(kUser, "Software\\Parlavoz", "UltimoLibro", "2"), 0);
  EXPECT_EQ(RegPutDword(kUser, "Software\\Parlavoz", "UltimoVolumen", 2), 0);
  EXPECT_EQ(RegGetString(kUser, "Software\\Parlavoz", "UltimoLibro", "def", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "1");
  // Two writes were refused, yet one warning is expected: the message is not repeated per write.
  EXPECT_EQ(TakeWarnings(), (std::vector<std::string>{"settings are not being saved: " + DatabasePath() +
                                                      " was written by a newer version of the program"}));
  CloseSettingsDatabase();
  // Compared once the connection is closed, so anything written while closing would show up too.
  EXPECT_EQ(ReadFileBytes(DatabasePath()), before);
  for (const auto& entry : std::filesystem::directory_iterator(SettingsDir())) {
    EXPECT_EQ(entry.path().filename().string().find("-corrupt-"), std::string::npos) << entry.path();
  }
}

// A newer version may read it differently: damaged to us, it is still neither used nor moved.
TEST_F(SettingsSchemaTest, ADamagedFileOfANewerVersionIsNotMovedAside) {
  for (int i = 0; i < 40; ++i) {
    const std::string key = "Software\\Parlavoz\\" + std::to_string(1000000 + i);
    ASSERT_EQ(RegPutString(kUser, key.c_str(), "PathLibro", "/libros/uno"), 1);
  }
  CloseSettingsDatabase();
  RunSql(DatabasePath(), ("PRAGMA user_version = " + std::to_string(kSettingsSchemaVersion + 1)).c_str());
  // Losing one byte leaves the last page incomplete, while the version stamp at the start of the
  // file stays readable.
  std::filesystem::resize_file(DatabasePath(), std::filesystem::file_size(DatabasePath()) - 1);
  // Guards the test itself: if SQLite still found the file sound, the checks below would say
  // nothing about damage. An empty answer from a failed query also counts as damaged here.
  ASSERT_NE(QueryDirectly("PRAGMA integrity_check(1)"), "ok");
  const std::string before = ReadFileBytes(DatabasePath());

  char buffer[16];
  // Unlike the undamaged newer file, this one yields no stored value: the call returns 0 and the
  // buffer receives the default.
  EXPECT_EQ(RegGetString(kUser, "Software\\Parlavoz\\1000000", "PathLibro", "def", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "def");
  EXPECT_EQ(RegPutString(kUser, "Software\\Parlavoz", "UltimoLibro", "2"), 0);
  EXPECT_EQ(TakeWarnings(), (std::vector<std::string>{"settings are not being saved: " + DatabasePath() +
                                                      " was written by a newer version of the program"}));
  CloseSettingsDatabase();
  EXPECT_EQ(ReadFileBytes(DatabasePath()), before);
  for (const auto& entry : std::filesystem::directory_iterator(SettingsDir())) {
    EXPECT_EQ(entry.path().filename().string().find("-corrupt-"), std::string::npos) << entry.path();
  }
}

TEST_F(SettingsSchemaTest, ADatabaseOfAnotherProgramIsMovedAsideNotUsed) {
  std::filesystem::create_directories(SettingsDir());
  RunSql(DatabasePath(), "CREATE TABLE otra(x); INSERT INTO otra VALUES (1);");
  // The write succeeds because the foreign file is moved away first and a new store takes its
  // place.
  EXPECT_EQ(RegPutDword(kUser, "Software\\Parlavoz\\1", "UltimoVolumen", 0), 1);
  int kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SettingsDir())) {
    std::string name = entry.path().filename();
    // Requiring the .db ending counts the database alone and not a side file such as one ending in
    // -wal.
    if (name.find("-corrupt-") != std::string::npos && name.ends_with(".db")) {
      ++kept;
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(entry.path().c_str(), &db), SQLITE_OK);
      // Preparing this SELECT fails if the table is missing, so success shows that the moved file
      // is the other program's database. The row's value is not compared.
      EXPECT_EQ(sqlite3_exec(db, "SELECT x FROM otra", nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
  }
  EXPECT_EQ(kept, 1);
  // Taking the warning also keeps TearDown from reporting it as unexpected. Only the start of the
  // text is compared, as the name moved to is not fixed here.
  std::vector<std::string> warnings = TakeWarnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(
      warnings[0].starts_with("settings file " + DatabasePath() + " is damaged or not ours; moved aside to "))
      << warnings[0];
}

TEST_F(SettingsSchemaTest, TheFolderFollowsTheXdgRules) {
  const std::string home = configHome_ + "/home";
  // HOME points inside the test's temporary folder, so the fallback path and the write at the end
  // stay out of the real home.
  setenv("HOME", home.c_str(), 1);
  struct Case {
    const char* xdg;  // null: unset
    std::string expected;
  };
  // Unset, empty and relative values fall back to .config under HOME. An absolute value is used,
  // and its trailing slash must not be doubled: "/etc/xdg-like/" gives "/etc/xdg-like/parlavoz".
  const Case cases[] = {
      {nullptr, home + "/.config/parlavoz"},
      {"", home + "/.config/parlavoz"},
      {"relative/config", home + "/.config/parlavoz"},
      {"/etc/xdg-like/", "/etc/xdg-like/parlavoz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg == nullptr ? "unset" : c.xdg);
    if (c.xdg == nullptr)
      unsetenv("XDG_CONFIG_HOME");
    else
      setenv("XDG_CONFIG_HOME", c.xdg, 1);
    EXPECT_EQ(SettingsFolder(), c.expected);
    EXPECT_EQ(SettingsDatabasePath(), c.expected + "/settings.db");
  }
  // Created with its parents on the first write.
  unsetenv("XDG_CONFIG_HOME");
  ASSERT_EQ(RegPutString(kUser, "Software\\Parlavoz", "UltimoLibro", "1"), 1);
  EXPECT_TRUE(FileExists(home + "/.config/parlavoz/settings.db"));
}

}  // namespace
