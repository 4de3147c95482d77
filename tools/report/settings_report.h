// The whole settings store as one JSON object (the inspector's --settings output). The store is
// only looked at: never changed, moved aside or made, also when it is damaged.
#pragma once

#include <string>

// {"database", "error" and "damage" (only when a database is there but cannot be read: a fixed
// text, then what is wrong), "keys": [{"path", "values": [{"name" (null for the unnamed value),
// "type": "REG_SZ" | "REG_DWORD" | number, "data", "signed" (REG_DWORD only)}], "subkeys":
// [names]}]}, keys and values in the order written. Texts are display text (UTF-8).
// readable: false when a database is there but cannot be read.
std::string SettingsReport(bool* readable);
