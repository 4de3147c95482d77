/*
 * Chooses the interface language from the environment and installs the matching translator. An
 * English locale gets the program's own translation, and once that is installed the navigator's
 * phrases are routed through it; other locales get Qt's Spanish texts. The caller must keep the
 * returned translator, since destroying it takes the translation away.
 */
#include "app/qt_translation.h"

#include <cstdlib>
#include <string_view>

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QTranslator>
#include <QtCore/QtDebug>

#include "navigator/spoken_texts.h"

namespace {

std::string SpokenInEnglish(const char* context, const char* spanish) {
  return QCoreApplication::translate(context, spanish).toStdString();
}

}  // namespace

bool LocaleAsksForEnglish(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    // The first variable with a value decides alone: with LC_ALL=es_ES.UTF-8 and LANG=en_US the
    // answer is false. An empty one counts as unset.
    if (value == nullptr || *value == '\0') continue;
    const std::string_view locale(value);
    return locale == "en" || locale.starts_with("en_") || locale.starts_with("en.") ||
           locale.starts_with("en@");
  }
  return false;
}

std::unique_ptr<QTranslator> InstallQtTranslation() {
  auto translator = std::make_unique<QTranslator>();
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QStringLiteral("qtbase_es"), folder) ||
      !QCoreApplication::installTranslator(translator.get())) {
    qWarning().noquote() << "Qt's Spanish translation (qtbase_es) is not in" << folder
                         << "- Qt's dialogs stay in English";
    return nullptr;
  }
  return translator;
}

std::unique_ptr<QTranslator> InstallInterfaceTranslation() {
  if (!LocaleAsksForEnglish(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"))) {
    return InstallQtTranslation();
  }
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral(":/translations/parlavoz_en.qm")) ||
      !QCoreApplication::installTranslator(translator.get())) {
    qWarning("The program's English translation is missing - it speaks Spanish");
    return nullptr;
  }
  // Set after the translator is installed, because SpokenInEnglish finds its texts through it.
  SetSpokenTranslation(SpokenInEnglish);
  return translator;
}

QString SpokenPhraseText(const std::string& text) {
  // translate() gives back its source text when it knows no translation, so other texts pass
  // unchanged.
  return QCoreApplication::translate("Spoken", text.c_str());
}
