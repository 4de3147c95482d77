// The main window's Archivo → Libros recientes submenu, as the tests open it.
#pragma once

#include <QtCore/QList>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "app/main_window.h"

QMenu* RecentBooksMenu(const MainWindow& window);
// The submenu's items as they are when it opens.
QList<QAction*> OpenedRecentItems(const MainWindow& window);
