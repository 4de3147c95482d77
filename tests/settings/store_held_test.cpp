// A store that cannot take writes for reasons outside the program, made for real: a file system
// full to the last byte (a tmpfs of the test's own), and another program holding the write lock.
// The listener's place is still read, writes fail, and that is said once.
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settings/registry_store.h"
#include "settings/settings_access.h"
#include "settings/settings_snapshot.h"
#include "settings_test_folder.h"
#include "small_file_system.h"

extern char** environ;

namespace {

constexpr HKEY kUser = HKEY_CURRENT_USER;
constexpr const char* kBook = "Software\\Parlavoz\\2204187651";
constexpr const char* kOlderPlace = "2;9;12;100";
constexpr const char* kPlace = "3;9;12;4500";

std::string Place() {
  char text[64];
  RegGetString(kUser, kBook, "UltimoInstante", "<default>", text, sizeof text);
  return text;
}

// What the last run left beside the store when the disk filled up.
enum class LeftBehind {
  kNothing,          // it closed cleanly
  kLogAndIndex,      // it was killed with the newest place only in the log
  kLogWithoutIndex,  // the same, and the log's index is gone too
};

// Writes the newest place through SQLite alone, as a run killed before it folded its log into
// the file leaves it: the file holds the older place, the log the newer one.
bool LeavePlaceInTheLog(const std::string& database) {
  sqlite3* db = nullptr;
  bool written = sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                 sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) == SQLITE_OK &&
                 sqlite3_exec(db,
                              ("UPDATE key_values SET data = '" + std::string(kPlace) +
                               "' WHERE name = 'UltimoInstante'")
                                  .c_str(),
                              nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return written;
}

using StoreHeldTest = SettingsTest;

TEST_F(StoreHeldTest, TheStoredPlaceIsReadFromAFullDisk) {
  struct Case {
    const char* what;
    LeftBehind left;
    const char* expected;
  };
  const Case cases[] = {
      {"closed cleanly", LeftBehind::kNothing, kPlace},
      {"the newest place only in the log", LeftBehind::kLogAndIndex, kPlace},
      // Only the file can be read: its place is older, but it is the listener's.
      {"the log without its index", LeftBehind::kLogWithoutIndex, kOlderPlace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SmallFileSystem disk;
    if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
    setenv("XDG_CONFIG_HOME", disk.Path().c_str(), 1);
    const std::string database = disk.Path() + "/parlavoz/settings.db";
    ASSERT_EQ(RegPutString(kUser, kBook, "PathLibro", "/libros/uno"), 1);
    ASSERT_EQ(
        RegPutString(kUser, kBook, "UltimoInstante", c.left == LeftBehind::kNothing ? kPlace : kOlderPlace),
        1);
    CloseSettingsDatabase();
    if (c.left != LeftBehind::kNothing) {
      ASSERT_TRUE(LeavePlaceInTheLog(database));
    }
    if (c.left == LeftBehind::kLogWithoutIndex) {
      ASSERT_TRUE(std::filesystem::remove(database + "-shm"));
    }
    ASSERT_TRUE(disk.Fill());

    EXPECT_EQ(Place(), c.expected);
    EXPECT_EQ(RegGetLongString(kUser, kBook, "PathLibro"), "/libros/uno");
    EXPECT_EQ(RegPutString(kUser, kBook, "UltimoInstante", "4;9;12;0"), 0);
    EXPECT_EQ(RegPutDword(kUser, kBook, "UltimoVolumen", 1), 0);
    EXPECT_EQ(Place(), c.expected);
    const SettingsSnapshot inspected = InspectSettingsSnapshot();
    EXPECT_FALSE(inspected.unreadable) << inspected.damage;
    const std::vector<std::string> warnings = TakeWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("settings are not being saved: ")) << warnings[0];
    EXPECT_NE(warnings[0].find(database), std::string::npos) << warnings[0];
    for (const auto& entry : std::filesystem::directory_iterator(disk.Path() + "/parlavoz")) {
      const std::string name = entry.path().filename();
      EXPECT_EQ(name.find("-corrupt-"), std::string::npos) << name;
    }
    CloseSettingsDatabase();
    setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
  }
}

// The other program, started and holding the lock; stopped when this ends.
class ForeignLock {
 public:
  explicit ForeignLock(const std::string& database) {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0) return;
    if (pipe(fromChild) != 0) {
      close(toChild[0]);
      close(toChild[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    std::vector<char*> argv = {const_cast<char*>(PARLAVOZ_FOREIGN_LOCK_HOLDER),
                               const_cast<char*>(database.c_str()), nullptr};
    if (posix_spawn(&pid_, PARLAVOZ_FOREIGN_LOCK_HOLDER, &actions, nullptr, argv.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    release_ = toChild[1];
    char said[8] = {};
    pollfd watch{fromChild[0], POLLIN, 0};
    held_ = pid_ > 0 && poll(&watch, 1, 30000) == 1 && read(fromChild[0], said, 5) == 5 &&
            std::string(said) == "held\n";
    close(fromChild[0]);
  }
  ~ForeignLock() { Release(); }
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;

  bool Held() const { return held_; }
  void Release() {
    if (release_ >= 0) close(release_);
    release_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

TEST_F(StoreHeldTest, AStoreLockedByAnotherProgramIsReadAndItsRefusedWritesAreToldOnce) {
  ASSERT_EQ(RegPutString(kUser, kBook, "UltimoInstante", kPlace), 1);
  CloseSettingsDatabase();
  ForeignLock lock(DatabasePath());
  ASSERT_TRUE(lock.Held());

  EXPECT_EQ(Place(), kPlace);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(RegPutString(kUser, kBook, "UltimoInstante", "4;9;12;0"), 0);
    EXPECT_EQ(Place(), kPlace);
  }
  const std::vector<std::string> warnings = TakeWarnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("locked"), std::string::npos) << warnings[0];

  // Once the other program lets go, the next write lands.
  lock.Release();
  EXPECT_EQ(RegPutString(kUser, kBook, "UltimoInstante", "4;9;12;0"), 1);
  EXPECT_EQ(Place(), "4;9;12;0");
}

}  // namespace
