// Turns a folder into a VolumeList: a library through DISCINFO.HTML, else a single
// book through NCC.HTML. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "book/book_model.h"

// The new list, which is also CurrentVolumeList from the first step on; none when the
// book cannot be loaded. Each NCC is read once; its volume keeps the bytes for
// BuildSectionTree. Lists of earlier calls stay alive until ReleaseSupersededBooks.
[[nodiscard]] VolumeList* LoadBook(const std::string& folder);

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
