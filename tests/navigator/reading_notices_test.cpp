// What the listener is told when the reading cannot do what it would: settings that are not
// saved, a start-up with nothing to open, a book with nothing to play.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "navigator/book_settings.h"
#include "navigator/reading_controller.h"
#include "resources/string_ids.h"
#include "settings/registry_store.h"
#include "settings/settings_access.h"
#include "settings/settings_location.h"
#include "tests/navigator/book_fixture.h"
#include "tests/navigator/navigator_fixture.h"
#include "tests/navigator/store_write_fault.h"
#include "tests/support/immutable_files.h"
#include "tests/support/main_context.h"
#include "tests/support/small_file_system.h"

namespace {

void RunSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

class ReadingNoticesTest : public NavigatorTest {
 protected:
  void ExpectPlaying(bool playing) const {
    EXPECT_EQ(controller->Playback().IsPlaying(), playing);
    EXPECT_EQ(view.showsPlaying, playing);
    EXPECT_EQ(navigator->Player().IsRunning() == 1, playing);
  }
  bool ToldBookmarkDefined() const {
    const std::string defined = services.LoadString(kBookmarkDefinedString).substr(0, 20);
    return std::any_of(services.messages.begin(), services.messages.end(),
                       [&](const HeadlessWindowServices::Message& m) { return m.text.starts_with(defined); });
  }
};

// Positions are written at every clip: with a store that takes no write, the reading goes on
// through the book and the listener hears of it once. A bookmark that was not stored is
// neither confirmed nor counted.
TEST_F(ReadingNoticesTest, WritesThatFailAreToldOnceWhileTheReadingGoesOn) {
  BookFixture book("Libro", {{1, "Uno", 3}, {1, "Dos", 3}});
  ASSERT_EQ(controller->Opening().OnPlayerStart(book.Folder()), S_OK);
  ASSERT_TRUE(view.laterMessages.empty());
  {
    StoreWriteFault fault(0, StoreWriteFault::Outcome::kFail);
    int clipsHeard = 0;
    view.onClipStatus = [&clipsHeard] { ++clipsHeard; };
    ASSERT_TRUE(RunMainContextUntil([this] { return !controller->Playback().IsPlaying(); }, 10.0))
        << Standing();
    view.onClipStatus = nullptr;
    EXPECT_GE(clipsHeard, 5);
    EXPECT_EQ(view.laterMessages, std::vector<int>{kSettingsNotSavedString});

    ASSERT_EQ(navigator->Sections().SelectClip(2), S_OK);
    EXPECT_EQ(controller->Bookmarks().OnDefineBookmark(), E_FAIL);
    controller->Status().Refresh();
    EXPECT_FALSE(ToldBookmarkDefined());
    EXPECT_EQ(navigator->CurrentBookmark(), 0u);
    EXPECT_EQ(view.bookmarkText, "0 de 0");
    EXPECT_EQ(view.laterMessages, std::vector<int>{kSettingsNotSavedString});
  }
  // Once the store takes writes again, bookmarks are defined as ever.
  EXPECT_EQ(controller->Bookmarks().OnDefineBookmark(), S_OK);
  EXPECT_TRUE(ToldBookmarkDefined());
  EXPECT_EQ(view.bookmarkText, "1 de 1");
}

// Another program's connection holding the store's write lock, as an sqlite3 shell left open in
// a transaction would.
class ForeignWriteLock {
 public:
  ForeignWriteLock() {
    held_ =
        sqlite3_open_v2(SettingsDatabasePath().c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db_, "BEGIN EXCLUSIVE; UPDATE key_values SET data = data;", nullptr, nullptr, nullptr) ==
            SQLITE_OK;
  }
  ~ForeignWriteLock() {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  ForeignWriteLock(const ForeignWriteLock&) = delete;
  ForeignWriteLock& operator=(const ForeignWriteLock&) = delete;
  bool Held() const { return held_; }

 private:
  sqlite3* db_ = nullptr;
  bool held_ = false;
};

// Reading never needs a write: whatever keeps the store from taking writes, the last book
// reopens at start-up where it was left, with its volume, and plays; each change then fails
// and is told once.
TEST_F(ReadingNoticesTest, AStoreThatTakesNoWritesStillReopensTheLastBookWhereItWas) {
  enum class Block { kWritesFail, kNewerVersion, kReadOnlyFolder, kDiskFull, kLockedByAnotherProgram };
  const std::pair<const char*, Block> cases[] = {
      {"string writes fail", Block::kWritesFail},
      {"the store was written by a newer version", Block::kNewerVersion},
      {"the store's folder and files are read-only", Block::kReadOnlyFolder},
      {"the store's disk was full before the start", Block::kDiskFull},
      {"another program holds the store's write lock", Block::kLockedByAnotherProgram},
  };
  const std::string configHome = std::getenv("XDG_CONFIG_HOME");
  BookFixture book("Libro", {{1, "Uno", 2}, {1, "Dos", 3}});
  for (const auto& [what, block] : cases) {
    SCOPED_TRACE(what);
    std::unique_ptr<SmallFileSystem> disk;
    if (block == Block::kDiskFull) {
      disk = std::make_unique<SmallFileSystem>();
      if (!disk->Mounted()) {
        std::cout << "[  SKIPPED ] " << what << ": " << disk->WhyNot() << "\n";
        continue;
      }
      CloseSettingsDatabase();
      setenv("XDG_CONFIG_HOME", disk->Path().c_str(), 1);
    }
    RegDeleteKeyTree(HKEY_CURRENT_USER, kProgramKey);
    ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
    StoreString(book.BookKey(), kPositionValue, "2;3;2");
    ASSERT_EQ(RegPutDword(HKEY_CURRENT_USER, book.BookKey().c_str(), kVolumeValue,
                          static_cast<std::uint32_t>(-600)),
              1);
    StoreString(book.BookKey() + "\\" + kBookmarksSubkey, "Marcador1", "1;2;1");
    controller.reset();
    CloseSettingsDatabase();
    std::unique_ptr<StoreWriteFault> fault;
    std::unique_ptr<ImmutableFiles> immutable;
    std::unique_ptr<ForeignWriteLock> lock;
    switch (block) {
      case Block::kWritesFail:
        fault = std::make_unique<StoreWriteFault>(0, StoreWriteFault::Outcome::kFail);
        break;
      case Block::kNewerVersion:
        RunSql(SettingsDatabasePath(), "PRAGMA user_version = 99");
        break;
      case Block::kReadOnlyFolder:
        immutable = std::make_unique<ImmutableFiles>(FolderAndEntries(SettingsFolder()));
        if (!immutable->AllSet()) {
          immutable.reset();
          Restart();
          continue;  // this file system has no immutable attribute
        }
        break;
      case Block::kDiskFull:
        ASSERT_TRUE(disk->Fill());
        break;
      case Block::kLockedByAnotherProgram:
        lock = std::make_unique<ForeignWriteLock>();
        ASSERT_TRUE(lock->Held());
        break;
    }
    view.laterMessages.clear();
    services.messages.clear();
    Restart();

    ASSERT_EQ(controller->Opening().OnPlayerStart(""), S_OK);
    ExpectPlaying(true);
    EXPECT_EQ(Standing(), "2;3;2");
    EXPECT_EQ(view.volume, -600);
    EXPECT_EQ(view.laterMessages, std::vector<int>{kSettingsNotSavedString});
    controller->Navigator().SetVolume(-1000);
    EXPECT_EQ(controller->Bookmarks().OnDefineBookmark(), E_FAIL);
    EXPECT_FALSE(ToldBookmarkDefined());
    EXPECT_EQ(view.bookmarkText, "0 de 1");
    // The stored bookmark is still there to go to.
    EXPECT_EQ(controller->Bookmarks().OnNextBookmark(), S_OK);
    EXPECT_EQ(Standing(), "1;2;1");
    EXPECT_EQ(view.bookmarkText, "1 de 1");
    EXPECT_EQ(view.laterMessages, std::vector<int>{kSettingsNotSavedString});

    controller->Playback().StopPlayback();
    controller.reset();
    CloseSettingsDatabase();
    fault.reset();
    immutable.reset();
    lock.reset();
    if (block == Block::kNewerVersion) RunSql(SettingsDatabasePath(), "PRAGMA user_version = 1");
    if (disk) {
      disk.reset();
      setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    }
    Restart();
  }
}

// A FIFO, a device or a link in the store's place is never opened: the program starts, a book
// opened by hand plays, and the listener hears once that settings are not saved.
TEST_F(ReadingNoticesTest, AStoreThatIsNotARegularFileIsToldOnceAndTheReadingGoesOn) {
  const std::pair<const char*, void (*)(const std::string&)> cases[] = {
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
      {"a link to /dev/null",
       [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); }},
  };
  BookFixture book("Libro", {{1, "Uno", 2}, {1, "Dos", 3}});
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    controller.reset();
    CloseSettingsDatabase();
    std::filesystem::remove_all(SettingsFolder());
    std::filesystem::create_directories(SettingsFolder());
    make(SettingsDatabasePath());
    view.laterMessages.clear();
    Restart();

