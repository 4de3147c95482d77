#include <QtCore/QByteArray>
#include <QtWidgets/QApplication>

#include "app/log_categories.h"
#include "app/main_window.h"
#include "resources/resource_module.h"

int main(int argc, char** argv) {
  // A screen reader started after the program must still find it.
  qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Parlavoz"));
  QApplication::setApplicationDisplayName(QStringLiteral("Parlavoz"));
  RouteLibraryLogsToCategories();
  ShellOptions options;
  if (argc > 1) options.startBook = argv[1];
  {
    MainWindow window(ProgramModule(), std::move(options));
    window.Run();
  }
  return 0;
}
