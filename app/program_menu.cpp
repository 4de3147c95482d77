/*
 * Builds the menu bar from the command table, and fills two submenus, the recent books and the
 * voices, anew each time they open. Choosing an item calls onCommand with a numeric id: the
 * entry's own or, in a series of items, that id plus the item's place counted from 0. AddItems
 * takes the entries of one menu place in table order, so the order of calls in AddProgramMenus
 * decides where each group stands. Check marks are read again whenever their menu opens.
 * IsAcceleratorKey searches the same table, so the shortcuts shown and the keys it recognises
 * agree.
 */
#include "app/program_menu.h"

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QProxyStyle>

#include "app/command_table.h"
#include "app/menu_item_accessible.h"
#include "book/display_text.h"
#include "navigator/recent_books.h"

namespace {

class DisabledItemsReachable : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_Menu_AllowActiveAndDisabled) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

QAction* AddItem(QMenu* menu, const char* text, int command, const std::function<void(int)>& onCommand) {
  QAction* action = menu->addAction(QCoreApplication::translate("Menu", text));
  // The lambda holds its own copy of onCommand, so the caller's need not outlive this call; the
  // connection ends with the menu.
  QObject::connect(action, &QAction::triggered, menu, [onCommand, command] { onCommand(command); });
  return action;
}

// A state shown by the item's check mark, read each time its menu opens: while the menus are
// built, what the states belong to may not be there yet.
void ShowCheck(QMenu* menu, QAction* action, const CommandEntry& entry, std::size_t index,
               const MenuChecks& isChecked) {
  action->setCheckable(true);
  // entry is held by reference and read at each opening, so the command table's entries must
  // outlive the menus.
  QObject::connect(menu, &QMenu::aboutToShow, action,
                   [action, &entry, index, isChecked] { action->setChecked(isChecked(entry, index)); });
}

// The table's items of that menu; an entry without a text (the recent books) adds none.
void AddItems(QMenu* menu, MenuPlace place, const std::function<void(int)>& onCommand,
              const MenuChecks& isChecked = {}) {
  for (const CommandEntry& entry : CommandTable()) {
    if (entry.menu != place) continue;
    if (entry.separatorBefore) menu->addSeparator();
    const int command = CommandId(entry.command);
    if (entry.menuText != nullptr) {
      QAction* action = AddItem(menu, entry.menuText, command, onCommand);
      if (entry.keys != QKeyCombination{}) action->setShortcut(QKeySequence(entry.keys));
      if (entry.checked != nullptr && isChecked) ShowCheck(menu, action, entry, 0, isChecked);
    }
    // The ids of a series run on from the entry's own: if that is 300, the third item sends 302.
    // The command numbering must leave room for them.
    for (std::size_t i = 0; i < entry.itemTexts.size(); ++i) {
      QAction* action = AddItem(menu, entry.itemTexts[i], command + static_cast<int>(i), onCommand);
      if (entry.checked != nullptr && isChecked) ShowCheck(menu, action, entry, i, isChecked);
    }
  }
}

void FillRecentBooks(QMenu* menu, const std::function<void(int)>& onCommand) {
  // clear also deletes the actions the menu owns, and their connections go with them, so nothing
  // piles up from one opening to the next.
  menu->clear();
  const std::vector<RecentBook> books = ReadRecentBooks();
  if (books.empty()) {
    // A disabled line stands in for the list; the menu's fixed items at the end are left out as
    // well.
    menu->addAction(QCoreApplication::translate("Menu", "(vacía)"))->setEnabled(false);
    return;
  }
  for (std::size_t i = 0; i < books.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    // «&1» to «&9», then «1&0»: each item has its digit.
    const QString mnemonic = number < 10 ? QStringLiteral("&%1").arg(number) : QStringLiteral("1&0");
    QString title = QString::fromUtf8(books[i].title);
    // A single ampersand in a title would be taken for a mnemonic mark; "Sal & Mar" becomes "Sal
    // && Mar" and is shown as written.
    title.replace(u'&', QStringLiteral("&&"));
    // Still chosen as any other, to hear why it does not open.
    if (!books[i].folderPresent) title += QCoreApplication::translate("Menu", " (no se encuentra)");
    QAction* action = menu->addAction(mnemonic + u' ' + title);
    const QString folder = QString::fromUtf8(DisplayText(books[i].folder));
    action->setToolTip(folder);
    action->setStatusTip(folder);
    SetMenuItemDescription(action, folder);
    // Ids count from 0 and the digits shown from 1: the item marked 3 sends the base id plus 2.
    const int command = CommandId(Command::OpenRecentBook) + static_cast<int>(i);
    QObject::connect(action, &QAction::triggered, menu, [onCommand, command] { onCommand(command); });
  }
  // clear removed these items too, so they are added again after the books.
  AddItems(menu, MenuPlace::RecentBooks, onCommand);
}

