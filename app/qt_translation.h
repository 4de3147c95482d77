// The language the program speaks: Spanish, its own, unless the locale asks for English.
// Qt's own texts (the file dialog, standard buttons, context menus) follow. UI thread only.
#pragma once

#include <memory>
#include <string>

#include <QtCore/QString>

class QTranslator;

// Whether the locale the user chose asks for English: the first of LC_ALL, LC_MESSAGES and
// LANG that is set (as the C library reads them) names "en" or "en_*". Null for unset.
bool LocaleAsksForEnglish(const char* lcAll, const char* lcMessages, const char* lang);

// Loads Qt's Spanish translation from Qt's translations folder and installs it in the
// application; none when it is not installed (Qt's texts then stay English). The
// translation is removed again when the translator is destroyed.
std::unique_ptr<QTranslator> InstallQtTranslation();

// For the process's locale: the program's English translation, compiled in, also for what
// the screen reader is told; else Qt's Spanish one as above.
std::unique_ptr<QTranslator> InstallInterfaceTranslation();

// A fixed phrase of the navigator (it hands them on in Spanish) in the listener's
// language; any other text as it is.
QString SpokenPhraseText(const std::string& text);