    EXPECT_EQ(controller->Opening().OnPlayerStart(""), E_FAIL) << "nothing stored to reopen";
    ASSERT_EQ(controller->Opening().OnPlayerStart(book.Folder()), S_OK);
    ExpectPlaying(true);
    controller->Navigator().SetVolume(-1000);
    EXPECT_EQ(controller->Bookmarks().OnDefineBookmark(), E_FAIL);
    EXPECT_EQ(view.laterMessages, std::vector<int>{kSettingsNotSavedString});
    controller->Playback().StopPlayback();
  }
  controller.reset();
  CloseSettingsDatabase();
  std::filesystem::remove_all(SettingsFolder());
  Restart();
}

// A book that loads but whose headings have no clip at all says so once, and the window shows
// no empty title.
TEST_F(ReadingNoticesTest, ABookWithNothingToPlaySaysSoOnce) {
  struct Case {
    const char* what;
    std::vector<HeadingSpec> headings;
  };
  const Case cases[] = {
      {"every SMIL file missing",
       {{1, "Uno", 2, SectionAudio::MissingSmil}, {2, "Dos", 2, SectionAudio::MissingSmil}}},
      {"SMIL files without clips",
       {{1, "Uno", 0, SectionAudio::NoClips}, {1, "Dos", 0, SectionAudio::NoClips}}},
      {"an NCC without headings", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BookFixture book("", c.headings);
    view.laterMessages.clear();
    view.titleText.clear();
    Restart();
    controller->Opening().OnPlayerStart(book.Folder());
    EXPECT_TRUE(RunMainContextUntil([this] { return !controller->Playback().IsPlaying(); }, 10.0))
        << Standing();
    EXPECT_EQ(view.laterMessages, std::vector<int>{kNothingToPlayString});
    // Play again: the listener already knows.
    controller->Playback().TogglePlay();
    EXPECT_TRUE(RunMainContextUntil([this] { return !controller->Playback().IsPlaying(); }, 10.0))
        << Standing();
    EXPECT_EQ(view.laterMessages, std::vector<int>{kNothingToPlayString});
    EXPECT_TRUE(view.playbackErrors.empty());

    const std::string folderName = std::filesystem::path(book.Folder()).filename();
    EXPECT_EQ(view.titleText, folderName + " (de Ana Prueba)");
    EXPECT_TRUE(services.TreeOutline().starts_with(folderName)) << services.TreeOutline();
  }
}

// With nothing to open at start-up the listener hears why: no book was ever opened, or the
// last one's folder is gone (named), or what is there cannot be opened.
TEST_F(ReadingNoticesTest, StartUpWithNothingToOpenSaysWhy) {
  EXPECT_EQ(controller->Opening().OnPlayerStart(""), E_FAIL);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, "No hay ningún libro abierto. Pulse Control+A para abrir uno.");
  EXPECT_EQ(services.messages[0].kind, MessageKind::Information);

  std::string folder;
  {
    BookFixture gone("Borrado", {{1, "Uno", 2}});
    folder = gone.Folder();
    ASSERT_EQ(navigator->OpenBookFolder(folder.c_str()), S_OK);
  }
  services.messages.clear();
  Restart();
  EXPECT_EQ(controller->Opening().OnPlayerStart(""), E_FAIL);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text,
            "No se encuentra el último libro leído, en la carpeta " + folder + ".");
  EXPECT_EQ(services.messages[0].kind, MessageKind::Error);
  ExpectPlaying(false);
  EXPECT_EQ(view.titleText, "");

  std::filesystem::create_directories(folder);
  services.messages.clear();
  Restart();
  EXPECT_EQ(controller->Opening().OnPlayerStart(""), E_FAIL);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, "No se ha podido abrir el libro.");
  std::filesystem::remove(folder);
}

}  // namespace
