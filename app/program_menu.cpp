/*
 * Builds the menu bar from constant tables that pair each text with a command id and a key, so
 * that the shortcuts and IsAcceleratorKey share one source. AddProgramMenus turns the tables into
 * actions, which hand their id to the caller's onCommand. The recent books are the exception:
 * FillRecentBooks rebuilds their submenu from the stored list each time it opens. Texts are
 * written in Spanish and translated when the actions are made.
 */
#include "app/program_menu.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QProxyStyle>

#include "app/menu_item_accessible.h"
#include "book/display_text.h"
#include "navigator/recent_books.h"

namespace {

// Spanish is the source language of every text; a translation may take its place.
struct MenuItem {
  // What follows the tab is only the hint that the menu draws beside the text. The key that acts
  // is the one in keys, so a change of key must be made in both.
  const char* text;  // empty for a separator
  // 0 marks a separator: addItems tests this, not the empty text.
  int command;
  // With kNoKeys the action gets no shortcut, as for Salir, whose Alt+F4 is here a hint and
  // nothing more.
  QKeyCombination keys;
};

constexpr QKeyCombination kNoKeys{};

// QT_TRANSLATE_NOOP only marks the text for the translation tools; the lookup comes later, in
// AddProgramMenus, with the same context "Menu". Hint and mnemonic are part of the source text, so
// editing either one loses the translation until that is updated too.
const MenuItem kFileMenu[] = {{QT_TRANSLATE_NOOP("Menu", "A&brir\tCtrl+A"), 106, Qt::CTRL | Qt::Key_A}};
// After the recent books.
const MenuItem kFileMenuEnd[] = {{"", 0, kNoKeys},
                                 {QT_TRANSLATE_NOOP("Menu", "&Salir\tAlt+F4"), 104, kNoKeys}};
const MenuItem kPlayMenu[] = {
    {QT_TRANSLATE_NOOP("Menu", "&Reproducir / Pausa\tCtrl+P"), 107, Qt::CTRL | Qt::Key_P},
    {QT_TRANSLATE_NOOP("Menu", "&Detener\tCtrl+S"), 109, Qt::CTRL | Qt::Key_S},
    {QT_TRANSLATE_NOOP("Menu", "Párrafo siguie&nte\tP"), 111, QKeyCombination(Qt::Key_P)},
    {QT_TRANSLATE_NOOP("Menu", "Párrafo an&terior\tMayúscula+P"), 110, Qt::SHIFT | Qt::Key_P},
    {QT_TRANSLATE_NOOP("Menu", "¿&Dónde estoy?\tCtrl+D"), 130, Qt::CTRL | Qt::Key_D},
};
const MenuItem kVolumeMenu[] = {
    {QT_TRANSLATE_NOOP("Menu", "&Subir volumen\tF10"), 114, QKeyCombination(Qt::Key_F10)},
    {QT_TRANSLATE_NOOP("Menu", "&Bajar volumen\tF9"), 115, QKeyCombination(Qt::Key_F9)},
    {QT_TRANSLATE_NOOP("Menu", "Volumen &predeterminado\tCtrl+F9"), 128, Qt::CTRL | Qt::Key_F9},
};
const MenuItem kSpeedMenu[] = {
    {QT_TRANSLATE_NOOP("Menu", "&Subir velocidad\tF12"), 118, QKeyCombination(Qt::Key_F12)},
    {QT_TRANSLATE_NOOP("Menu", "&Bajar velocidad\tF11"), 119, QKeyCombination(Qt::Key_F11)},
    {QT_TRANSLATE_NOOP("Menu", "Velocidad &predeterminada\tCtrl+F12"), 129, Qt::CTRL | Qt::Key_F12},
};
const MenuItem kBookmarkMenu[] = {
    {QT_TRANSLATE_NOOP("Menu", "&Definir marcador\tCtrl+M"), 120, Qt::CTRL | Qt::Key_M},
    {QT_TRANSLATE_NOOP("Menu", "Mar&cador siguiente\tM"), 121, QKeyCombination(Qt::Key_M)},
    {QT_TRANSLATE_NOOP("Menu", "Marcad&or anterior\tMayúscula+M"), 122, Qt::SHIFT | Qt::Key_M},
    {QT_TRANSLATE_NOOP("Menu", "&Eliminar marcador\tCtrl+Mayúscula+M"), 124,
     Qt::CTRL | Qt::SHIFT | Qt::Key_M},
    {QT_TRANSLATE_NOOP("Menu", "E&liminar todos los marcadores\tCtrl+Alt+Mayúscula+M"), 125,
     Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_M},
};
const MenuItem kNavigateMenu[] = {
    {QT_TRANSLATE_NOOP("Menu", "&Título siguiente\tH"), 131, QKeyCombination(Qt::Key_H)},
    {QT_TRANSLATE_NOOP("Menu", "Título &anterior\tMayúscula+H"), 132, Qt::SHIFT | Qt::Key_H},
    {QT_TRANSLATE_NOOP("Menu", "&Nivel de navegación\tL"), 133, QKeyCombination(Qt::Key_L)},
    {"", 0, kNoKeys},
    // Ctrl with the page keys: alone they page through the tree and the sliders.
    {QT_TRANSLATE_NOOP("Menu", "Pá&gina siguiente\tCtrl+AvPág"), 134, Qt::CTRL | Qt::Key_PageDown},
    {QT_TRANSLATE_NOOP("Menu", "Página ante&rior\tCtrl+RePág"), 135, Qt::CTRL | Qt::Key_PageUp},
    {QT_TRANSLATE_NOOP("Menu", "&Ir a la página…\tCtrl+G"), 136, Qt::CTRL | Qt::Key_G},
    {"", 0, kNoKeys},
    {QT_TRANSLATE_NOOP("Menu", "A&vanzar 10 segundos\tCtrl+Derecha"), 137, Qt::CTRL | Qt::Key_Right},
    {QT_TRANSLATE_NOOP("Menu", "R&etroceder 10 segundos\tCtrl+Izquierda"), 138, Qt::CTRL | Qt::Key_Left},
    {QT_TRANSLATE_NOOP("Menu", "Avanzar 1 &minuto\tCtrl+Mayúscula+Derecha"), 139,
     Qt::CTRL | Qt::SHIFT | Qt::Key_Right},
    {QT_TRANSLATE_NOOP("Menu", "Retroceder 1 min&uto\tCtrl+Mayúscula+Izquierda"), 140,
     Qt::CTRL | Qt::SHIFT | Qt::Key_Left},
    {QT_TRANSLATE_NOOP("Menu", "Ir al tiem&po…\tCtrl+T"), 141, Qt::CTRL | Qt::Key_T},
    {"", 0, kNoKeys},
    {QT_TRANSLATE_NOOP("Menu", "Temporizador &de apagado…\tCtrl+Mayúscula+T"), 142,
     Qt::CTRL | Qt::SHIFT | Qt::Key_T},
};
const MenuItem kHelpMenu[] = {{QT_TRANSLATE_NOOP("Menu", "&Acerca de Parlavoz"), 102, kNoKeys}};

// Lets the arrow keys stop on disabled menu items by answering one style hint itself; the other
// hints go on to the style it wraps.
class DisabledItemsReachable : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_Menu_AllowActiveAndDisabled) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

