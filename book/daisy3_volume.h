// Reads a DAISY 3 book's package and navigation file into a volume. UI thread only.
#pragma once

#include <optional>
#include <string>

#include "book/book_model.h"

// The first regular file of the folder (ending in "/") whose name ends in extension
// (".opf"), ASCII letter case aside, in name order; none when there is none.
[[nodiscard]] std::optional<std::string> FirstFileEndingIn(const std::string& folder,
                                                           std::string_view extension);

// Appends the volume of this package to the list, whose folder holds it: fields from the
// package (dc:Title, dc:Creator, dc:Language, dc:Identifier, dtb:narrator, dtb:totalTime;
// docTitle and docAuthor where the package gives no title or creator), the spine's SMIL
// files, the fingerprint of the package's bytes (no legacy one: 0). The navigation file is
// ncxPath when given, else the one the manifest names, else the first .ncx beside the
// package. opfPath empty: the navigation file is read alone, its links making the spine,
// and its bytes give the fingerprint.
enum class PackageReading { Read, Unreadable, NoNavigationFile };
[[nodiscard]] PackageReading ReadPackageVolume(VolumeList& list, const std::string& opfPath,
                                               const std::string& ncxPath);
