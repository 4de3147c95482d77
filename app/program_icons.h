// Icons of the program's module by resource id. UI thread only.
#pragma once

#include <QtGui/QIcon>

#include "resources/resource_module.h"

// An open book with a bookmark and a play arrow: the window's and the About box's.
constexpr int kProgramIcon = 101;
// The buttons' icons; the play button shows the pause icon while the reading runs.
constexpr int kPlayIcon = 102;
constexpr int kPauseIcon = 103;
constexpr int kStopIcon = 104;
constexpr int kPreviousClipIcon = 105;
constexpr int kNextClipIcon = 106;
constexpr int kNextBookmarkIcon = 107;
constexpr int kPreviousBookmarkIcon = 108;
constexpr int kDefineBookmarkIcon = 122;
constexpr int kDefaultVolumeIcon = 123;
constexpr int kDefaultSpeedIcon = 124;

// A null icon when the module has no icon of that id.
QIcon LoadProgramIcon(const ResourceModule* module, int iconId);
