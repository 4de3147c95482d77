/*
 * Ties commands to their menu text, keys, button, icon and action in one constant table, which the
 * functions at the end list or search. An id is resolved by FindCommand to an entry and an index,
 * and the entry's run takes the window and that index. Table order sets the menu order and also
 * decides a lookup, as the first match wins. Menu and button texts are only marked for translation
 * here, so whoever shows them has to translate them. The designated initialisers must keep the
 * order in which CommandEntry declares its fields, or the table does not compile.
 */
#include "app/command_table.h"

#include <QtCore/QCoreApplication>

#include "app/ask_dialogs.h"
#include "app/main_dialog_ids.h"
#include "app/main_window.h"
#include "app/program_icons.h"
#include "navigator/recent_books.h"

namespace {

// The step of Ctrl with the left and right arrows, passed to SeekBy as it is to go forward and
// negated to go back, so both directions stay equal. The two menu texts spell out "10 segundos" by
// hand: a change here needs the same change in them and in their translations.
constexpr double kShortSkipSeconds = 10.0;
// The step with Mayúscula added, in seconds as well, although its menu texts say "1 minuto". Those
// texts are also written by hand and have to change with it.
constexpr double kLongSkipSeconds = 60.0;

// Shortens the actions that act on the reading. It is called inside each action, when the command
// runs, so the table itself holds no window or controller and can be built before either exists.
// Volume, speed, closing, the About box and Reselect do not pass through here: their actions call
// the window directly.
ReadingController& Reading(MainWindow& window) {
  return window.Controller();
}

// In menu order within each menu; a menu's items are the entries that name it.
const CommandEntry kCommands[] = {
    {.command = Command::Open,
     .menuText = QT_TRANSLATE_NOOP("Menu", "A&brir\tCtrl+A"),
     .menu = MenuPlace::File,
     .keys = Qt::CTRL | Qt::Key_A,
     .run = [](MainWindow& window, std::size_t) { Reading(window).Opening().OnOpen(); }},
    {.command = Command::OpenRecentBook,
     .menu = MenuPlace::RecentBooks,
     .run = [](MainWindow& window, std::size_t index) { Reading(window).Opening().OnOpenRecent(index); },
     .ids = kMostRecentBooks},
    {.command = Command::ClearRecentBooks,
     .menuText = QT_TRANSLATE_NOOP("Menu", "&Borrar la lista"),
     .menu = MenuPlace::RecentBooks,
     .separatorBefore = true,
     // The list cannot be brought back: it goes only on a deliberate Sí.
     .run =
         [](MainWindow& window, std::size_t) {
           // The question is asked within the action, so every way of raising this command asks
           // it, and any answer but yes leaves the list untouched. Its text is translated on the
           // spot, unlike the menu texts of the table, because this code runs only when the
           // command is given, not while the table is being built. The window is passed along for
           // the question to belong to.
           if (AskYesNo(&window,
                        QCoreApplication::translate("MessageBox",
                                                    "¿Borrar la lista de libros recientes? Cada libro "
                                                    "conserva su posición y sus marcadores.")))
             Reading(window).Opening().OnClearRecentBooks();
         }},
    {.command = Command::Exit,
     .menuText = QT_TRANSLATE_NOOP("Menu", "&Salir\tAlt+F4"),
     .menu = MenuPlace::FileEnd,
     .separatorBefore = true,
     .run = [](MainWindow& window, std::size_t) { window.CloseKeepingThePlace(); }},

    {.command = Command::PlayPause,
     .menuText = QT_TRANSLATE_NOOP("Menu", "&Reproducir / Pausa\tCtrl+P"),
     .menu = MenuPlace::Play,
     .keys = Qt::CTRL | Qt::Key_P,
     .run = [](MainWindow& window, std::size_t) { Reading(window).Playback().OnPlayPause(); },
     .needsBook = true,
     .button = kPlayButton,
     .buttonName = QT_TRANSLATE_NOOP("MainWindow", "Reproducir"),
     .icon = kPlayIcon},
    {.command = Command::Stop,
     .menuText = QT_TRANSLATE_NOOP("Menu", "&Detener\tCtrl+S"),
     .menu = MenuPlace::Play,
     .keys = Qt::CTRL | Qt::Key_S,
     .run = [](MainWindow& window, std::size_t) { Reading(window).Playback().OnStop(); },
     .needsBook = true,
     .button = kStopButton,
     .buttonName = QT_TRANSLATE_NOOP("MainWindow", "Detener"),
     .icon = kStopIcon},
    {.command = Command::NextClip,
     .menuText = QT_TRANSLATE_NOOP("Menu", "Párrafo siguie&nte\tP"),
     .menu = MenuPlace::Play,
     .keys = QKeyCombination(Qt::Key_P),
     .run = [](MainWindow& window, std::size_t) { Reading(window).Moves().OnNextClip(); },
     .needsBook = true,
     .movesThePlace = true,
     .button = kNextClipButton,
     .buttonName = QT_TRANSLATE_NOOP("MainWindow", "Avanzar párrafo"),
     .icon = kNextClipIcon},
    {.command = Command::PreviousClip,
     .menuText = QT_TRANSLATE_NOOP("Menu", "Párrafo an&terior\tMayúscula+P"),
     .menu = MenuPlace::Play,
     .keys = Qt::SHIFT | Qt::Key_P,
     .run = [](MainWindow& window, std::size_t) { Reading(window).Moves().OnPreviousClip(); },
     .needsBook = true,
     .movesThePlace = true,
     .button = kPreviousClipButton,
     .buttonName = QT_TRANSLATE_NOOP("MainWindow", "Retroceder párrafo"),
     .icon = kPreviousClipIcon},
    {.command = Command::WhereAmI,
     .menuText = QT_TRANSLATE_NOOP("Menu", "¿&Dónde estoy?\tCtrl+D"),
     .menu = MenuPlace::Play,
     .keys = Qt::CTRL | Qt::Key_D,
     .run = [](MainWindow& window, std::size_t) { Reading(window).OnWhereAmI(); },
     .needsBook = true},

    {.command = Command::VolumeUp,
     .menuText = QT_TRANSLATE_NOOP("Menu", "&Subir volumen\tF10"),
     .menu = MenuPlace::Volume,
     .keys = QKeyCombination(Qt::Key_F10),
     .run = [](MainWindow& window, std::size_t) { window.OnVolumeUp(); }},
    {.command = Command::VolumeDown,
     .menuText = QT_TRANSLATE_NOOP("Menu", "&Bajar volumen\tF9"),
     .menu = MenuPlace::Volume,
     .keys = QKeyCombination(Qt::Key_F9),
     .run = [](MainWindow& window, std::size_t) { window.OnVolumeDown(); }},
    {.command = Command::DefaultVolume,
     .menuText = QT_TRANSLATE_NOOP("Menu", "Volumen &predeterminado\tCtrl+F9"),
     .menu = MenuPlace::Volume,
     .keys = Qt::CTRL | Qt::Key_F9,
     .run = [](MainWindow& window, std::size_t) { window.OnVolumeDefault(); },
     .button = kDefaultVolumeButton,
     .buttonName = QT_TRANSLATE_NOOP("MainWindow", "Volumen predeterminado"),
     .icon = kDefaultVolumeIcon},

    {.command = Command::SpeedUp,
     .menuText = QT_TRANSLATE_NOOP("Menu", "&Subir velocidad\tF12"),
     .menu = MenuPlace::Speed,
     .keys = QKeyCombination(Qt::Key_F12),
     .run = [](MainWindow& window, std::size_t) { window.OnSpeedUp(); }},
    {.command = Command::SpeedDown,
     .menuText = QT_TRANSLATE_NOOP("Menu", "&Bajar velocidad\tF11"),
     .menu = MenuPlace::Speed,
     .keys = QKeyCombination(Qt::Key_F11),
     .run = [](MainWindow& window, std::size_t) { window.OnSpeedDown(); }},
    {.command = Command::DefaultSpeed,
     .menuText = QT_TRANSLATE_NOOP("Menu", "Velocidad &predeterminada\tCtrl+F12"),
     .menu = MenuPlace::Speed,
     .keys = Qt::CTRL | Qt::Key_F12,
     .run = [](MainWindow& window, std::size_t) { window.OnSpeedDefault(); },
     .button = kDefaultSpeedButton,
     .buttonName = QT_TRANSLATE_NOOP("MainWindow", "Velocidad predeterminada"),
     .icon = kDefaultSpeedIcon},

    {.command = Command::DefineBookmark,
     .menuText = QT_TRANSLATE_NOOP("Menu", "&Definir marcador\tCtrl+M"),
     .menu = MenuPlace::Bookmarks,
     .keys = Qt::CTRL | Qt::Key_M,
     .run = [](MainWindow& window, std::size_t) { Reading(window).Bookmarks().OnDefineBookmark(); },
     .needsBook = true,
     .button = kDefineBookmarkButton,
     .buttonName = QT_TRANSLATE_NOOP("MainWindow", "Definir marcador"),
     .icon = kDefineBookmarkIcon},
    {.command = Command::NextBookmark,
     .menuText = QT_TRANSLATE_NOOP("Menu", "Mar&cador siguiente\tM"),
     .menu = MenuPlace::Bookmarks,
     .keys = QKeyCombination(Qt::Key_M),
     .run = [](MainWindow& window, std::size_t) { Reading(window).Bookmarks().OnNextBookmark(); },
     .needsBook = true,
     .movesThePlace = true,
     .button = kNextBookmarkButton,
     .buttonName = QT_TRANSLATE_NOOP("MainWindow", "Marcador siguiente"),
     .icon = kNextBookmarkIcon},
    {.command = Command::PreviousBookmark,
     .menuText = QT_TRANSLATE_NOOP("Menu", "Marcad&or anterior\tMayúscula+M"),
     .menu = MenuPlace::Bookmarks,
     .keys = Qt::SHIFT | Qt::Key_M,
     .run = [](MainWindow& window, std::size_t) { Reading(window).Bookmarks().OnPreviousBookmark(); },
     .needsBook = true,
     .movesThePlace = true,
     .button = kPreviousBookmarkButton,
     .buttonName = QT_TRANSLATE_NOOP("MainWindow", "Marcador anterior"),
     .icon = kPreviousBookmarkIcon},
    {.command = Command::DeleteBookmark,
     .menuText = QT_TRANSLATE_NOOP("Menu", "&Eliminar marcador\tCtrl+Mayúscula+M"),
     .menu = MenuPlace::Bookmarks,
     .keys = Qt::CTRL | Qt::SHIFT | Qt::Key_M,
     .run = [](MainWindow& window, std::size_t) { Reading(window).Bookmarks().OnDeleteBookmark(); },
     .needsBook = true},
    {.command = Command::DeleteAllBookmarks,
     .menuText = QT_TRANSLATE_NOOP("Menu", "E&liminar todos los marcadores\tCtrl+Alt+Mayúscula+M"),
     .menu = MenuPlace::Bookmarks,
     .keys = Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_M,
     .run = [](MainWindow& window, std::size_t) { Reading(window).Bookmarks().OnDeleteAllBookmarks(); },
     .needsBook = true},

    {.command = Command::NextHeading,
     .menuText = QT_TRANSLATE_NOOP("Menu", "&Título siguiente\tH"),
     .menu = MenuPlace::Navigate,
     .keys = QKeyCombination(Qt::Key_H),
     .run = [](MainWindow& window, std::size_t) { Reading(window).Moves().OnNextHeading(); },
     .needsBook = true,
     .movesThePlace = true},
    {.command = Command::PreviousHeading,
     .menuText = QT_TRANSLATE_NOOP("Menu", "Título &anterior\tMayúscula+H"),
     .menu = MenuPlace::Navigate,
     .keys = Qt::SHIFT | Qt::Key_H,
     .run = [](MainWindow& window, std::size_t) { Reading(window).Moves().OnPreviousHeading(); },
     .needsBook = true,
     .movesThePlace = true},
    {.command = Command::NextNavigationLevel,
     .menuText = QT_TRANSLATE_NOOP("Menu", "&Nivel de navegación\tL"),
     .menu = MenuPlace::Navigate,
     .keys = QKeyCombination(Qt::Key_L),
     .run = [](MainWindow& window, std::size_t) { Reading(window).Moves().OnNextNavigationLevel(); }},
    // Ctrl with the page keys: alone they page through the tree and the sliders.
    {.command = Command::NextPage,
     .menuText = QT_TRANSLATE_NOOP("Menu", "Pá&gina siguiente\tCtrl+AvPág"),
     .menu = MenuPlace::Navigate,
     .separatorBefore = true,
     .keys = Qt::CTRL | Qt::Key_PageDown,
     .run = [](MainWindow& window, std::size_t) { Reading(window).Moves().OnNextPage(); },
     .needsBook = true,
     .movesThePlace = true},
    {.command = Command::PreviousPage,
     .menuText = QT_TRANSLATE_NOOP("Menu", "Página ante&rior\tCtrl+RePág"),
     .menu = MenuPlace::Navigate,
     .keys = Qt::CTRL | Qt::Key_PageUp,
     .run = [](MainWindow& window, std::size_t) { Reading(window).Moves().OnPreviousPage(); },
     .needsBook = true,
     .movesThePlace = true},
    {.command = Command::GoToPage,
     .menuText = QT_TRANSLATE_NOOP("Menu", "&Ir a la página…\tCtrl+G"),
     .menu = MenuPlace::Navigate,
     .keys = Qt::CTRL | Qt::Key_G,
     .run = [](MainWindow& window, std::size_t) { Reading(window).Moves().OnGoToPage(); },
     .needsBook = true,
     .movesThePlace = true},
    {.command = Command::SkipForward,
     .menuText = QT_TRANSLATE_NOOP("Menu", "A&vanzar 10 segundos\tCtrl+Derecha"),
     .menu = MenuPlace::Navigate,
     .separatorBefore = true,
     .keys = Qt::CTRL | Qt::Key_Right,
     .run = [](MainWindow& window, std::size_t) { Reading(window).Moves().SeekBy(kShortSkipSeconds); },
     .needsBook = true,
     .movesThePlace = true},
    {.command = Command::SkipBack,
     .menuText = QT_TRANSLATE_NOOP("Menu", "R&etroceder 10 segundos\tCtrl+Izquierda"),
     .menu = MenuPlace::Navigate,
     .keys = Qt::CTRL | Qt::Key_Left,
     .run = [](MainWindow& window, std::size_t) { Reading(window).Moves().SeekBy(-kShortSkipSeconds); },
     .needsBook = true,
     .movesThePlace = true},
    {.command = Command::SkipForwardMinute,
     .menuText = QT_TRANSLATE_NOOP("Menu", "Avanzar 1 &minuto\tCtrl+Mayúscula+Derecha"),
     .menu = MenuPlace::Navigate,
     .keys = Qt::CTRL | Qt::SHIFT | Qt::Key_Right,
     .run = [](MainWindow& window, std::size_t) { Reading(window).Moves().SeekBy(kLongSkipSeconds); },
     .needsBook = true,
     .movesThePlace = true},
    {.command = Command::SkipBackMinute,
     .menuText = QT_TRANSLATE_NOOP("Menu", "Retroceder 1 min&uto\tCtrl+Mayúscula+Izquierda"),
     .menu = MenuPlace::Navigate,
     .keys = Qt::CTRL | Qt::SHIFT | Qt::Key_Left,
     .run = [](MainWindow& window, std::size_t) { Reading(window).Moves().SeekBy(-kLongSkipSeconds); },
     .needsBook = true,
     .movesThePlace = true},
    {.command = Command::GoToTime,
     .menuText = QT_TRANSLATE_NOOP("Menu", "Ir al tiem&po…\tCtrl+T"),
     .menu = MenuPlace::Navigate,
     .keys = Qt::CTRL | Qt::Key_T,
     .run = [](MainWindow& window, std::size_t) { Reading(window).Moves().OnGoToTime(); },
     .needsBook = true,
     .movesThePlace = true},
    {.command = Command::SleepTimer,
     .menuText = QT_TRANSLATE_NOOP("Menu", "Temporizador &de apagado…\tCtrl+Mayúscula+T"),
     .menu = MenuPlace::Navigate,
     .separatorBefore = true,
     .keys = Qt::CTRL | Qt::SHIFT | Qt::Key_T,
     .run = [](MainWindow& window, std::size_t) { Reading(window).Sleep().Choose(); },
     .needsBook = true},

    {.command = Command::About,
     .menuText = QT_TRANSLATE_NOOP("Menu", "&Acerca de Parlavoz"),
     .menu = MenuPlace::Help,
     .run = [](MainWindow& window, std::size_t) { window.OnAbout(); }},
    // Enter in the structure tree, and only there: elsewhere Enter presses the focused button.
    {.command = Command::Reselect, .run = [](MainWindow& window, std::size_t) { window.OnReselect(); }},
};

}  // namespace

