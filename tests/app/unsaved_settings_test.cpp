// The window's word when the store takes no more writes: one box, owned by the window, shown
// after the player's event that ran into it, while the reading goes on.
#include <sqlite3.h>

#include <QtWidgets/QLineEdit>

#include "app/dialog_controls.h"
#include "settings/settings_access.h"
#include "settings/settings_location.h"
#include "tests/app/shell_book.h"
#include "tests/app/shell_fixture.h"

namespace {

constexpr int kBookmarkField = 1015;

void SetStoreVersion(int version) {
  CloseSettingsDatabase();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(SettingsDatabasePath().c_str(), &db), SQLITE_OK);
  const std::string sql = "PRAGMA user_version = " + std::to_string(version);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A newer version of the program has taken the store over: it is read, never written. The
// version is put back however the test ends, so that later tests can write.
class NewerStore {
 public:
  NewerStore() { SetStoreVersion(99); }
  ~NewerStore() { SetStoreVersion(1); }
  NewerStore(const NewerStore&) = delete;
  NewerStore& operator=(const NewerStore&) = delete;
};

using UnsavedSettingsTest = ShellTest;

TEST_F(UnsavedSettingsTest, AStoreThatTakesNoWritesIsToldOnceAndTheReadingGoesOn) {
  // Long enough that the reading is still on after the box and the pause below, however slow
  // the machine.
  ShellBook book("Mi libro", {{1, "Uno", 4}, {1, "Dos", 4}}, 0.5);
  StartWithBook(book.Folder());
  NewerStore newer;
  AnswerNextMessageBox(QStringLiteral("Aceptar"));
  // Each clip's end writes the position, from inside the player's event.
  EXPECT_TRUE(WaitUntil([this] { return !messageBoxes.empty(); }));
  ASSERT_EQ(messageBoxes.size(), 1u);
  EXPECT_EQ(messageBoxes[0].text,
            QStringLiteral("No se ha podido guardar la configuración del libro (posición, "
                           "marcadores, volumen o velocidad). La lectura sigue, pero no se "
                           "recordará."));
  EXPECT_TRUE(messageBoxes[0].ownedByMainWindow);
  EXPECT_TRUE(window->Controller().Playback().IsPlaying());

  // Later clips, a slider and a bookmark fail as well, without a word more; a box now would
  // hang here, unanswered.
  window->OnCommand(1003, 0);
  window->OnCommand(1008, 0);
  Settle(600);
  EXPECT_EQ(messageBoxes.size(), 1u);
  EXPECT_EQ(DialogItemText(window.get(), kBookmarkField), QStringLiteral("0 de 0"));
  EXPECT_TRUE(window->Controller().Playback().IsPlaying());
  Finish();
}

}  // namespace