void FillRecentBooks(QMenu* menu, const std::function<void(int)>& onCommand) {
  // Deletes the actions of the last opening together with their connections, so nothing appears or
  // fires twice. An empty list then gets one disabled item and no command to clear it.
  menu->clear();
  const std::vector<RecentBook> books = ReadRecentBooks();
  if (books.empty()) {
    menu->addAction(QCoreApplication::translate("Menu", "(vacía)"))->setEnabled(false);
    return;
  }
  for (std::size_t i = 0; i < books.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    // «&1» to «&9», then «1&0»: each item has its digit.
    const QString mnemonic = number < 10 ? QStringLiteral("&%1").arg(number) : QStringLiteral("1&0");
    QString title = QString::fromUtf8(books[i].title);
    // A single & would be taken as a mnemonic and vanish from the title, so «Pan & vino» is passed
    // as «Pan && vino». The digit's own & is joined on after this and keeps its meaning.
    title.replace(u'&', QStringLiteral("&&"));
    QAction* action = menu->addAction(mnemonic + u' ' + title);
    const QString folder = QString::fromUtf8(DisplayText(books[i].folder));
    action->setToolTip(folder);
    action->setStatusTip(folder);
    SetMenuItemDescription(action, folder);
    action->setEnabled(books[i].folderPresent);
    // The ids follow the order of the list: the first book gets 150 and the tenth 159, just below
    // kClearRecentBooksCommand at 160.
    const int command = kFirstRecentBookCommand + static_cast<int>(i);
    // onCommand is captured by copy, because the action is triggered long after this function and
    // its reference parameter are done.
    QObject::connect(action, &QAction::triggered, menu, [onCommand, command] { onCommand(command); });
  }
  menu->addSeparator();
  QAction* clear = menu->addAction(QCoreApplication::translate("Menu", "&Borrar la lista"));
  QObject::connect(clear, &QAction::triggered, menu, [onCommand] { onCommand(kClearRecentBooksCommand); });
}

}  // namespace

