// The whole settings store as JSON, for diagnostics: the database path and every key (its path
// from the root, its values with name, type and data, and the names of its subkeys), in the order
// written. Texts are the stored bytes as UTF-8, other bytes read as Windows-1252. Reads only.
#pragma once

#include <string>

std::string SettingsAsJson();
