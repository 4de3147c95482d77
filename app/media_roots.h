// Roots of mounted media, read from the system's mount table: the mount points under
// /media, /run/media and /mnt, without network and pseudo file systems. UI thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "navigator/window_services.h"

// The candidates of a mount table's text (the format of /proc/self/mounts), in path
// order; mediumPresent is left false.
std::vector<MediaRoot> MediaRootsOfMountTable(std::string_view mountTable);
// The roots of this system; a readable root counts as a medium present.
std::vector<MediaRoot> SystemMediaRoots();
