/*
 * Decides from the arguments whether the program opens its window or only answers on the terminal.
 * ReadCommandLine creates no Qt application and leaves argv as it is; its result then tells
 * AnswerOnTerminal what to print. The text functions look up their translations when they are
 * called, so AnswerOnTerminal sets up the application and the translator before it calls them.
 */
#include "app/command_line.h"

#include <cstdio>
#include <memory>
#include <string_view>

#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtCore/QTranslator>

#include "app/qt_translation.h"
#include "app/version_info.h"
#include "resources/resource_module.h"

namespace {

// As the About box names the program: its internal name and major.minor version.
QString VersionLine() {
  VersionInfo versionInfo;
  versionInfo.Load(ProgramModule());
  // Set before the call, so that the pointer is never read uninitialised.
  const char* internalName = "Parlavoz";
  versionInfo.GetInternalName(&internalName);
  std::string versionText;
  versionInfo.GetVersionText(&versionText);
  // The name points into the version block: read before it is released.
  const QString line = QString::fromUtf8(internalName) + u' ' + QString::fromStdString(versionText);
  versionInfo.Release();
  return line;
}

QString HelpText() {
  return QCoreApplication::translate("CommandLine",
                                     "Uso: parlavoz [LIBRO]\n"
                                     "Reproduce libros hablados DAISY 2.02 y DAISY 3.\n") +
         u'\n' +
         QCoreApplication::translate("CommandLine",
                                     "LIBRO es la carpeta de un libro o de una biblioteca, su NCC.HTML, el\n"
                                     ".opf o el .ncx de un libro DAISY 3, o un libro comprimido en .zip.\n"
                                     "Sin LIBRO, abre el libro de un soporte montado o, si no hay ninguno,\n"
                                     "el último libro que se abrió, donde se dejó.\n") +
         u'\n' +
         QCoreApplication::translate("CommandLine",
                                     "Opciones:\n"
                                     "  -h, --help     muestra esta ayuda y termina\n"
                                     "      --version  muestra la versión y termina\n"
                                     "      --         lo que sigue es el LIBRO, aunque empiece por «-»\n"
                                     "Y las opciones propias de Qt, como -platform NOMBRE.\n");
}

QString MistakeText(const CommandLine& line) {
  // The argument comes in the locale's encoding, unlike the program's own texts.
  const QString argument = QString::fromLocal8Bit(line.argument.c_str());
  // A choice of two: every request but kUnknownOption gets the second book's text, so this is
  // called for the two mistakes alone.
  const QString mistake =
      line.request == CommandRequest::kUnknownOption
          ? QCoreApplication::translate("CommandLine", "parlavoz: opción desconocida «%1»\n").arg(argument)
          : QCoreApplication::translate("CommandLine", "parlavoz: se abre un solo libro; sobra «%1»\n")
                .arg(argument);
  return mistake +
         QCoreApplication::translate("CommandLine", "Pruebe «parlavoz --help» para ver las opciones.\n");
}

// Qt's own options, which the application object takes out of the arguments later: with one
// dash or two, those with a value as "-style fusion" or "-style=fusion".
constexpr std::string_view kQtOptionsWithValue[] = {"platform",      "platformpluginpath",
                                                    "platformtheme", "plugin",
                                                    "qmljsdebugger", "qwindowgeometry",
                                                    "qwindowicon",   "qwindowtitle",
                                                    "session",       "display",
                                                    "geometry",      "title",
                                                    "icon",          "name",
                                                    "style",         "stylesheet"};
// These take no value: "-reverse=x" matches nothing and is an unknown option.
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb"};

// How many arguments from this one are Qt's: 0 (not Qt's), 1 or 2 (with its value).
int QtOptionLength(std::string_view argument, bool valueFollows) {
  // Needs an argument that begins with a dash, as the caller has checked; "--style" and "-style"
  // both leave "style".
  argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
  for (const std::string_view flag : kQtFlags) {
    if (argument == flag) return 1;
  }
  for (const std::string_view option : kQtOptionsWithValue) {
    // As the last argument, the option counts alone, so that the caller does not step past argc.
    if (argument == option) return valueFollows ? 2 : 1;
    // The "=" must follow the whole name: "stylesheet=x" also starts with "style", but "sheet=x"
    // remains, so the search goes on to "stylesheet".
    if (argument.starts_with(option) && argument.substr(option.size()).starts_with('=')) return 1;
  }
  return 0;
}

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool optionsEnded = false;
  // Kept apart from line.book, since an empty argument also counts as the book named.
  bool bookNamed = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    // The size test comes first, so front() is never called on an empty argument.
    if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
      if (argument == "--") {
        optionsEnded = true;
        continue;
      }
      // A fresh result: a book or a second-book mistake read earlier is dropped.
      if (argument == "-h" || argument == "--help") return {CommandRequest::kShowHelp, {}, {}};
      if (argument == "--version") return {CommandRequest::kShowVersion, {}, {}};
      if (const int qtArguments = QtOptionLength(argument, i + 1 < argc)) {
        // The loop adds the other step: for "-style fusion" the length is 2, so i moves by 1 here
        // and by 1 in the loop.
        i += qtArguments - 1;
        continue;
      }
      return {CommandRequest::kUnknownOption, {}, std::string(argument)};
    }
    if (bookNamed) {
      // Said only once the whole line is read: a later --help still answers.
      if (line.request == CommandRequest::kOpenWindow) {
        // Only the first extra book is kept: "a b c" reports b.
        line.request = CommandRequest::kSecondBook;
        line.argument = argument;
      }
      continue;
    }
    line.book = argument;
    bookNamed = true;
  }
  return line;
}

int AnswerOnTerminal(const CommandLine& line, int argc, char** argv) {
  // Holds a reference to argc, which as a parameter outlives it.
  QCoreApplication application(argc, argv);
  // Held until the return, since a destroyed translator no longer translates; declared after the
  // application, it is destroyed before it.
  const std::unique_ptr<QTranslator> texts = InstallInterfaceTranslation();
  switch (line.request) {
    case CommandRequest::kShowHelp:
      std::fputs(HelpText().toUtf8().constData(), stdout);
      return 0;
    case CommandRequest::kShowVersion:
      std::fputs((VersionLine() + u'\n').toUtf8().constData(), stdout);
      return 0;
    case CommandRequest::kUnknownOption:
    case CommandRequest::kSecondBook:
      std::fputs(MistakeText(line).toUtf8().constData(), stderr);
      return 2;
    case CommandRequest::kOpenWindow:
      // Nothing to print for this request; the status is 0.
      break;
  }
  return 0;
}
