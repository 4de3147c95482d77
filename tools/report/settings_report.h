// The whole settings store as one JSON object (the inspector's --settings output).
#pragma once

#include <string>

// {"database", "error" (only when a database is there but cannot be read), "keys": [{"path",
// "values": [{"name" (null for the unnamed value), "type": "REG_SZ" | "REG_DWORD" | number,
// "data", "signed" (REG_DWORD only)}], "subkeys": [names]}]}, keys and values in the order
// written. Texts are display text (UTF-8).
std::string SettingsReport();