// One radio item a voice, the one that reads checked; a choice of the n-th raises its id.
void FillVoices(QMenu* menu, const std::function<void(int)>& onCommand, const VoiceMenuSource& voices) {
  menu->clear();
  // An empty voices function counts as having no voices.
  const VoiceItems items = voices ? voices() : VoiceItems{};
  if (items.names.empty()) {
    menu->addAction(QCoreApplication::translate("Menu", "(ninguna voz)"))->setEnabled(false);
    return;
  }
  auto* group = new QActionGroup(menu);
  // The cap keeps each id below the base id plus kMostVoiceItems.
  const std::size_t count = std::min<std::size_t>(items.names.size(), kMostVoiceItems);
  for (std::size_t i = 0; i < count; ++i) {
    QString name = QString::fromUtf8(items.names[i]);
    name.replace(u'&', QStringLiteral("&&"));
    QAction* action = menu->addAction(name);
    action->setCheckable(true);
    // When inUse matches none of the items shown, none is checked.
    action->setChecked(items.inUse == i);
    group->addAction(action);
    const int command = CommandId(Command::ChooseVoice) + static_cast<int>(i);
    QObject::connect(action, &QAction::triggered, menu, [onCommand, command] { onCommand(command); });
  }
}

}  // namespace

bool IsAcceleratorKey(QKeyCombination keys) {
  // Entries without a shortcut hold the empty combination, so an empty argument would match one of
  // them.
  if (keys == QKeyCombination{}) return false;
  for (const CommandEntry& entry : CommandTable()) {
    if (entry.keys == keys) return true;
  }
  return false;
}

void AddProgramMenus(QMenuBar* menuBar, const std::function<void(int)>& onCommand,
                     const MenuChecks& isChecked, const VoiceMenuSource& voices) {
  QMenu* file = menuBar->addMenu(QCoreApplication::translate("Menu", "&Archivo"));
  AddItems(file, MenuPlace::File, onCommand);
  QMenu* recent = file->addMenu(QCoreApplication::translate("Menu", "Libros &recientes"));
  // Gone books stay disabled but can be reached with the arrows, so that they are heard.
  auto* style = new DisabledItemsReachable;
  // setStyle does not take ownership; with the submenu as its parent, the style is deleted along
  // with it.
  style->setParent(recent);
  recent->setStyle(style);
  QObject::connect(recent, &QMenu::aboutToShow, recent,
                   [recent, onCommand] { FillRecentBooks(recent, onCommand); });
  // The recent books' submenu is already in place, so these items come below it.
  AddItems(file, MenuPlace::FileEnd, onCommand);
  QMenu* play = menuBar->addMenu(QCoreApplication::translate("Menu", "Repr&oducir"));
  AddItems(play, MenuPlace::Play, onCommand);
  play->addSeparator();
  AddItems(play->addMenu(QCoreApplication::translate("Menu", "Volu&men")), MenuPlace::Volume, onCommand);
  AddItems(play->addMenu(QCoreApplication::translate("Menu", "Ve&locidad")), MenuPlace::Speed, onCommand);
  QMenu* voice = play->addMenu(QCoreApplication::translate("Menu", "Vo&z"));
  QObject::connect(voice, &QMenu::aboutToShow, voice,
                   [voice, onCommand, voices] { FillVoices(voice, onCommand, voices); });
  // Check marks need isChecked to be passed; items added by the calls without it stay plain,
  // whatever their entry says.
  AddItems(play, MenuPlace::PlayEnd, onCommand, isChecked);
  AddItems(menuBar->addMenu(QCoreApplication::translate("Menu", "&Marcadores")), MenuPlace::Bookmarks,
           onCommand);
  AddItems(menuBar->addMenu(QCoreApplication::translate("Menu", "&Navegar")), MenuPlace::Navigate, onCommand);
  QMenu* text = menuBar->addMenu(QCoreApplication::translate("Menu", "&Texto"));
  AddItems(text, MenuPlace::Text, onCommand, isChecked);
  AddItems(text->addMenu(QCoreApplication::translate("Menu", "&Interlineado")), MenuPlace::TextSpacing,
           onCommand, isChecked);
  AddItems(text->addMenu(QCoreApplication::translate("Menu", "C&olores")), MenuPlace::TextScheme, onCommand,
           isChecked);
  AddItems(menuBar->addMenu(QCoreApplication::translate("Menu", "Ay&uda")), MenuPlace::Help, onCommand);
}
