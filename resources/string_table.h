// The program's string table: its texts by resource id, UTF-8. Qt-free.
#pragma once

#include <string_view>

// The text of the string resource id; empty for an id the table does not hold.
std::string_view StringTableText(int id);
