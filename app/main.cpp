#include <memory>

#include <QtCore/QByteArray>
#include <QtCore/QTranslator>
#include <QtWidgets/QApplication>

#include "app/graphical_session.h"
#include "app/log_categories.h"
#include "app/main_window.h"
#include "app/mpris_service.h"
#include "app/qt_translation.h"
#include "app/termination_signals.h"
#include "resources/resource_module.h"

int main(int argc, char** argv) {
  // A screen reader started after the program must still find it.
  qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  const std::unique_ptr<QApplication> application = StartGraphicalApplication(argc, argv);
  if (!application) return 1;
  QApplication::setApplicationName(QStringLiteral("Parlavoz"));
  QApplication::setApplicationDisplayName(QStringLiteral("Parlavoz"));
  const std::unique_ptr<QTranslator> texts = InstallInterfaceTranslation();
  RouteLibraryLogsToCategories();
  // Outlives the window, so that a signal during its teardown finds a handler, not the default.
  TerminationSignals termination;
  ShellOptions options;
  if (argc > 1) options.startBook = argv[1];
  {
    MainWindow window(ProgramModule(), std::move(options));
    MprisService mediaControls(window);
    mediaControls.Connect(QDBusConnection::sessionBus());
    termination.Listen([&window] { SavePositionAndClose(window); });
    window.Run();
  }
  return 0;
}
