// Every command of the program in one table: its item in menu 101, its keys of table 111,
// the main dialog's button that raises it too, and what it does. The menu, the keys, the
// buttons, MainWindow::OnCommand and the media controls all read it. UI thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include <QtCore/QKeyCombination>

#include "app/command.h"

class MainWindow;

// Where a command's item stands in menu 101.
enum class MenuPlace {
  None,         // no item: Enter in the structure tree
  File,         // Archivo, before the recent books
  FileEnd,      // Archivo, after them
  RecentBooks,  // Archivo → Libros recientes, filled in as it opens
  Play,
  Volume,
  Speed,
  Voice,    // Reproducir → Voz, filled in as it opens
  PlayEnd,  // Reproducir, after its submenus
  Bookmarks,
  Navigate,
  Text,
  TextSpacing,  // Texto → Interlineado
  TextScheme,   // Texto → Colores
  Help,
};

struct CommandEntry {
  Command command;
  // Spanish, the source language, in the "Menu" context, with its & mnemonic and its key hint
  // after a tab; none for a command without an item of its own.
  const char* menuText = nullptr;
  MenuPlace menu = MenuPlace::None;
  bool separatorBefore = false;
  QKeyCombination keys{};  // none for a command that only its item raises
  // Carries the command out; index counts the ids from the command's own (the recent books).
  void (*run)(MainWindow& window, std::size_t index) = nullptr;
  // Acts on the book on show: without one, the beep and that no book is open are all it does.
  bool needsBook = false;
  // Afterwards the reading stands elsewhere in the book than it ran to: MPRIS says Seeked.
  bool movesThePlace = false;
  int button = 0;                    // control id of its button in the main dialog, 0 for none
  const char* buttonName = nullptr;  // in the "MainWindow" context
  int icon = 0;                      // the button's
  std::size_t ids = 1;               // how many ids, from its own on, raise it
  // The items of a command of several ids, one a text in the "Menu" context; empty when the
  // command's own text or the recent books name them.
  std::span<const char* const> itemTexts{};
  // An item that shows a state: whether the index's item is checked now; none for a plain item.
  bool (*checked)(const MainWindow& window, std::size_t index) = nullptr;
};

std::span<const CommandEntry> CommandTable();
// The entry a menu or command id, or a button's control id, raises, and the index within the
// entry's ids. None for an id of no command.
struct CommandCall {
  const CommandEntry* entry;
  std::size_t index;
};
std::optional<CommandCall> FindCommand(int id);
// The table's entry of the command; none only for a command missing from the table.
const CommandEntry* EntryOf(Command command);
