// Where a book lies: the files that make a folder a book's folder, and the zip files that
// hold one. Names match whatever their letter case; only regular files count.
#pragma once

#include <string>
#include <string_view>

// A file name that makes its folder a book's: NCC.HTML, DISCINFO.HTML or a DAISY 3
// package (*.opf).
[[nodiscard]] bool IsBookFileName(std::string_view name);

// The folder holds a DAISY 3 package file (*.opf).
[[nodiscard]] bool FolderHoldsPackage(const std::string& folder);

// The folder holds NCC.HTML, DISCINFO.HTML or a package file.
[[nodiscard]] bool FolderHoldsBook(const std::string& folder);

// A regular file whose name ends in ".zip".
[[nodiscard]] bool IsZipFile(const std::string& path);
