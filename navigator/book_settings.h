// Where the navigator keeps each book's memory in the settings store (HKEY_CURRENT_USER).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kProgramKey = "Software\\Parlavoz";
inline constexpr const char* kLastBookValue = "UltimoLibro";
inline constexpr const char* kBookFolderValue = "PathLibro";
// The title as the title field shows it (UTF-8), for the list of recent books.
inline constexpr const char* kBookTitleValue = "TituloLibro";
inline constexpr const char* kPositionValue = "UltimoParrafo";
// Where in the stored clip the reading stood: the position's own text, ";" and milliseconds
// into the clip. It counts only while the position it names is the stored one.
inline constexpr const char* kOffsetValue = "UltimoInstante";
inline constexpr const char* kVolumeValue = "UltimoVolumen";
inline constexpr const char* kSpeedValue = "UltimaVelocidad";
inline constexpr const char* kBookmarksSubkey = "Marcadores";
inline constexpr const char* kBookmarkValuePrefix = "Marcador";
// The books opened lately: "Libro1" (the newest) to "Libro10", each a fingerprint.
inline constexpr const char* kRecentBooksKey = "Software\\Parlavoz\\Recientes";
inline constexpr const char* kRecentBookValuePrefix = "Libro";
// The longest text that older versions read back from the store: a text the program stores for
// them stays within it, and a longer one reads as none.
inline constexpr std::size_t kMostStoredTextLength = 259;
// A string value under HKEY_CURRENT_USER read as older versions read it; none when absent, not a
// string, unreadable or longer than kMostStoredTextLength.
std::optional<std::string> ReadStoredText(const std::string& key, const char* name);

// The sliders' ranges; stored values outside them are clamped before use.
inline constexpr std::int32_t kMinVolume = -4000;
inline constexpr std::int32_t kMaxVolume = 0;
// From half to three times the normal speed: the recordings keep their pitch (scaletempo)
// and the synthetic voice speaks at its own rate across all of it.
inline constexpr std::int32_t kMinSpeed = 50;
inline constexpr std::int32_t kMaxSpeed = 300;

// "Software\Parlavoz\" and the fingerprint in unsigned decimal.
std::string BookKeyOf(std::uint64_t fingerprint);
// The same of a fingerprint already written in decimal, as the store lists them.
std::string BookKeyOf(std::string_view fingerprint);

// Settings kept under a book's older key move with the listener to its new key: when key has
// nothing yet and olderKey names the same folder, key gets every value and subkey below
// olderKey, in one transaction. olderKey stays, for a book elsewhere with the same old name.
// True when the settings were adopted.
bool AdoptOlderBookKey(const std::string& key, const std::string& olderKey, const std::string& folder);

// The NCC path without its last component: the book's folder, no trailing "/".
// A file at the top of the file system gives "/".
std::string FolderOfNccPath(const std::string& nccPath);
