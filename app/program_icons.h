// Icons of the program's module by resource id. UI thread only.
#pragma once

#include <QtGui/QIcon>

#include "resources/resource_module.h"

// A null icon when the module has no icon of that id.
QIcon LoadProgramIcon(const ResourceModule* module, int iconId);
