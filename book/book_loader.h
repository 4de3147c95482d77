// Turns a folder into a VolumeList: a library through DISCINFO.HTML, else a single
// book through NCC.HTML. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "book/book_model.h"

// The new list, which is also CurrentVolumeList from the first step on; none when the
// book cannot be loaded. Each NCC is read once; the first volume keeps the bytes for
// BuildSectionTree. Lists of earlier calls stay alive until ReleaseSupersededBooks.
// A library gives the volumes that can be read; those that cannot (missing, no regular
// file, unreadable, outside the folder, a library read already) are passed over, logged
// and named in the list's unreadVolumes. When DISCINFO.HTML has no body or gives no
// volume, the NCC.HTML beside it is read instead; only without one does the load fail.
[[nodiscard]] VolumeList* LoadBook(const std::string& folder);

// The same for the book of this NCC alone, whatever lies beside it; the list's folder
// is the NCC's.
[[nodiscard]] VolumeList* LoadNccBook(const std::string& nccPath);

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
