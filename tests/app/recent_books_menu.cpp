/*
 * Finds the submenu by its exact text in the first menu, and emits aboutToShow by hand so that its
 * items are filled without showing it.
 */
#include "tests/app/recent_books_menu.h"

#include <QtWidgets/QMenuBar>

QMenu* RecentBooksMenu(const MainWindow& window) {
  QMenu* file = window.menuBar()->actions().at(0)->menu();
  for (QAction* action : file->actions()) {
    if (action->menu() != nullptr && action->text() == QStringLiteral("Libros &recientes"))
      return action->menu();
  }
  return nullptr;
}

QList<QAction*> OpenedRecentItems(const MainWindow& window) {
  QMenu* menu = RecentBooksMenu(window);
  emit menu->aboutToShow();
  return menu->actions();
}
