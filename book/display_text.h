// Book texts keep the file's bytes; this decodes them for display.
#pragma once

#include <string>
#include <string_view>

// UTF-8: each valid UTF-8 sequence as it stands, every other byte read as Windows-1252.
std::string DisplayText(std::string_view bytes);
