#include "app/program_menu.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace {

struct MenuItem {
  const char* text;  // empty for a separator
  int command;
  QKeyCombination keys;
};

constexpr QKeyCombination kNoKeys{};

const MenuItem kFileMenu[] = {
    {"A&brir\tCtrl+A", 106, Qt::CTRL | Qt::Key_A}, {"", 0, kNoKeys}, {"&Salir\tAlt+F4", 104, kNoKeys}};
const MenuItem kPlayMenu[] = {
    {"&Reproducir / Pausa\tCtrl+P", 107, Qt::CTRL | Qt::Key_P},
    {"&Detener\tCtrl+S", 109, Qt::CTRL | Qt::Key_S},
    {"Párrafo siguie&nte\tP", 111, QKeyCombination(Qt::Key_P)},
    {"Párrafo an&terior\tMayúscula+P", 110, Qt::SHIFT | Qt::Key_P},
};
const MenuItem kVolumeMenu[] = {
    {"&Subir volumen\tF10", 114, QKeyCombination(Qt::Key_F10)},
    {"&Bajar volumen\tF9", 115, QKeyCombination(Qt::Key_F9)},
    {"Volumen &predeterminado\tCtrl+F9", 128, Qt::CTRL | Qt::Key_F9},
};
const MenuItem kSpeedMenu[] = {
    {"&Subir velocidad\tF12", 118, QKeyCombination(Qt::Key_F12)},
    {"&Bajar velocidad\tF11", 119, QKeyCombination(Qt::Key_F11)},
    {"Velocidad &predeterminada\tCtrl+F12", 129, Qt::CTRL | Qt::Key_F12},
};
const MenuItem kBookmarkMenu[] = {
    {"&Definir marcador\tCtrl+M", 120, Qt::CTRL | Qt::Key_M},
    {"Mar&cador siguiente\tM", 121, QKeyCombination(Qt::Key_M)},
    {"Marcad&or anterior\tMayúscula+M", 122, Qt::SHIFT | Qt::Key_M},
    {"&Eliminar marcador\tCtrl+Mayúscula+M", 124, Qt::CTRL | Qt::SHIFT | Qt::Key_M},
    {"E&liminar todos los marcadores\tCtrl+Alt+Mayúscula+M", 125, Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_M},
};
const MenuItem kHelpMenu[] = {{"&Acerca de Parlavoz", 102, kNoKeys}};

}  // namespace

bool IsAcceleratorKey(QKeyCombination keys) {
  auto matches = [keys](const auto& items) {
    for (const MenuItem& item : items) {
      if (item.keys != kNoKeys && item.keys == keys) return true;
    }
    return false;
  };
  return matches(kFileMenu) || matches(kPlayMenu) || matches(kVolumeMenu) || matches(kSpeedMenu) ||
         matches(kBookmarkMenu);
}

void AddProgramMenus(QMenuBar* menuBar, const std::function<void(int)>& onCommand) {
  auto addItems = [&onCommand](QMenu* menu, const auto& items) {
    for (const MenuItem& item : items) {
      if (item.command == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QString::fromUtf8(item.text));
      if (item.keys != kNoKeys) action->setShortcut(QKeySequence(item.keys));
      const int command = item.command;
      QObject::connect(action, &QAction::triggered, menu, [onCommand, command] { onCommand(command); });
    }
  };
  addItems(menuBar->addMenu(QStringLiteral("&Archivo")), kFileMenu);
  QMenu* play = menuBar->addMenu(QStringLiteral("Repr&oducir"));
  addItems(play, kPlayMenu);
  play->addSeparator();
  addItems(play->addMenu(QStringLiteral("Volu&men")), kVolumeMenu);
  addItems(play->addMenu(QStringLiteral("Ve&locidad")), kSpeedMenu);
  addItems(menuBar->addMenu(QStringLiteral("&Marcadores")), kBookmarkMenu);
  addItems(menuBar->addMenu(QStringLiteral("Ay&uda")), kHelpMenu);
}
