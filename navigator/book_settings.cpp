/*
 * Works out the registry paths of a book's settings, reads stored text within a length limit, and
 * copies one book's settings to another key. The copy works from a snapshot of the store:
 * PathAtOrUnder picks out the keys at or below a given one, and CopyKey writes each of them again
 * under the new path. The transaction is committed only after the last key is copied.
 */
#include "navigator/book_settings.h"

#include <optional>
#include <string_view>

#include "book/ascii_text.h"
#include "navigator/book_memory.h"
#include "settings/registry_store.h"
#include "settings/settings_snapshot.h"
#include "settings/settings_transaction.h"

namespace {

// The snapshot names keys from their root's name.
constexpr std::string_view kUserRootName = "HKEY_CURRENT_USER\\";

// The path below HKEY_CURRENT_USER of a snapshot key at or under key; none for other keys.
std::optional<std::string_view> PathAtOrUnder(const SnapshotKey& found, const std::string& key) {
  std::string_view path = found.path;
  if (!StartsWithIgnoringAsciiCase(path, kUserRootName)) return std::nullopt;
  path.remove_prefix(kUserRootName.size());
  if (!StartsWithIgnoringAsciiCase(path, key)) return std::nullopt;
  // The match must end at a separator: for a key ending in "\12", a path ending in "\123" shares
  // the prefix, but its next character is '3', so it is another book's.
  if (path.size() > key.size() && path[key.size()] != '\\') return std::nullopt;
  return path;
}

bool CopyKey(const SnapshotKey& from, const std::string& to) {
  if (RegCreateKeyPath(HKEY_CURRENT_USER, to.c_str(), nullptr) != 1) return false;
  for (const SnapshotValue& value : from.values) {
    const int written =
        value.type == REG_DWORD
            ? RegWriteDwordValue(HKEY_CURRENT_USER, to.c_str(), value.name.c_str(), value.number)
            : RegWriteStringValue(HKEY_CURRENT_USER, to.c_str(), value.name.c_str(), value.text.c_str());
    if (written != 1) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadStoredText(const std::string& key, const char* name) {
  std::optional<std::string> text = RegGetLongString(HKEY_CURRENT_USER, key.c_str(), name);
  if (text && text->size() > kMostStoredTextLength) return std::nullopt;
  return text;
}

std::string BookKeyOf(std::uint64_t fingerprint) {
  return BookKeyOf(std::to_string(fingerprint));
}

std::string BookKeyOf(std::string_view fingerprint) {
  return std::string(kProgramKey) + "\\" + std::string(fingerprint);
}

bool AdoptOlderBookKey(const std::string& key, const std::string& olderKey, const std::string& folder) {
  // The cheap reads first: a book opened before under its new key never reads the whole store.
  if (EqualsIgnoringAsciiCase(key, olderKey) || RegCountValues(HKEY_CURRENT_USER, key.c_str()) > 0)
    return false;
  if (BookMemory(olderKey).Folder() != folder) return false;
  SettingsTransaction transaction;
  const SettingsSnapshot snapshot = ReadSettingsSnapshot();
  if (snapshot.unreadable) return false;
  for (const SnapshotKey& found : snapshot.keys) {
    // Catches what the count of values above misses: a key that has subkeys but no values of its
    // own. The whole snapshot is checked before the first write.
    if (PathAtOrUnder(found, key)) return false;
  }
  for (const SnapshotKey& found : snapshot.keys) {
    const std::optional<std::string_view> path = PathAtOrUnder(found, olderKey);
    // The tail keeps its leading backslash: "\Marcadores" below olderKey lands at key +
    // "\Marcadores". For olderKey itself the tail is empty and the values go into key.
    if (path && !CopyKey(found, key + std::string(path->substr(olderKey.size())))) return false;
  }
  return transaction.Commit() == 1;
}

std::string FolderOfNccPath(const std::string& nccPath) {
  const std::size_t slash = nccPath.find_last_of('/');
  if (slash == std::string::npos) return {};
  // For "/ncc.html" the cut below would give an empty text, the same as for a path without a
  // slash.
  if (slash == 0) return "/";
  return nccPath.substr(0, slash);
}
