// Faults made for real: killed writers, two writers at once, damaged files, a folder that cannot be made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "immutable_files.h"
#include "settings/registry_store.h"
#include "settings/settings_access.h"
#include "settings/settings_snapshot.h"
#include "settings/settings_transaction.h"
#include "settings_test_folder.h"

// Handed to posix_spawn so the writer inherits this process's environment, including the
// configuration folder that decides where the store lies.
extern char** environ;

namespace {

constexpr HKEY kUser = HKEY_CURRENT_USER;
constexpr const char* kTestKey = "Software\\Parlavoz\\Prueba";  // the writer's key
constexpr int kBatchSize = 5;                                   // as the writer's batches

// A running writer process. The pid stays -1 when it could not be started. The output is the
// reading end of its standard output, which the test must close, and the pid must be waited for.
struct Writer {
  pid_t pid = -1;
  int output = -1;
};

// Starts the writer program with its standard output going into a pipe. The prefix begins the
// value or key names it writes, so several writers can share one key. The kill test passes a count
// of 0 and relies on the writer still running when the signal arrives.
Writer StartWriter(const std::string& mode, const std::string& prefix, int count) {
  int pipe_fds[2];
  Writer writer;
  if (pipe(pipe_fds) != 0) return writer;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in this order: standard output becomes the pipe's writing end,
  // then the child's copy of the reading end is closed.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  // Kept in a variable because argv only points at the text, which must stay alive until the spawn
  // has returned.
  std::string countText = std::to_string(count);
  std::vector<char*> argv = {const_cast<char*>(PARLAVOZ_SETTINGS_WRITER), const_cast<char*>(mode.c_str()),
                             const_cast<char*>(prefix.c_str()), countText.data(), nullptr};
  if (posix_spawn(&writer.pid, PARLAVOZ_SETTINGS_WRITER, &actions, nullptr, argv.data(), environ) != 0) {
    // After a failed spawn the pid's content is unspecified, so the value that callers test for is
    // put back.
    writer.pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its writing end. Otherwise the pipe would never reach its end and
  // ReadReports would wait forever after the writer had exited.
  close(pipe_fds[1]);
  writer.output = pipe_fds[0];
  return writer;
}

// Reads until the writer's end closes; the numbers of the complete lines are the reported writes.
std::vector<unsigned long> ReadReports(int fd, std::string& pending) {
  char chunk[4096];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) > 0) pending.append(chunk, static_cast<std::size_t>(n));
  std::vector<unsigned long> reports;
  // Cuts off an unfinished last line, which a killed writer can leave: "7\n8\n9" gives 7 and 8,
  // since the 9 might be the start of a longer number. Without any newline, npos + 1 wraps to 0
  // and nothing is parsed.
  std::istringstream lines(pending.substr(0, pending.rfind('\n') + 1));
  for (std::string line; std::getline(lines, line);) reports.push_back(std::stoul(line));
  return reports;
}

// Waits until the writer has reported at least one write (it is then in its loop of writes).
bool AwaitFirstReport(int fd, std::string& pending) {
  char chunk[256];
  // Whatever is read stays in the pending text, so handing the same string to ReadReports later
  // loses no report.
  while (pending.find('\n') == std::string::npos) {
    pollfd watch{fd, POLLIN, 0};
    // The ten seconds apply to each wait, not to the whole loop. A timeout or an error gives up,
    // so a stuck writer fails the test instead of hanging it.
    if (poll(&watch, 1, 10000) <= 0) return false;
    ssize_t n = read(fd, chunk, sizeof chunk);
    // The pipe's end before the first newline means that the writer stopped without reporting
    // anything.
    if (n <= 0) return false;
    pending.append(chunk, static_cast<std::size_t>(n));
  }
  return true;
}

// Reaps the child and folds both ways of ending into one number, as shells do: the exit code
// itself, or 128 plus the signal, so SIGKILL gives 137. A failed wait gives -1.
int WaitExitCode(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Get(const std::string& name) {
  char buffer[64];
  RegGetString(kUser, kTestKey, name.c_str(), "absent", buffer, sizeof buffer);
  return buffer;
}

// Judges by the call's result and not by the number, because a stored 0 would look the same as the
// default.
bool DwordPresent(const std::string& name) {
  std::uint32_t number;
  return RegGetDword(kUser, kTestKey, name.c_str(), &number, 0) == 1;
}

// Finds the damaged databases that were set aside, anywhere below the folder. The ending ".db"
// leaves out a log moved along with its database, so one incident counts once. The folder must
// exist, as the iterator throws otherwise.
std::vector<std::string> AsideFiles(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string name = entry.path().filename();
    if (name.find("-corrupt-") != std::string::npos && name.ends_with(".db")) found.push_back(entry.path());
  }
  return found;
}

