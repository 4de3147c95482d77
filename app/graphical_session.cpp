/*
 * Checks the environment, then builds the QApplication under a temporary message handler. During
 * that time platform messages are kept back and a fatal one ends the program with the explanation;
 * once construction succeeds, the former handler returns and receives what was kept.
 */
#include "app/graphical_session.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <vector>

#include <QtCore/QtGlobal>
#include <QtWidgets/QApplication>

#include "app/log_categories.h"

namespace {

constexpr const char* kHowToGiveOne =
    "Parlavoz es un programa de escritorio: ábralo desde el menú del escritorio o desde un terminal "
    "de la sesión gráfica. Para una prueba sin pantalla, use un servidor X virtual: xvfb-run parlavoz\n";

bool Named(const char* variable) {
  // A variable set to an empty value counts as missing.
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

QtMessageHandler previousHandler = nullptr;

// The platform's own complaints, held back: said only if the platform starts after all.
struct HeldMessage {
  QtMsgType type;
  const char* category;
  QString text;
};
std::vector<HeldMessage> heldMessages;

void EndOnPlatformFailure(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    // The category may be null, which a string_view cannot be built from. A prefix match also
    // takes in subcategories such as qt.qpa.plugin.
    if (context.category != nullptr && std::string_view(context.category).starts_with("qt.qpa")) {
      heldMessages.push_back({type, context.category, message});
    } else {
      previousHandler(type, context, message);
    }
    return;
  }
  std::fprintf(stderr, "parlavoz: no se puede abrir la pantalla de la sesión gráfica (");
  const char* separator = "";
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    if (!Named(variable)) continue;
    std::fprintf(stderr, "%s%s=%s", separator, variable, std::getenv(variable));
    separator = ", ";
  }
  std::fprintf(stderr, ").\n%s", kHowToGiveOne);
  // Returning would let Qt abort. _Exit leaves at once, running no destructors or exit handlers
  // while the application object is only half built.
  std::_Exit(1);
}

}  // namespace

std::unique_ptr<QApplication> StartGraphicalApplication(int& argc, char** argv) {
  if (!Named("QT_QPA_PLATFORM") && !Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) {
    std::fprintf(
        stderr, "parlavoz: necesita una sesión gráfica y no hay ninguna (ni DISPLAY ni WAYLAND_DISPLAY).\n%s",
        kHowToGiveOne);
    return nullptr;
  }
  // Qt says a platform that fails to start as a fatal message, then aborts.
  previousHandler = qInstallMessageHandler(EndOnPlatformFailure);
  auto application = std::make_unique<QApplication>(argc, argv);
  // The former handler goes back before previousHandler is cleared below, because
  // EndOnPlatformFailure calls through that pointer.
  qInstallMessageHandler(previousHandler);
  for (const HeldMessage& held : heldMessages) {
    // Only type, category and text were kept, so the message is passed on without file, line or
    // function.
    previousHandler(held.type, QMessageLogContext(nullptr, 0, nullptr, held.category), held.text);
  }
  heldMessages.clear();
  previousHandler = nullptr;
  StampStartPhase("QApplication made");
  return application;
}
