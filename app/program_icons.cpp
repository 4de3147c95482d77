/*
 * Builds an icon's path from the module's prefix and the id, and loads it from there.
 */
#include "app/program_icons.h"

#include <QtCore/QFile>
#include <QtCore/QString>

QIcon LoadProgramIcon(const ResourceModule* module, int iconId) {
  if (module == nullptr || module->iconPrefix == nullptr || iconId == 0) return {};
  const QString path = QString::fromUtf8(module->iconPrefix) + QString::number(iconId);
  // A QIcon given a file name is not null even when the file is missing.
  if (!QFile::exists(path)) return {};
  return QIcon(path);
}