using SettingsFaultTest = SettingsTest;

TEST_F(SettingsFaultTest, EveryReportedWriteSurvivesSigkill) {
  std::random_device seedSource;
  const unsigned seed = seedSource();
  // Puts the seed into the failure message, so the delays of a failed run can be drawn again.
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Up to 15 milliseconds after the first report, so the kills fall at varying points of the
  // writer's loop.
  std::uniform_int_distribution<int> delayMicroseconds(0, 15000);

  const char* const modes[] = {"values", "batches", "trees"};
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The modes take turns by round: 0 is values, 1 batches, 2 trees, 3 values again.
    const std::string mode = modes[round % 3];
    // The store is kept from round to round, so each round needs names of its own; otherwise an
    // earlier round's values could pass for this one's.
    const std::string prefix = "r" + std::to_string(round) + "_";
    Writer writer = StartWriter(mode, prefix, 0);
    ASSERT_GT(writer.pid, 0);
    std::string pending;
    ASSERT_TRUE(AwaitFirstReport(writer.output, pending));
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    kill(writer.pid, SIGKILL);
    // The exact code proves that the signal ended the writer, not a failure or an exit of its own.
    ASSERT_EQ(WaitExitCode(writer.pid), 128 + SIGKILL);
    // Reports already in the pipe outlive the writer, so they are collected after its death. Each
    // one is a promise that its write had landed.
    std::vector<unsigned long> reports = ReadReports(writer.output, pending);
    close(writer.output);
    ASSERT_FALSE(reports.empty());

    const unsigned long last = reports.back();
    if (mode == "values") {
      for (unsigned long i : reports) {
        EXPECT_EQ(Get(prefix + std::to_string(i)), std::to_string(i) + ";9;12") << "value " << i;
      }
      std::string latest = Get("UltimoParrafo");
      // The kill may fall after a write has landed but before its report is out. With 41 as the
      // last report, both "41;9;12" and "42;9;12" are therefore right.
      EXPECT_TRUE(latest == std::to_string(last) + ";9;12" || latest == std::to_string(last + 1) + ";9;12")
          << latest;
    } else if (mode == "batches") {
      // Reported batches are whole; the one cut short is whole or absent.
      for (unsigned long i = 0; i <= last + 1; ++i) {
        // Counts the batch's five values by name, such as r1_12_0 to r1_12_4 for batch 12 of round
        // 1. A count from 1 to 4 would be a batch applied in part.
        int present = 0;
        for (int j = 0; j < kBatchSize; ++j) {
          present += DwordPresent(prefix + std::to_string(i) + "_" + std::to_string(j)) ? 1 : 0;
        }
        if (i <= last)
          EXPECT_EQ(present, kBatchSize) << "batch " << i;
        else
          EXPECT_TRUE(present == 0 || present == kBatchSize) << "batch " << i << " has " << present;
      }
    } else {
      // Reported trees are gone; the one cut short is there whole, or gone whole.
      for (unsigned long i = 0; i <= last + 1; ++i) {
        std::string tree = std::string(kTestKey) + "\\" + prefix + std::to_string(i);
        // An absent key counts 0 values, so the sum needs no check for existence. It runs over
        // nine keys: the tree, four branches, and one "Hoja" below each branch. A whole tree adds
        // up to 9.
        std::uint32_t present = RegCountValues(kUser, tree.c_str());
        for (int branch = 0; branch < 4; ++branch) {
          std::string branchKey = tree + "\\Rama" + std::to_string(branch);
          present += RegCountValues(kUser, branchKey.c_str()) +
                     RegCountValues(kUser, (branchKey + "\\Hoja").c_str());
        }
        if (i <= last)
          EXPECT_EQ(present, 0u) << "tree " << i;
        else
          EXPECT_TRUE(present == 0 || present == 9) << "tree " << i << " has " << present;
      }
    }
  }
  // Ends this process's connection first, so the check looks at the file as it was left after all
  // the kills.
  CloseSettingsDatabase();
  EXPECT_EQ(QueryDirectly("PRAGMA integrity_check"), "ok");
}

