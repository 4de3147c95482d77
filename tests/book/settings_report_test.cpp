/*
 * Checks the JSON that SettingsReport makes of the settings database, and the flag telling whether
 * the store could be read. The tests fill the store through the registry calls, close it where its
 * files are to be altered from outside, then compare the whole report or its start. Snapshots of
 * the settings folder taken before and after show that reporting leaves the files as they were.
 * The folder and the open database connection are shared between the registry calls and the
 * report, so the order of filling, closing and altering matters.
 */
#include "tools/report/settings_report.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "settings/registry_store.h"
#include "settings/settings_access.h"
#include "settings_test_folder.h"

namespace {

constexpr HKEY kUser = HKEY_CURRENT_USER;

using SettingsReportTest = SettingsTest;

TEST_F(SettingsReportTest, ShowsEveryKeyWithItsValuesInWritingOrder) {
  const char* book = "Software\\Parlavoz\\2204187651";
  ASSERT_EQ(RegPutString(kUser, "Software\\Parlavoz", "UltimoLibro", "2204187651"), 1);
  ASSERT_EQ(RegPutString(kUser, book, "UltimoParrafo", "1;9;12"), 1);
  ASSERT_EQ(RegPutString(kUser, book, "PathLibro", "/media/Libro \"1\"\\a\x01"), 1);
  // A DWORD is reported both ways: -4000 is stored as 4294967296 - 4000 = 4294963296, and "signed"
  // gives -4000 back.
  ASSERT_EQ(RegPutDword(kUser, book, "UltimoVolumen", static_cast<std::uint32_t>(-4000)), 1);
  ASSERT_EQ(RegPutDword(kUser, book, "UltimaVelocidad", 100), 1);
  // The name differs from the first one only in letter case, so it replaces that value; the report
  // keeps the spelling first written, UltimoParrafo.
  ASSERT_EQ(RegPutString(kUser, book, "ultimoparrafo", "5;9;12"), 1);  // rewritten, keeps its place
  // The last argument becomes the key's unnamed value, reported with a null name. It mixes
  // encodings: the lone bytes F1 and 80 come out as ñ and €, while the pair C3 B1, already UTF-8,
  // stays one ñ. The literal is split because the "a" would otherwise be read as another hex digit
  // of \xf1.
  ASSERT_EQ(RegCreateKeyPath(kUser, (std::string(book) + "\\Marcadores").c_str(),
                             "Espa\xf1"
                             "a \x80 \xc3\xb1"),
            1);
  ASSERT_EQ(RegCreateKeyPath(HKEY_LOCAL_MACHINE, "Vacia", nullptr), 1);

  // Each key comes before its subkeys, and the path is pasted in as it is, so the comparison holds
  // only while DatabasePath() has nothing JSON would escape.
  const std::string expected =
      "{\"database\":\"" + DatabasePath() + "\",\"keys\":[" +
      R"({"path":"HKEY_CURRENT_USER","values":[],"subkeys":["Software"]},)"
      R"({"path":"HKEY_CURRENT_USER\\Software","values":[],"subkeys":["Parlavoz"]},)"
      R"({"path":"HKEY_CURRENT_USER\\Software\\Parlavoz","values":[)"
      R"({"name":"UltimoLibro","type":"REG_SZ","data":"2204187651"}],"subkeys":["2204187651"]},)"
      R"({"path":"HKEY_CURRENT_USER\\Software\\Parlavoz\\2204187651","values":[)"
      R"({"name":"UltimoParrafo","type":"REG_SZ","data":"5;9;12"},)"
      R"({"name":"PathLibro","type":"REG_SZ","data":"/media/Libro \"1\"\\a\u0001"},)"
      R"({"name":"UltimoVolumen","type":"REG_DWORD","data":4294963296,"signed":-4000},)"
      R"({"name":"UltimaVelocidad","type":"REG_DWORD","data":100,"signed":100}],"subkeys":["Marcadores"]},)"
      R"({"path":"HKEY_CURRENT_USER\\Software\\Parlavoz\\2204187651\\Marcadores","values":[)"
      R"({"name":null,"type":"REG_SZ","data":"España € ñ"}],"subkeys":[]},)"
      R"({"path":"HKEY_LOCAL_MACHINE","values":[],"subkeys":["Vacia"]},)"
      R"({"path":"HKEY_LOCAL_MACHINE\\Vacia","values":[],"subkeys":[]}]})";
  bool readable = false;
  EXPECT_EQ(SettingsReport(&readable), expected);
  EXPECT_TRUE(readable);
}

TEST_F(SettingsReportTest, AnAbsentStoreIsEmptyAndStaysAbsent) {
  bool readable = false;
  EXPECT_EQ(SettingsReport(&readable), "{\"database\":\"" + DatabasePath() + "\",\"keys\":[]}");
  EXPECT_TRUE(readable);
  // A missing store counts as readable, and reporting on it must not create the folder, nor a
  // database in a folder that exists but is empty.
  EXPECT_FALSE(FileExists(SettingsDir()));
  std::filesystem::create_directories(SettingsDir());
  EXPECT_EQ(SettingsReport(&readable), "{\"database\":\"" + DatabasePath() + "\",\"keys\":[]}");
  EXPECT_TRUE(std::filesystem::is_empty(SettingsDir()));
}

// The files of the settings folder, by name, with their bytes.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Only regular files are read. Opening the FIFO would block and /dev/zero has no end, so those
    // two get the same fixed mark as a folder.
    contents[entry.path().filename()] = entry.is_regular_file() ? ReadFileBytes(entry.path()) : "(folder)";
  }
  return contents;
}

