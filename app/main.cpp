#include <cstdio>
#include <memory>
#include <string>

#include <QtCore/QByteArray>
#include <QtCore/QTranslator>
#include <QtWidgets/QApplication>

#include "app/command_line.h"
#include "app/graphical_session.h"
#include "app/handed_book_opener.h"
#include "app/log_categories.h"
#include "app/main_window.h"
#include "app/mpris_service.h"
#include "app/qt_translation.h"
#include "app/single_instance.h"
#include "app/store_lock.h"
#include "app/termination_signals.h"
#include "resources/resource_module.h"
#include "settings/settings_location.h"

int main(int argc, char** argv) {
  const CommandLine commandLine = ReadCommandLine(argc, argv);
  if (commandLine.request != CommandRequest::kOpenWindow) return AnswerOnTerminal(commandLine, argc, argv);
  // A screen reader started after the program must still find it.
  qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  const std::unique_ptr<QApplication> application = StartGraphicalApplication(argc, argv);
  if (!application) return 1;
  QApplication::setApplicationName(QStringLiteral("Parlavoz"));
  QApplication::setApplicationDisplayName(QStringLiteral("Parlavoz"));
  const std::unique_ptr<QTranslator> texts = InstallInterfaceTranslation();
  RouteLibraryLogsToCategories();
  const std::string& startBook = commandLine.book;
  // One program per settings store: a later one hands its book over and ends before it reads
  // or writes anything of the store, so the places of two programs never overwrite each other.
  const std::string store = SettingsFolder();
  SingleInstance instance(store);
  if (instance.Claim(QDBusConnection::sessionBus(), HandedBookPath(startBook)) ==
      InstanceClaim::kHandedOver) {
    return 0;
  }
  StoreLock storeLock;
  if (storeLock.Take(store) == StoreLockResult::kTakenByAnother) {
    // Status 1: the book asked for was opened nowhere.
    std::fprintf(stderr,
                 "parlavoz: otro Parlavoz ya está abierto con esta configuración (%s) y no se le pudo pasar "
                 "el libro por el bus de la sesión. Use la ventana que ya está abierta, o ciérrela antes.\n",
                 store.c_str());
    return 1;
  }
  // Outlives the window, so that a signal during its teardown finds a handler, not the default.
  TerminationSignals termination;
  ShellOptions options;
  options.startBook = startBook;
  {
    MainWindow window(ProgramModule(), std::move(options));
    MprisService mediaControls(window);
    mediaControls.Connect(QDBusConnection::sessionBus());
    HandedBookOpener handedBooks(window);
    instance.Serve([&handedBooks](const std::string& book) { handedBooks.Receive(book); });
    termination.Listen([&window] { SavePositionAndClose(window); });
    window.Run();
    instance.Serve(nullptr);
  }
  return 0;
}
