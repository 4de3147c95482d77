#include "app/qt_translation.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QTranslator>
#include <QtCore/QtDebug>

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