void FillStore() {
  for (int i = 0; i < 40; ++i) {
    const std::string key = "Software\\Parlavoz\\" + std::to_string(1000000 + i);
    ASSERT_EQ(RegPutString(kUser, key.c_str(), "PathLibro", "/libros/uno"), 1);
    ASSERT_EQ(RegPutString(kUser, key.c_str(), "UltimoParrafo", "1;2;3"), 1);
  }
  // Closing here leaves the data in the main file and no connection on it, so a damage step can
  // cut, replace or edit that file by itself.
  CloseSettingsDatabase();
}

void RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  // sqlite3_open creates a file that is absent, which is how the case of another program's
  // database gets its new one after removing the old.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(SettingsReportTest, ADamagedStoreIsReportedAndLeftExactlyAsItWas) {
  struct Case {
    const char* what;
    void (*damage)(const std::string& path);
    const char* damageText;  // the start of what the report says is wrong
  };
  const Case cases[] = {
      {"a folder in the database's place",
       [](const std::string& path) {
         std::filesystem::remove(path);
         std::filesystem::create_directories(path);
       },
       "not a regular file"},
      // Opened, either would block the report for good or lead SQLite to write beside a device.
      {"a FIFO in the database's place",
       [](const std::string& path) {
         std::filesystem::remove(path);
         ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
       },
       "not a regular file"},
      {"a link to /dev/zero in the database's place",
       [](const std::string& path) {
         std::filesystem::remove(path);
         std::filesystem::create_symlink("/dev/zero", path);
       },
       "not a regular file"},
      {"not a database",
       [](const std::string& path) { WriteFileBytes(path, "Esto no es una base de datos.\n"); },
       "file is not a database"},
      {"the last byte cut off",
       [](const std::string& path) {
         // One byte less leaves the last page incomplete, while the header at the start of the
         // file stays intact.
         std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
       },
       "row 1 missing from index"},
      {"rows missing from an index",
       [](const std::string& path) {
         // Swaps the root pages of the two indexes: each gets the sum of both minus its own, so
         // roots 4 and 6 become 10 - 4 = 6 and 10 - 6 = 4. SQLite refuses to update its schema
         // table without writable_schema. The file still opens, but each index now holds the
         // other's entries.
         RunSql(path,
                "PRAGMA writable_schema = ON;"
                "UPDATE sqlite_master SET rootpage = (SELECT sum(rootpage) FROM sqlite_master"
                "  WHERE name IN ('keys_by_parent_name', 'key_values_by_key_name')) - rootpage"
                "  WHERE name IN ('keys_by_parent_name', 'key_values_by_key_name');");
       },
       "row 1 missing from index"},
      {"another program's database",
       [](const std::string& path) {
         std::filesystem::remove(path);
         RunSql(path, "CREATE TABLE otra(x); INSERT INTO otra VALUES (1);");
       },
       "not a settings file of this program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from a newly filled store, so one kind of damage cannot carry over into
    // the next.
    std::filesystem::remove_all(SettingsDir());
    FillStore();
    c.damage(DatabasePath());
    const std::map<std::string, std::string> before = FolderContents(SettingsDir());

    // Starts as true so that a report which forgets to clear the flag fails the case.
    bool readable = true;
    const std::string report = SettingsReport(&readable);
    EXPECT_FALSE(readable);
    const std::string start = "{\"database\":\"" + DatabasePath() +
                              "\",\"error\":\"the settings database cannot be read\",\"damage\":\"" +
                              c.damageText;
    // Only the start and end are compared, as more damage text may follow the part given in the
    // table.
    EXPECT_TRUE(report.starts_with(start)) << report;
    EXPECT_TRUE(report.ends_with("\",\"keys\":[]}")) << report;
    // Comparing the whole folder also catches a journal or log file left beside the database.
    EXPECT_EQ(FolderContents(SettingsDir()), before);
  }
}

TEST_F(SettingsReportTest, ReadsAStoreInUseOrOfANewerVersionWithoutTouchingIt) {
  ASSERT_EQ(RegPutString(kUser, "Software\\Parlavoz", "UltimoLibro", "1"), 1);
  // The connection stays open: the value is in the store's log, not yet in its main file.
  const std::map<std::string, std::string> inUse = FolderContents(SettingsDir());
  ASSERT_TRUE(inUse.contains("settings.db-wal"));
  const std::string expected = "{\"database\":\"" + DatabasePath() + "\",\"keys\":[" +
                               R"({"path":"HKEY_CURRENT_USER","values":[],"subkeys":["Software"]},)"
                               R"({"path":"HKEY_CURRENT_USER\\Software","values":[],"subkeys":["Parlavoz"]},)"
                               R"({"path":"HKEY_CURRENT_USER\\Software\\Parlavoz","values":[)"
                               R"({"name":"UltimoLibro","type":"REG_SZ","data":"1"}],"subkeys":[]}]})";
  bool readable = false;
  EXPECT_EQ(SettingsReport(&readable), expected);
  EXPECT_TRUE(readable);
  // While the store is in use only the main file is compared; the files SQLite keeps beside it for
  // the log are left out.
  EXPECT_EQ(FolderContents(SettingsDir()).at("settings.db"), inUse.at("settings.db"));

  CloseSettingsDatabase();
  // The connection has to be closed first, so that the value moves from the log into the main file
  // before the version is changed. The same report is then expected, whatever the version number
  // says.
  RunSql(DatabasePath(), "PRAGMA user_version = 99");
  const std::map<std::string, std::string> newer = FolderContents(SettingsDir());
  EXPECT_EQ(SettingsReport(&readable), expected);
  EXPECT_TRUE(readable);
  EXPECT_EQ(FolderContents(SettingsDir()), newer);
}

}  // namespace