// The span views the constant array without copying it, so its entries, and pointers to them, stay
// valid while the program runs. A reader that builds menus should keep this order. The key named
// after the tab in a menu text is only text, separate from the keys field: changing a shortcut
// means changing both. Exit, for one, names Alt+F4 in its text and sets no keys.
std::span<const CommandEntry> CommandTable() {
  return kCommands;
}

// Resolves a number raised by a menu item, a shortcut or a button. Both kinds of id, a command's
// own and its button's, are tried on one entry before the next, so they share a single number
// space: a button id equal to a command id, or inside a range of them, would go to whichever entry
// comes first. The entry pointer in the result refers to the table and is not to be freed.
std::optional<CommandCall> FindCommand(int id) {
  for (const CommandEntry& entry : kCommands) {
    const int first = CommandId(entry.command);
    // An entry may own a run of consecutive ids, and the index is the distance from the first.
    // OpenRecentBook starts at 150, so 150 gives index 0, the newest book, and 152 gives index 2
    // if the run is that long. The run must end before 160: a longer one would take the id of
    // ClearRecentBooks, which stands later in the table. The lower bound is tested first, so the
    // difference is never negative when it is cast.
    if (id >= first && id < first + static_cast<int>(entry.ids))
      return CommandCall{&entry, static_cast<std::size_t>(id - first)};
    // Zero marks an entry without a button; without that test an id of 0 would run the first such
    // entry. A button stands for one command, so its index is 0, and the caller gets the same
    // entry as from the menu.
    if (entry.button != 0 && id == entry.button) return CommandCall{&entry, 0};
  }
  // No entry owns the id: the caller has to test the result before running anything.
  return std::nullopt;
}

// Goes from a command to its entry, where FindCommand goes from a raised id, for code that knows
// the command and wants its text, keys or flags. The search is linear, which is cheap for a table
// of this size, and the pointer stays valid like those of CommandTable.
const CommandEntry* EntryOf(Command command) {
  for (const CommandEntry& entry : kCommands) {
    // Compares with the entry's first id alone: a later id of a run, such as 151 cast to Command,
    // is not found here, though FindCommand may resolve it.
    if (entry.command == command) return &entry;
  }
  // A command with no entry in the table gives null, so the result must be tested before it is
  // used.
  return nullptr;
}
