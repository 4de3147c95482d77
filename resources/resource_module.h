// The module that dialogs, icons and the version block are loaded from: the program's
// own compiled-in resources. Tests may make modules of their own (for instance one
// without a version block). UI thread only.
#pragma once

#include "resources/version_block.h"

struct ResourceModule {
  const VersionBlock* versionBlock;  // none: the version data cannot be read
  const char* iconPrefix;            // Qt resource folder of the icons, named by id
};

// The program's module; makes the compiled-in icons available on first call.
const ResourceModule* ProgramModule();
