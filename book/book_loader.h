// Turns a folder into a VolumeList: a library through DISCINFO.HTML, else a single
// book through NCC.HTML. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "book/book_model.h"

// The new list, which is also CurrentVolumeList from the first step on; none when the
// book cannot be loaded. Each NCC is read once; the first volume keeps the bytes for
// BuildSectionTree. Lists of earlier calls stay alive until ReleaseSupersededBooks.
// A library gives the volumes that can be read; those that cannot (missing, no regular
// file, unreadable, outside the folder, a library read already) are passed over, logged
// and named in the list's unreadVolumes. When DISCINFO.HTML has no body or gives no
// volume, the NCC.HTML beside it is read instead; only without one does the load fail.
// A folder with neither file is read as a DAISY 3 book when it holds a package (.opf):
// the first in name order (LoadPackageBook).
[[nodiscard]] VolumeList* LoadBook(const std::string& folder);

// The same for the book of this NCC alone, whatever lies beside it; the list's folder
// is the NCC's.
[[nodiscard]] VolumeList* LoadNccBook(const std::string& nccPath);

// The DAISY 3 book of a package (.opf) or a navigation file (.ncx), whatever lies beside
// it; the list's folder is the file's. A .ncx is read with the first .opf beside it, or
// alone when there is none (daisy3_volume.h). Its volume's format is "daisy3".
[[nodiscard]] VolumeList* LoadPackageBook(const std::string& path);

// Whether the name ends in ".opf" or ".ncx" (ASCII letter case aside).
[[nodiscard]] bool NamesPackageBook(std::string_view path);

// The book at a path of any kind a listener may give: a folder (LoadBook), an NCC.HTML
// (LoadNccBook), a DISCINFO.HTML (LoadBook on its folder), a .opf or .ncx
// (LoadPackageBook); none for any other file.
[[nodiscard]] VolumeList* LoadBookAt(const std::string& path);

// Why the last LoadBook, LoadNccBook, LoadPackageBook or LoadBookAt gave no book, for the
// listener to be told: NoNavigationFile when a package (.opf) names no navigation file
// (.ncx) that can be found and none lies beside it. None after a call that gave a book,
// and after ForgetBookLoadFailure (an opening that fails before it loads, as a zip may).
// Any thread, though the reason is the last load's whichever thread made it.
enum class BookLoadFailure { None, Other, NoNavigationFile };
[[nodiscard]] BookLoadFailure LastBookLoadFailure();
void ForgetBookLoadFailure();

// FNV-1a 64 of the bytes, as BookFingerprint takes it of a file's.
[[nodiscard]] std::uint64_t BytesFingerprint(std::string_view bytes);

// FNV-1a 64 of the file's bytes, which names the book wherever it is opened from; 0 when
// the file cannot be opened.
[[nodiscard]] std::uint64_t BookFingerprint(const std::string& path);
// The byte sum that named books before (each byte XOR 0xA001, modulo 2 to the power 32),
// kept to find settings stored under it; 0 when the file cannot be opened.
[[nodiscard]] std::uint32_t LegacyBookFingerprint(const std::string& path);

// Releases CurrentVolumeList and everything under it; returns 1.
int UnloadBook();

// Releases every list that a later LoadBook superseded. The caller calls it once
// nothing points into those lists any more (after a new book is on show).
void ReleaseSupersededBooks();
