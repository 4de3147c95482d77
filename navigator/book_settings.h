// Where the navigator keeps each book's memory in the settings store (HKEY_CURRENT_USER).
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* kProgramKey = "Software\\Parlavoz";
inline constexpr const char* kLastBookValue = "UltimoLibro";
inline constexpr const char* kBookFolderValue = "PathLibro";
inline constexpr const char* kPositionValue = "UltimoParrafo";
inline constexpr const char* kVolumeValue = "UltimoVolumen";
inline constexpr const char* kSpeedValue = "UltimaVelocidad";
inline constexpr const char* kBookmarksSubkey = "Marcadores";
inline constexpr const char* kBookmarkValuePrefix = "Marcador";
// Room for a stored string: the store reads at most 259 characters.
inline constexpr std::uint32_t kValueCapacity = 260;

// The sliders' ranges; stored values outside them are clamped before use.
inline constexpr std::int32_t kMinVolume = -4000;
inline constexpr std::int32_t kMaxVolume = 0;
inline constexpr std::int32_t kMinSpeed = 70;
inline constexpr std::int32_t kMaxSpeed = 150;

// "Software\Parlavoz\" and the fingerprint in unsigned decimal.
std::string BookKeyOf(std::uint32_t fingerprint);

// The NCC path without its last component: the book's folder, no trailing "/".
// A file at the top of the file system gives "/".
std::string FolderOfNccPath(const std::string& nccPath);