TEST_F(SettingsFaultTest, TwoWritersAtOnceBothSucceedAndLoseNothing) {
  constexpr int kCount = 150;
  Writer first = StartWriter("values", "a", kCount);
  Writer second = StartWriter("values", "b", kCount);
  ASSERT_GT(first.pid, 0);
  ASSERT_GT(second.pid, 0);
  std::string pendingFirst, pendingSecond;
  // The second writer keeps running while the first is read to its end. Its 150 short lines come
  // to about 500 bytes, which the pipe holds, so it does not stall meanwhile.
  std::vector<unsigned long> firstReports = ReadReports(first.output, pendingFirst);
  std::vector<unsigned long> secondReports = ReadReports(second.output, pendingSecond);
  close(first.output);
  close(second.output);
  EXPECT_EQ(WaitExitCode(first.pid), 0);
  EXPECT_EQ(WaitExitCode(second.pid), 0);
  EXPECT_EQ(firstReports.size(), static_cast<std::size_t>(kCount));
  EXPECT_EQ(secondReports.size(), static_cast<std::size_t>(kCount));

  // Each writer leaves 150 values of its own, and both rewrite the same "UltimoParrafo", which
  // gives 301.
  EXPECT_EQ(RegCountValues(kUser, kTestKey), 2u * kCount + 1);
  // Finding the store busy must not be mistaken for finding it damaged.
  EXPECT_TRUE(AsideFiles(SettingsDir()).empty());
  for (int i = 0; i < kCount; ++i) {
    std::string expected = std::to_string(i) + ";9;12";
    EXPECT_EQ(Get("a" + std::to_string(i)), expected);
    EXPECT_EQ(Get("b" + std::to_string(i)), expected);
  }
  CloseSettingsDatabase();
  EXPECT_EQ(QueryDirectly("PRAGMA integrity_check"), "ok");
}

TEST_F(SettingsFaultTest, TwoProcessesMakingTheStoreAtOnceBothUseIt) {
  // The first moments of a new file are the narrow window: repeat them on fresh folders.
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The connection was closed at the end of the previous round, so the folder is not removed
    // from under an open database.
    std::filesystem::remove_all(SettingsDir());
    Writer first = StartWriter("values", "a", 2);
    Writer second = StartWriter("values", "b", 2);
    ASSERT_GT(first.pid, 0);
    ASSERT_GT(second.pid, 0);
    std::string pendingFirst, pendingSecond;
    // The numbers are not needed here. Reading to the pipe's end waits until the writer has
    // finished.
    ReadReports(first.output, pendingFirst);
    ReadReports(second.output, pendingSecond);
    close(first.output);
    close(second.output);
    EXPECT_EQ(WaitExitCode(first.pid), 0);
    EXPECT_EQ(WaitExitCode(second.pid), 0);
    // Two values from each writer and the shared "UltimoParrafo" make 5. Fewer would mean one
    // process had written into a file that the other replaced.
    EXPECT_EQ(RegCountValues(kUser, kTestKey), 5u);
    EXPECT_TRUE(AsideFiles(SettingsDir()).empty()) << "a sound file was taken for a damaged one";
    CloseSettingsDatabase();
  }
}

// A database with enough keys to span many pages, closed so that all of it is in the main file.
std::string WellFilledDatabase(const std::string& path) {
  // 200 texts of 200 characters are at least 40000 bytes, which exceeds the 32768 that the damage
  // test asks for.
  for (int i = 0; i < 200; ++i) {
    std::string key = "Software\\Parlavoz\\" + std::to_string(1000000 + i);
    RegPutString(kUser, key.c_str(), "PathLibro", std::string(200, 'p').c_str());
  }
  CloseSettingsDatabase();
  return ReadFileBytes(path);
}

