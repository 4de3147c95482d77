#include "app/program_menu.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace {

// Spanish is the source language of every text; a translation may take its place.
struct MenuItem {
  const char* text;  // empty for a separator
  int command;
  QKeyCombination keys;
};

constexpr QKeyCombination kNoKeys{};

const MenuItem kFileMenu[] = {{QT_TRANSLATE_NOOP("Menu", "A&brir\tCtrl+A"), 106, Qt::CTRL | Qt::Key_A},
                              {"", 0, kNoKeys},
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

}  // namespace

bool IsAcceleratorKey(QKeyCombination keys) {
  auto matches = [keys](const auto& items) {
    for (const MenuItem& item : items) {
      if (item.keys != kNoKeys && item.keys == keys) return true;
    }
    return false;
  };
  return matches(kFileMenu) || matches(kPlayMenu) || matches(kVolumeMenu) || matches(kSpeedMenu) ||
         matches(kBookmarkMenu) || matches(kNavigateMenu);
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
  addItems(menuBar->addMenu(QCoreApplication::translate("Menu", "&Archivo")), kFileMenu);
  QMenu* play = menuBar->addMenu(QCoreApplication::translate("Menu", "Repr&oducir"));
  addItems(play, kPlayMenu);
  play->addSeparator();
  addItems(play->addMenu(QCoreApplication::translate("Menu", "Volu&men")), kVolumeMenu);
  addItems(play->addMenu(QCoreApplication::translate("Menu", "Ve&locidad")), kSpeedMenu);
  addItems(menuBar->addMenu(QCoreApplication::translate("Menu", "&Marcadores")), kBookmarkMenu);
  addItems(menuBar->addMenu(QCoreApplication::translate("Menu", "&Navegar")), kNavigateMenu);
  addItems(menuBar->addMenu(QCoreApplication::translate("Menu", "Ay&uda")), kHelpMenu);
}