// Looks in the tables, not in the actions, so the answer does not depend on the menus being built.
// Items without a key are skipped, or kNoKeys itself would match. The help table is left out
// because its one item has no key; a key added there needs its table here.
bool IsAcceleratorKey(QKeyCombination keys) {
  auto matches = [keys](const auto& items) {
    for (const MenuItem& item : items) {
      if (item.keys != kNoKeys && item.keys == keys) return true;
    }
    return false;
  };
  return matches(kFileMenu) || matches(kFileMenuEnd) || matches(kPlayMenu) || matches(kVolumeMenu) ||
         matches(kSpeedMenu) || matches(kBookmarkMenu) || matches(kNavigateMenu);
}

void AddProgramMenus(QMenuBar* menuBar, const std::function<void(int)>& onCommand) {
  auto addItems = [&onCommand](QMenu* menu, const auto& items) {
    for (const MenuItem& item : items) {
      if (item.command == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QCoreApplication::translate("Menu", item.text));
      if (item.keys != kNoKeys) action->setShortcut(QKeySequence(item.keys));
      const int command = item.command;
      QObject::connect(action, &QAction::triggered, menu, [onCommand, command] { onCommand(command); });
    }
  };
  QMenu* file = menuBar->addMenu(QCoreApplication::translate("Menu", "&Archivo"));
  addItems(file, kFileMenu);
  QMenu* recent = file->addMenu(QCoreApplication::translate("Menu", "Libros &recientes"));
  // Gone books stay disabled but can be reached with the arrows, so that they are heard.
  auto* style = new DisabledItemsReachable;
  // setStyle does not take ownership, so the submenu is made the style's parent and deletes it.
  style->setParent(recent);
  recent->setStyle(style);
  QObject::connect(recent, &QMenu::aboutToShow, recent,
                   [recent, onCommand] { FillRecentBooks(recent, onCommand); });
  // Added after the submenu, since the order of the calls is the order of the menu: Abrir, Libros
  // recientes, separator, Salir.
  addItems(file, kFileMenuEnd);
  QMenu* play = menuBar->addMenu(QCoreApplication::translate("Menu", "Repr&oducir"));
  addItems(play, kPlayMenu);
  play->addSeparator();
  addItems(play->addMenu(QCoreApplication::translate("Menu", "Volu&men")), kVolumeMenu);
  addItems(play->addMenu(QCoreApplication::translate("Menu", "Ve&locidad")), kSpeedMenu);
  addItems(menuBar->addMenu(QCoreApplication::translate("Menu", "&Marcadores")), kBookmarkMenu);
  addItems(menuBar->addMenu(QCoreApplication::translate("Menu", "&Navegar")), kNavigateMenu);
  addItems(menuBar->addMenu(QCoreApplication::translate("Menu", "Ay&uda")), kHelpMenu);
}