TEST_F(SettingsFaultTest, ADamagedFileIsMovedAsideAndANewStoreStarts) {
  struct Case {
    const char* what;
    // Takes the sound file's bytes and returns the damaged ones. The lambdas below capture
    // nothing, so they convert to this plain function pointer.
    std::string (*damage)(std::string sound);
  };
  const Case cases[] = {
      {"not a database", [](std::string) { return std::string("Esto no es una base de datos.\n"); }},
      {"garbage after a valid header",
       [](std::string sound) {
         // The first 100 bytes are the SQLite header and stay valid, so the file still passes for
         // a database when it is opened. Only every seventh byte after them is changed.
         for (std::size_t i = 100; i < sound.size(); i += 7) sound[i] = static_cast<char>(i * 31);
         return sound;
       }},
      {"pages overwritten in the middle",
       [](std::string sound) {
         // In pages of 4096 bytes these are the third to the sixth. The start of the file stays
         // intact, so the damage lies deeper than the header.
         for (std::size_t i = 4096 * 2; i < 4096 * 6 && i < sound.size(); ++i) sound[i] = '\x5a';
         return sound;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(SettingsDir());
    const std::string sound = WellFilledDatabase(DatabasePath());
    // Makes sure that the overwritten range, which ends at byte 24576, lies well inside the file.
    ASSERT_GT(sound.size(), 4096u * 8);
    const std::string damaged = c.damage(sound);
    WriteFileBytes(DatabasePath(), damaged);

    // A read delivers the default and keeps the damaged file aside; it makes no new file.
    char buffer[32];
    EXPECT_EQ(RegGetString(kUser, "Software\\Parlavoz\\1000000", "PathLibro", "def", buffer, sizeof buffer),
              0);
    EXPECT_STREQ(buffer, "def");
    std::vector<std::string> aside = AsideFiles(SettingsDir());
    ASSERT_EQ(aside.size(), 1u);
    // The file set aside must be the damaged one byte for byte, so that whatever can be recovered
    // from it is still there.
    EXPECT_EQ(ReadFileBytes(aside[0]), damaged);
    EXPECT_FALSE(FileExists(DatabasePath()));
    // Comparing the whole list shows that there was exactly one warning and that it names the
    // place the file really went to.
    EXPECT_EQ(TakeWarnings(),
              (std::vector<std::string>{"settings file " + DatabasePath() +
                                        " is damaged or not ours; moved aside to " + aside[0]}));

    // The program goes on with a new store.
    EXPECT_EQ(RegPutString(kUser, "Software\\Parlavoz", "UltimoLibro", "42"), 1);
    EXPECT_EQ(RegGetString(kUser, "Software\\Parlavoz", "UltimoLibro", "", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "42");
    // The write started a new file and did not set anything aside a second time.
    EXPECT_EQ(AsideFiles(SettingsDir()).size(), 1u);
    CloseSettingsDatabase();
  }
}

// Damage that quick_check passes: only the full integrity check finds it.
TEST_F(SettingsFaultTest, DamageOnlyTheFullCheckFindsIsMovedAsideToo) {
  struct Case {
    const char* what;
    // Works on the closed file at this path, because one of the cases needs SQLite itself to do
    // the damage.
    void (*damage)(const std::string& path);
  };
  const Case cases[] = {
      {"the last byte cut off",
       [](const std::string& path) {
         std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
       }},
      {"rows missing from an index (the two indexes' pages swapped)",
       [](const std::string& path) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
         // Subtracting each root page from the sum of the two swaps them: with pages 5 and 9 the
         // sum is 14, so 5 becomes 9 and 9 becomes 5. Each index then points at the other's pages,
         // which are well-formed but hold the wrong entries. SQLite allows this update of its
         // schema table only with writable_schema on.
         const char* swap =
             "PRAGMA writable_schema = ON;"
             "UPDATE sqlite_master SET rootpage = (SELECT sum(rootpage) FROM sqlite_master"
             "  WHERE name IN ('keys_by_parent_name', 'key_values_by_key_name')) - rootpage"
             "  WHERE name IN ('keys_by_parent_name', 'key_values_by_key_name');";
         EXPECT_EQ(sqlite3_exec(db, swap, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
         sqlite3_close(db);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(SettingsDir());
    // A few books: the file's last page ends in a cell, so its last byte counts.
    for (int i = 0; i < 40; ++i) {
      const std::string key = "Software\\Parlavoz\\" + std::to_string(1000000 + i);
      ASSERT_EQ(RegPutString(kUser, key.c_str(), "PathLibro", "/libros/uno"), 1);
      ASSERT_EQ(RegPutString(kUser, key.c_str(), "UltimoParrafo", "1;2;3"), 1);
    }
    CloseSettingsDatabase();
    c.damage(DatabasePath());
    // Checks the case itself before the store is tried: the quick check must pass and the full one
    // must fail. Otherwise the test would prove nothing about the full check.
    ASSERT_EQ(QueryDirectly("PRAGMA quick_check"), "ok");
    ASSERT_NE(QueryDirectly("PRAGMA integrity_check(1)"), "ok");
    // Read after both checks, so the comparison below uses the very bytes that the store is about
    // to open.
    const std::string damaged = ReadFileBytes(DatabasePath());

    char buffer[32];
    EXPECT_EQ(RegGetString(kUser, "Software\\Parlavoz\\1000000", "PathLibro", "def", buffer, sizeof buffer),
              0);
    EXPECT_STREQ(buffer, "def");
    std::vector<std::string> aside = AsideFiles(SettingsDir());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFileBytes(aside[0]), damaged);
    EXPECT_EQ(TakeWarnings(),
              (std::vector<std::string>{"settings file " + DatabasePath() +
                                        " is damaged or not ours; moved aside to " + aside[0]}));
    EXPECT_EQ(RegPutString(kUser, "Software\\Parlavoz", "UltimoLibro", "42"), 1);
    CloseSettingsDatabase();
    // The new store must pass the same full check that the damaged one failed.
    EXPECT_EQ(QueryDirectly("PRAGMA integrity_check"), "ok");
  }
}

TEST_F(SettingsFaultTest, AWriteFindingADamagedFileLandsInANewStore) {
  // No write has made the folder yet in this test, so it is made by hand for the planted files.
  std::filesystem::create_directories(SettingsDir());
  WriteFileBytes(DatabasePath(), std::string(8192, '\x01'));
  WriteFileBytes(DatabasePath() + "-wal", "stale log");
  // The first call is a write, so this one call has to find the damage, set the file aside, start
  // a new store and still report success.
  EXPECT_EQ(RegPutDword(kUser, "Software\\Parlavoz\\9", "UltimaVelocidad", 120), 1);
  std::vector<std::string> aside = AsideFiles(SettingsDir());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadFileBytes(aside[0]), std::string(8192, '\x01'));
  // The log moves along under the matching name. Left behind, it would lie beside the new database
  // under the name where SQLite looks for that database's log.
  EXPECT_EQ(ReadFileBytes(aside[0] + "-wal"), "stale log");
  EXPECT_EQ(TakeWarnings(),
            (std::vector<std::string>{"settings file " + DatabasePath() +
                                      " is damaged or not ours; moved aside to " + aside[0]}));
  std::uint32_t speed = 0;
  EXPECT_EQ(RegGetDword(kUser, "Software\\Parlavoz\\9", "UltimaVelocidad", &speed, 100), 1);
  EXPECT_EQ(speed, 120u);
}

// Root ignores permission bits, so each case blocks the store with the file system's shape instead.
TEST_F(SettingsFaultTest, AStoreThatCannotBeWrittenFailsWritesAndDeliversDefaults) {
  struct Case {
    const char* what;
    // Puts an obstacle below the configuration home it is given. It may also point XDG_CONFIG_HOME
    // elsewhere, which is why the loop sets that variable again for each case.
    void (*block)(const std::string& home);
    bool databaseThere;   // something stands at the database's path, so it is unreadable rather than absent
    const char* blocked;  // below the home: what the warning names
  };
  // The space at the end of each blocked text closes the path, so "/parlavoz " does not match a
  // warning that names "/parlavoz/settings.db".
  const Case cases[] = {
      {"the settings folder is a regular file",
       [](const std::string& home) { WriteFileBytes(home + "/parlavoz", "occupied"); }, false, "/parlavoz "},
      {"the configuration folder lies below a regular file",
       [](const std::string& home) {
         WriteFileBytes(home + "/plain", "occupied");
         setenv("XDG_CONFIG_HOME", (home + "/plain/config").c_str(), 1);
       },
       false, "/plain/config/parlavoz "},
      {"the database file is a folder",
       [](const std::string& home) { std::filesystem::create_directories(home + "/parlavoz/settings.db"); },
       true, "/parlavoz/settings.db "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears away the previous case's obstacle, so that only one is in the way at a time.
    std::filesystem::remove_all(configHome_);
    std::filesystem::create_directories(configHome_);
    setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
    c.block(configHome_);

    EXPECT_EQ(RegPutString(kUser, "Software\\Parlavoz", "UltimoLibro", "1"), 0);
    EXPECT_EQ(RegPutDword(kUser, "Software\\Parlavoz\\1", "UltimoVolumen", 1), 0);
    EXPECT_EQ(RegCreateKeyPath(kUser, "Software\\Parlavoz", "t"), 0);
    EXPECT_EQ(RegWriteStringValue(kUser, "Software", "n", "t"), 0);
    EXPECT_EQ(RegDeleteKeyTree(kUser, "Software"), 0);
    char buffer[16];
    EXPECT_EQ(RegGetString(kUser, "Software\\Parlavoz", "UltimoLibro", "def", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "def");
    std::uint32_t volume = 1;
    EXPECT_EQ(RegGetDword(kUser, "Software\\Parlavoz\\1", "UltimoVolumen", &volume, 0), 0);
    EXPECT_EQ(volume, 0u);
    EXPECT_EQ(RegCountValues(kUser, "Software"), 0u);
    {
      SettingsTransaction transaction;
      EXPECT_EQ(RegPutString(kUser, "Software", "n", "t"), 0);
      // The write inside had already failed, so the commit must not report success for it.
      EXPECT_EQ(transaction.Commit(), 0);
    }
    SettingsSnapshot snapshot = ReadSettingsSnapshot();
    EXPECT_TRUE(snapshot.keys.empty());
    // Empty and unreadable are told apart: with nothing at the database's path the snapshot is
    // merely empty, while a folder in its place makes it unreadable.
    EXPECT_EQ(snapshot.unreadable, c.databaseThere);
    // An obstacle is not a damaged database and must stay where it is.
    EXPECT_TRUE(AsideFiles(configHome_).empty());
    // Said once for all of these writes.
    std::vector<std::string> warnings = TakeWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("settings are not being saved: ")) << warnings[0];
    EXPECT_NE(warnings[0].find(configHome_ + c.blocked), std::string::npos) << warnings[0];
  }
}

TEST_F(SettingsFaultTest, UnsavedSettingsAreToldAgainOnlyAfterAWriteHasLanded) {
  const std::string folder = SettingsDir();
  // Writes three times, so that a warning repeated for each failure would show up as more than
  // one.
  const auto blockedWrites = [&] {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RegPutDword(kUser, kTestKey, "UltimoVolumen", 1), 0);
  };
  WriteFileBytes(folder, "occupied");
  blockedWrites();
  EXPECT_EQ(TakeWarnings().size(), 1u);

  std::filesystem::remove(folder);
  // With the obstacle gone the write lands, and this success is what allows a later failure to be
  // told again.
  EXPECT_EQ(RegPutDword(kUser, kTestKey, "UltimoVolumen", 1), 1);
  EXPECT_TRUE(TakeWarnings().empty());

  // The database is not closed before its folder goes, so the next write has to notice by itself
  // that the store is no longer there.
  std::filesystem::remove_all(folder);
  WriteFileBytes(folder, "occupied");
  blockedWrites();
  EXPECT_EQ(TakeWarnings().size(), 1u);
}

TEST_F(SettingsFaultTest, AStoreThatBecameReadOnlyIsNeitherChangedNorMovedAside) {
  ASSERT_EQ(RegPutString(kUser, "Software\\Parlavoz", "UltimoLibro", "1"), 1);
  // Closing first leaves no open connection whose later work could change the bytes that are about
  // to be compared.
  CloseSettingsDatabase();
  const std::string before = ReadFileBytes(DatabasePath());
  // The immutable attribute also holds for root, so this blocks writes where permission bits would
  // not. It covers the folder as well as its entries, so no file can be added or renamed there
  // either.
  ImmutableFiles immutable(FolderAndEntries(SettingsDir()));
  if (!immutable.AllSet()) GTEST_SKIP() << "this file system has no immutable attribute";

  EXPECT_EQ(RegPutString(kUser, "Software\\Parlavoz", "UltimoLibro", "2"), 0);
  EXPECT_EQ(RegPutDword(kUser, "Software\\Parlavoz\\1", "UltimoVolumen", 1), 0);
  EXPECT_EQ(RegDeleteKeyTree(kUser, "Software"), 0);
  {
    SettingsTransaction transaction;
    EXPECT_EQ(RegPutString(kUser, "Software", "n", "t"), 0);
    EXPECT_EQ(transaction.Commit(), 0);
  }
  // What was stored is still read: a read-only store never keeps a book from reopening.
  char buffer[16];
  EXPECT_EQ(RegGetString(kUser, "Software\\Parlavoz", "UltimoLibro", "def", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "1");
  CloseSettingsDatabase();
  // The refused writes, the transaction and the reads must have left every byte of the database as
  // it was.
  EXPECT_EQ(ReadFileBytes(DatabasePath()), before);
  EXPECT_TRUE(AsideFiles(SettingsDir()).empty());
  std::vector<std::string> warnings = TakeWarnings();
  ASSERT_EQ(warnings.size(), 1u);
  // Here the warning has to name the database file, since the folder itself is present and
  // readable.
  EXPECT_NE(warnings[0].find(DatabasePath()), std::string::npos) << warnings[0];
}

}  // namespace
