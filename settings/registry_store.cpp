/*
 * Offers registry-style reads and writes on the SQLite settings database. Each settings function
 * checks its arguments, then hands a lambda to RunSettingsCall, which holds the settings lock,
 * runs it in a transaction (a savepoint inside a scope) and returns its result, or 0 when the
 * database failed. The access mode decides what may come into being: kCreate can make the
 * database, while kUpdate and kRead need one that exists. A writing lambda can run twice, when a
 * damaged database is replaced, so it must not rely on running once.
 */
#include "settings/registry_store.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "settings/key_tree.h"
#include "settings/settings_access.h"
#include "settings/store_write_hook.h"

namespace {

// Every key path, value name, text and default must fit a 260-byte buffer with its terminator.
constexpr std::size_t kMaxLength = 259;

bool IsRoot(HKEY root) {
  // A range test is enough because the seven root handles are consecutive numbers; a new root must
  // keep them so.
  return root >= HKEY_CLASSES_ROOT && root <= HKEY_DYN_DATA;
}

// A null optional text passes: where it is required, the caller checks it.
bool Fits(const char* text) {
  // strnlen stops after 260 bytes, however long the text: 259 characters pass, while 260 or more
  // all measure 260 and fail.
  return text == nullptr || strnlen(text, kMaxLength + 1) <= kMaxLength;
}

// The null name and the empty name both address the unnamed value, as in the registry.
std::string_view NameOf(const char* name) {
  return name == nullptr ? std::string_view() : name;
}

// Has no lock of its own: the setter takes SettingsMutex, and the writers ask the hook inside
// RunSettingsCall, which holds the same mutex.
StringWriteHook& WriteHook() {
  static StringWriteHook hook;
  return hook;
}

// The output needs room for budget + 1 bytes. With a size of 5 the budget is 4, and "abcdef"
// arrives as "abcd" and a zero.
void DeliverDefault(const char* defaultText, char* output, std::size_t budget) {
  std::size_t length = strnlen(defaultText, budget);
  std::memcpy(output, defaultText, length);
  output[length] = '\0';
}

}  // namespace

void SetStringWriteHookForTests(StringWriteHook hook) {
  std::lock_guard lock(SettingsMutex());
  WriteHook() = std::move(hook);
}

// An overlong text is refused before any key is made, unlike in RegPutString. A null text creates
// the key alone and leaves an unnamed value already there as it was.
int RegCreateKeyPath(HKEY root, const char* keyPath, const char* text) {
  if (!IsRoot(root) || keyPath == nullptr || !Fits(keyPath) || !Fits(text)) return 0;
  return RunSettingsCall(SettingsAccess::kCreate, [&](SettingsDatabase& database) {
    std::int64_t key = CreateKey(database, RootKeyId(root), keyPath);
    if (key == kNoKey) return 0;
    // A failed write is recorded on the database, and the whole call then fails.
    if (text != nullptr) static_cast<void>(WriteString(database, key, {}, text));
    return 1;
  });
}

int RegDeleteKeyTree(HKEY root, const char* keyPath) {
  if (!IsRoot(root) || keyPath == nullptr || !Fits(keyPath)) return 0;
  return RunSettingsCall(SettingsAccess::kUpdate, [&](SettingsDatabase& database) {
    std::int64_t key = FindKey(database, RootKeyId(root), keyPath);
    return key != kNoKey && DeleteKey(database, key) ? 1 : 0;
  });
}

int RegDeleteNamedValue(HKEY root, const char* keyPath, const char* valueName) {
  // A null name is refused here, though the other calls take it for the unnamed value; to delete
  // that one, pass "".
  if (!IsRoot(root) || keyPath == nullptr || valueName == nullptr || !Fits(keyPath) || !Fits(valueName)) {
    return 0;
  }
  return RunSettingsCall(SettingsAccess::kUpdate, [&](SettingsDatabase& database) {
    std::int64_t key = FindKey(database, RootKeyId(root), keyPath);
    return key != kNoKey && DeleteValue(database, key, valueName) ? 1 : 0;
  });
}

int RegWriteStringValue(HKEY root, const char* keyPath, const char* valueName, const char* text) {
  if (!IsRoot(root) || keyPath == nullptr || text == nullptr || !Fits(keyPath) || !Fits(valueName) ||
      !Fits(text)) {
    return 0;
  }
  return RunSettingsCall(SettingsAccess::kUpdate, [&](SettingsDatabase& database) {
    // A missing key fails the write; RegPutString is the call that creates it.
    std::int64_t key = FindKey(database, RootKeyId(root), keyPath);
    return key != kNoKey && WriteString(database, key, NameOf(valueName), text) ? 1 : 0;
  });
}

int RegPutString(HKEY root, const char* keyPath, const char* valueName, const char* text) {
  if (!IsRoot(root) || keyPath == nullptr || text == nullptr || !Fits(keyPath)) return 0;
  // One transaction that keeps the created key even when the value is refused.
  return RunSettingsCall(SettingsAccess::kCreate, [&](SettingsDatabase& database) {
    std::int64_t key = CreateKey(database, RootKeyId(root), keyPath);
    // Tested only after CreateKey, so that a refused value still leaves the key. Returning 0 does
    // not undo it: RunSettingsCall rolls back on a database fault, not on the lambda's result.
    if (key == kNoKey || !Fits(valueName) || !Fits(text)) return 0;
    if (WriteHook() && !WriteHook()()) return 0;
    return WriteString(database, key, NameOf(valueName), text) ? 1 : 0;
  });
}

