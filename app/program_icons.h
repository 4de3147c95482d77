// Icons of the program's module by resource id. UI thread only.
#pragma once

#include <QtGui/QIcon>

#include "resources/resource_module.h"

// Icon 101, an open book with a bookmark and a play arrow: the window's and the About box's.
constexpr int kProgramIcon = 101;

// A null icon when the module has no icon of that id.
QIcon LoadProgramIcon(const ResourceModule* module, int iconId);
