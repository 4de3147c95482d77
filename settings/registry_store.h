// The ten settings functions: keys with named and unnamed string and 32-bit values,
// kept per user in an SQLite database under $XDG_CONFIG_HOME/parlavoz/.
// Results: 1 for success, 0 for failure (a failed read delivers the default).
// Each call is one transaction; one that returned 1 has reached the disk. A damaged database is
// moved aside and a new one started; a store that cannot be written fails writes and reads defaults.
// Both are logged as warnings, the second once until a write lands again, not at every write.
// RegGetString writes at most size bytes, always terminated: it reads a string of at most
// min(size - 1, 259) characters and cuts the default to the same; size 0 is refused.
// The null and the empty value name both address the unnamed value.
// Any thread; the program calls them on the UI thread. Several calls as one step: settings_transaction.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using HKEY = std::uintptr_t;

constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

constexpr std::uint32_t REG_SZ = 1;
constexpr std::uint32_t REG_DWORD = 4;

[[nodiscard]] int RegCreateKeyPath(HKEY root, const char* keyPath, const char* text);
int RegDeleteKeyTree(HKEY root, const char* keyPath);
[[nodiscard]] int RegDeleteNamedValue(HKEY root, const char* keyPath, const char* valueName);
[[nodiscard]] int RegWriteStringValue(HKEY root, const char* keyPath, const char* valueName,
                                      const char* text);
int RegPutString(HKEY root, const char* keyPath, const char* valueName, const char* text);
int RegGetString(HKEY root, const char* keyPath, const char* valueName, const char* defaultText, char* output,
                 std::uint32_t size);
[[nodiscard]] int RegWriteDwordValue(HKEY root, const char* keyPath, const char* valueName,
                                     std::uint32_t value);
int RegPutDword(HKEY root, const char* keyPath, const char* valueName, std::uint32_t value);
int RegGetDword(HKEY root, const char* keyPath, const char* valueName, std::uint32_t* output,
                std::uint32_t defaultValue);
[[nodiscard]] std::uint32_t RegCountValues(HKEY root, const char* keyPath);

// Beside the ten, for texts that no 260-byte buffer holds (a book's folder on a file system with
// long names): the same REG_SZ values, of any length, so that either kind of call reads what the
// other wrote as far as its budget allows. Key paths and value names keep the 259-character limit;
// a text with a zero byte in it is refused. The put creates the key (and keeps it when the value
// is refused) and asks the test hook of store_write_hook.h, as RegPutString does.
[[nodiscard]] bool RegPutLongString(HKEY root, const char* keyPath, const char* valueName,
                                    std::string_view text);
// The whole string; none when the value is absent, not a string, or the store cannot be read.
[[nodiscard]] std::optional<std::string> RegGetLongString(HKEY root, const char* keyPath,
                                                          const char* valueName);