int RegGetString(HKEY root, const char* keyPath, const char* valueName, const char* defaultText, char* output,
                 std::uint32_t size) {
  if (!IsRoot(root) || keyPath == nullptr || defaultText == nullptr || output == nullptr || size == 0 ||
      !Fits(keyPath) || !Fits(valueName) || !Fits(defaultText)) {
    return 0;
  }
  // The terminator always fits within size.
  std::size_t budget = std::min<std::size_t>(size - 1, kMaxLength);
  int found = RunSettingsCall(SettingsAccess::kRead, [&](SettingsDatabase& database) {
    std::int64_t key = FindKey(database, RootKeyId(root), keyPath);
    StoredValue value;
    // A stored string is not cut to fit: with a size of 10 the budget is 9, and a text of 12 bytes
    // counts as not found.
    if (key == kNoKey || !ReadValue(database, key, NameOf(valueName), &value) || value.type != REG_SZ ||
        value.text.size() > budget) {
      return 0;
    }
    std::memcpy(output, value.text.data(), value.text.size());
    output[value.text.size()] = '\0';
    return 1;
  });
  // This also overwrites a text the lambda had already copied when the transaction failed
  // afterwards, so a result of 0 comes with the default.
  if (found == 0) DeliverDefault(defaultText, output, budget);
  return found;
}

int RegWriteDwordValue(HKEY root, const char* keyPath, const char* valueName, std::uint32_t value) {
  if (!IsRoot(root) || keyPath == nullptr || !Fits(keyPath) || !Fits(valueName)) return 0;
  return RunSettingsCall(SettingsAccess::kUpdate, [&](SettingsDatabase& database) {
    std::int64_t key = FindKey(database, RootKeyId(root), keyPath);
    return key != kNoKey && WriteDword(database, key, NameOf(valueName), value) ? 1 : 0;
  });
}

int RegPutDword(HKEY root, const char* keyPath, const char* valueName, std::uint32_t value) {
  if (!IsRoot(root) || keyPath == nullptr || !Fits(keyPath)) return 0;
  return RunSettingsCall(SettingsAccess::kCreate, [&](SettingsDatabase& database) {
    std::int64_t key = CreateKey(database, RootKeyId(root), keyPath);
    if (key == kNoKey || !Fits(valueName)) return 0;
    return WriteDword(database, key, NameOf(valueName), value) ? 1 : 0;
  });
}

int RegGetDword(HKEY root, const char* keyPath, const char* valueName, std::uint32_t* output,
                std::uint32_t defaultValue) {
  if (!IsRoot(root) || keyPath == nullptr || output == nullptr || !Fits(keyPath) || !Fits(valueName))
    return 0;
  // Kept apart from output until the result is known, since the transaction can still fail after
  // the number was read.
  std::uint32_t number = 0;
  int found = RunSettingsCall(SettingsAccess::kRead, [&](SettingsDatabase& database) {
    std::int64_t key = FindKey(database, RootKeyId(root), keyPath);
    StoredValue value;
    if (key == kNoKey || !ReadValue(database, key, NameOf(valueName), &value) || value.type != REG_DWORD) {
      return 0;
    }
    number = value.number;
    return 1;
  });
  *output = found != 0 ? number : defaultValue;
  return found;
}

std::uint32_t RegCountValues(HKEY root, const char* keyPath) {
  if (!IsRoot(root) || keyPath == nullptr || !Fits(keyPath)) return 0;
  std::int64_t count = 0;
  int counted = RunSettingsCall(SettingsAccess::kRead, [&](SettingsDatabase& database) {
    std::int64_t key = FindKey(database, RootKeyId(root), keyPath);
    count = key == kNoKey ? 0 : CountValues(database, key);
    // An absent key is a successful count of 0; a result of 0 is left for a failed call, whose
    // count is discarded.
    return 1;
  });
  if (counted == 0) return 0;
  // Capped, because a plain cast would wrap: 4294967296 would become 0.
  return static_cast<std::uint32_t>(std::min<std::int64_t>(count, UINT32_MAX));
}

bool RegPutLongString(HKEY root, const char* keyPath, const char* valueName, std::string_view text) {
  if (!IsRoot(root) || keyPath == nullptr || !Fits(keyPath)) return false;
  return RunSettingsCall(SettingsAccess::kCreate, [&](SettingsDatabase& database) {
           std::int64_t key = CreateKey(database, RootKeyId(root), keyPath);
           // The text's length is not limited, but a zero byte would end it early for whoever
           // reads it as a C string.
           if (key == kNoKey || !Fits(valueName) || text.find('\0') != std::string_view::npos) return 0;
           if (WriteHook() && !WriteHook()()) return 0;
           return WriteString(database, key, NameOf(valueName), text) ? 1 : 0;
         }) == 1;
}

std::optional<std::string> RegGetLongString(HKEY root, const char* keyPath, const char* valueName) {
  if (!IsRoot(root) || keyPath == nullptr || !Fits(keyPath) || !Fits(valueName)) return std::nullopt;
  StoredValue value;
  const int found = RunSettingsCall(SettingsAccess::kRead, [&](SettingsDatabase& database) {
    std::int64_t key = FindKey(database, RootKeyId(root), keyPath);
    return key != kNoKey && ReadValue(database, key, NameOf(valueName), &value) && value.type == REG_SZ ? 1
                                                                                                        : 0;
  });
  if (found == 0) return std::nullopt;
  // A member is not moved by a plain return, so std::move spares a copy of a long text.
  return std::move(value.text);
}
