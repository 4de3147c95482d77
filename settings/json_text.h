// Texts as JSON string literals.
#pragma once

#include <string>
#include <string_view>

// Quoted and escaped; valid UTF-8 is kept, every other byte is taken as Windows-1252.
std::string JsonString(std::string_view bytes);
