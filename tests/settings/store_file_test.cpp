// The store is only ever a regular file of the program's own: a FIFO, a device or a link standing
// at its path or at a log file's path is neither opened, followed, written nor moved aside. The
// program goes on with defaults and says once that settings are not saved.
#include "settings/store_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "settings/registry_store.h"
#include "settings/settings_access.h"
#include "settings/settings_snapshot.h"
#include "settings_test_folder.h"

namespace {

constexpr HKEY kUser = HKEY_CURRENT_USER;
constexpr const char* kBook = "Software\\Parlavoz\\1";

// Every kind of call a start-up and a reading make.
void UseTheStore() {
  char text[64];
  std::uint32_t number = 0;
  // The results are dropped because this runs in a forked child, where only coming back counts;
  // the test repeats these calls in the parent to check what they return.
  static_cast<void>(RegGetString(kUser, kBook, "UltimoParrafo", "", text, sizeof text));
  static_cast<void>(RegGetDword(kUser, kBook, "UltimoVolumen", &number, 0));
  static_cast<void>(RegPutString(kUser, kBook, "UltimoParrafo", "1;9;12"));
  static_cast<void>(RegPutLongString(kUser, kBook, "PathLibro", "/libros/uno"));
  static_cast<void>(ReadSettingsSnapshot());
  static_cast<void>(InspectSettingsSnapshot());
}

// A hang guard, not a measure: a store call blocked in open() would otherwise stop the whole suite.
bool ReturnsInAChild(const std::function<void()>& body) {
  // Closed before fork() because an SQLite connection must not be carried into a child process.
  CloseSettingsDatabase();
  const pid_t child = fork();
  if (child == 0) {
    body();
    // _exit() skips the exit handlers and buffered output copied from the test program; the 0 says
    // only that body returned.
    _exit(0);
  }
  if (child < 0) return false;
  // 600 looks 100 ms apart give the child about 60 seconds. WNOHANG makes waitpid() return 0 while
  // it still runs, and a child ended by a signal counts as not having returned.
  for (int tenths = 0; tenths < 600; ++tenths) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return false;
}

std::string LinkTarget(const std::string& path) {
  // With an error code, read_symlink() gives an empty path for a FIFO, a regular file or a missing
  // name instead of throwing, so one comparison before and after serves all the cases.
  std::error_code error;
  return std::filesystem::read_symlink(path, error).string();
}

using StoreFileTest = SettingsTest;

TEST_F(StoreFileTest, WhatIsNotARegularFileIsNeitherOpenedNorFollowedNorMoved) {
  const std::string elsewhere = configHome_ + "/elsewhere/settings.db";
  struct Case {
    const char* what;
    std::function<void(const std::string& db)> make;
  };
  const Case cases[] = {
      {"a FIFO", [](const std::string& db) { ASSERT_EQ(mkfifo(db.c_str(), 0600), 0); }},
      {"a link to /dev/null", [](const std::string& db) { ASSERT_EQ(symlink("/dev/null", db.c_str()), 0); }},
      {"a link to /dev/zero", [](const std::string& db) { ASSERT_EQ(symlink("/dev/zero", db.c_str()), 0); }},
      {"a link to nowhere", [](const std::string& db) { ASSERT_EQ(symlink("missing.db", db.c_str()), 0); }},
      {"a link to a sound store elsewhere",
       [&](const std::string& db) { ASSERT_EQ(symlink(elsewhere.c_str(), db.c_str()), 0); }},
      {"a sound store whose log is a link to /dev/null",
       [](const std::string& db) {
         ASSERT_EQ(RegPutString(kUser, kBook, "UltimoParrafo", "5;9;12"), 1);
         // Closed first, so that the next call has to open the store anew and meets the planted
         // link.
         CloseSettingsDatabase();
         ASSERT_EQ(symlink("/dev/null", (db + "-wal").c_str()), 0);
       }},
      {"a sound store whose journal is a FIFO",
       [](const std::string& db) {
         ASSERT_EQ(RegPutString(kUser, kBook, "UltimoParrafo", "5;9;12"), 1);
         CloseSettingsDatabase();
         ASSERT_EQ(mkfifo((db + "-journal").c_str(), 0600), 0);
       }},
  };
  // Looked up first so that files another run left in /dev are not blamed on this one; if there
  // are any, the check at the end is skipped.
  const bool devicesHadLogs = FileExists("/dev/null-journal") || FileExists("/dev/null-wal") ||
                              FileExists("/dev/zero-journal") || FileExists("/dev/zero-wal");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloseSettingsDatabase();
    // remove_all() deletes a link left by the previous case, not what it names.
    std::filesystem::remove_all(configHome_);
    std::filesystem::create_directories(SettingsDir());
    // A sound store, with the place that must not be read through a link.
    setenv("XDG_CONFIG_HOME", (configHome_ + "/other").c_str(), 1);
    // 7;9;12 marks the store elsewhere: a read that followed the link would give it in place of
    // "def" below.
    ASSERT_EQ(RegPutString(kUser, kBook, "UltimoParrafo", "7;9;12"), 1);
    CloseSettingsDatabase();
    std::filesystem::create_directories(configHome_ + "/elsewhere");
    std::filesystem::rename(configHome_ + "/other/parlavoz/settings.db", elsewhere);
    const std::string elsewhereBytes = ReadFileBytes(elsewhere);
    // Set back before make(), since two of the cases write through the store and must land at
    // DatabasePath().
    setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
    c.make(DatabasePath());
    const std::string target = LinkTarget(DatabasePath());
    struct stat before {};
    // lstat() looks at the link itself where stat() would follow it. st_mode holds the file type
    // too, so a FIFO or link replaced by a regular file would show below.
    lstat(DatabasePath().c_str(), &before);

    // Tried in a child first, since the parent makes the same calls next and would block for good
    // if one hung. What the child logs stays in its own memory and does not count in the warnings
    // below.
    ASSERT_TRUE(ReturnsInAChild(UseTheStore)) << "a store call never returned";

    char text[64];
    EXPECT_EQ(RegGetString(kUser, kBook, "UltimoParrafo", "def", text, sizeof text), 0);
    EXPECT_STREQ(text, "def");
    // Starts at 1 so that the 0 expected below must have been written by the call.
    std::uint32_t volume = 1;
    EXPECT_EQ(RegGetDword(kUser, kBook, "UltimoVolumen", &volume, 0), 0);
    EXPECT_EQ(volume, 0u);
    EXPECT_EQ(RegPutString(kUser, kBook, "UltimoParrafo", "1;9;12"), 0);
    EXPECT_FALSE(RegPutLongString(kUser, kBook, "PathLibro", "/libros/uno"));
    EXPECT_EQ(RegPutDword(kUser, kBook, "UltimoVolumen", 1), 0);
    EXPECT_EQ(RegGetLongString(kUser, kBook, "PathLibro"), std::nullopt);
    EXPECT_TRUE(ReadSettingsSnapshot().unreadable);
    const SettingsSnapshot inspected = InspectSettingsSnapshot();
    EXPECT_TRUE(inspected.unreadable);
    EXPECT_EQ(inspected.damage, "not a regular file");
    EXPECT_TRUE(inspected.keys.empty());

    // Left as it was found, with nothing made beside it or beside what a link names.
    struct stat after {};
    ASSERT_EQ(lstat(DatabasePath().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(LinkTarget(DatabasePath()), target);
    EXPECT_EQ(ReadFileBytes(elsewhere), elsewhereBytes);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      EXPECT_FALSE(FileExists(elsewhere + suffix)) << suffix;
    }
    for (const auto& entry : std::filesystem::directory_iterator(SettingsDir())) {
      const std::string name = entry.path().filename();
      EXPECT_EQ(name.find("-corrupt-"), std::string::npos) << name;
    }
    if (!devicesHadLogs) {
      EXPECT_FALSE(FileExists("/dev/null-journal") || FileExists("/dev/null-wal") ||
                   FileExists("/dev/zero-journal") || FileExists("/dev/zero-wal"));
    }
    // Said once for all of these writes.
    const std::vector<std::string> warnings = TakeWarnings();
    // TakeWarnings() empties the list, so each case must bring its own warning for its three
    // refused writes; staying silent after the first case would fail here.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(DatabasePath() + " is not a regular file"), std::string::npos) << warnings[0];
  }
}

TEST_F(StoreFileTest, TheCheckTellsAbsentRegularAndOtherApart) {
  TempFolder folder;
  const std::string db = folder.Path() + "/settings.db";
  EXPECT_EQ(CheckStoreFile(db), StoreFileKind::kAbsent);
  EXPECT_EQ(CheckStoreFile(folder.Path() + "/missing/settings.db"), StoreFileKind::kAbsent);
  ASSERT_EQ(symlink("/dev/null", (db + "-shm").c_str()), 0);
  EXPECT_EQ(CheckStoreFile(db), StoreFileKind::kNotRegular) << "a link beside an absent store";
  std::filesystem::remove(db + "-shm");

  // One byte is no database, yet the answer is kRegular: the check goes by file type, not content.
  WriteFileBytes(db, "x");
  StoreFileIdentity identity;
  ASSERT_EQ(CheckStoreFile(db, &identity), StoreFileKind::kRegular);
  struct stat info {};
  ASSERT_EQ(stat(db.c_str(), &info), 0);
  EXPECT_EQ(identity.inode, info.st_ino);
  EXPECT_EQ(identity.device, info.st_dev);
  // A folder above the file may be a link: many keep ~/.config elsewhere.
  const std::string linkedFolder = folder.Path() + "/linked";
  ASSERT_EQ(symlink(folder.Path().c_str(), linkedFolder.c_str()), 0);
  // The link points back at its own parent, so this path reaches the same one-byte file.
  EXPECT_EQ(CheckStoreFile(linkedFolder + "/settings.db"), StoreFileKind::kRegular);
}

}  // namespace
