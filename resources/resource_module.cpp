#include "resources/resource_module.h"

#include <QtCore/QtGlobal>

// A static library's resources stay out of the program until registered by name.
static void RegisterIcons() {
  Q_INIT_RESOURCE(icons);
}

const ResourceModule* ProgramModule() {
  static const ResourceModule module = [] {
    RegisterIcons();
    return ResourceModule{&ProgramVersionBlock(), ":/icons/"};
  }();
  return &module;
}
