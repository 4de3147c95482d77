// The one command table that the menu, the keys, the buttons and the media controls read:
// every command carried out and raised by its own ids only, no key or button raising two
// commands, every button of the real window found in it, and the media controls' commands too.
#include "app/command_table.h"

#include <set>

#include <QtWidgets/QPushButton>

#include "app/program_icons.h"
#include "tests/app/shell_book.h"
#include "tests/app/shell_fixture.h"

namespace {

using CommandTableTest = ShellTest;

TEST_F(CommandTableTest, EveryCommandIsCarriedOutAndRaisedByItsOwnIdsKeysAndButton) {
  const ShellBook book("Mi libro", {{1, "Uno", 1}});
  StartWithBook(book.Folder());
  // Paused, the play button has the name of its command.
  window->Controller().Playback().TogglePlay();
  ASSERT_FALSE(window->Controller().Playback().IsPlaying());
  std::set<int> ids;
  std::set<int> keys;
  std::set<int> tableButtons;
  for (const CommandEntry& entry : CommandTable()) {
    const int first = CommandId(entry.command);
    SCOPED_TRACE(first);
    EXPECT_NE(entry.run, nullptr);
    EXPECT_EQ(EntryOf(entry.command), &entry);
    ASSERT_GE(entry.ids, 1u);
    for (std::size_t index = 0; index < entry.ids; ++index) {
      const int id = first + static_cast<int>(index);
      EXPECT_TRUE(ids.insert(id).second) << id << " raises two commands";
      const std::optional<CommandCall> call = FindCommand(id);
      ASSERT_TRUE(call.has_value()) << id;
      EXPECT_EQ(call->entry, &entry);
      EXPECT_EQ(call->index, index);
    }
    // A key is shown as its item's hint; an item stands in a menu.
    if (entry.keys != QKeyCombination{}) {
      EXPECT_TRUE(keys.insert(entry.keys.toCombined()).second) << "a key shared with another command";
      ASSERT_NE(entry.menuText, nullptr);
      EXPECT_TRUE(QString::fromUtf8(entry.menuText).contains(u'\t'));
    }
    if (entry.menuText != nullptr) {
      EXPECT_NE(entry.menu, MenuPlace::None);
    }
    if (entry.button != 0) {
      EXPECT_TRUE(ids.insert(entry.button).second) << entry.button << " raises two commands";
      tableButtons.insert(entry.button);
      const std::optional<CommandCall> call = FindCommand(entry.button);
      ASSERT_TRUE(call.has_value());
      EXPECT_EQ(call->entry, &entry);
      EXPECT_NE(entry.buttonName, nullptr);
      EXPECT_FALSE(LoadProgramIcon(ProgramModule(), entry.icon).isNull());
    }
  }

  std::set<int> windowButtons;
  for (const QPushButton* button : window->findChildren<QPushButton*>()) {
    const int id = button->property("controlId").toInt();
    windowButtons.insert(id);
    const std::optional<CommandCall> call = FindCommand(id);
    ASSERT_TRUE(call.has_value()) << "button " << id << " names no command";
    EXPECT_EQ(button->accessibleName(), MainWindow::tr(call->entry->buttonName));
  }
  EXPECT_EQ(windowButtons, tableButtons);

  // What the media controls raise.
  for (const Command command :
       {Command::PlayPause, Command::Stop, Command::NextClip, Command::PreviousClip, Command::Exit}) {
    EXPECT_NE(EntryOf(command), nullptr) << CommandId(command);
  }
}

}  // namespace
