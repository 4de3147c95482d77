// Book texts keep the file's bytes; this decodes them for display.
#pragma once

#include <string>
#include <string_view>

// UTF-8: each valid UTF-8 sequence as it stands, every other byte read as Windows-1252.
[[nodiscard]] std::string DisplayText(std::string_view bytes);

// A heading or book title for display, as UTF-8: read in the NCC's declared charset
// (BookVolume::charset) when that decides how its bytes are shown, else as DisplayText;
// then numeric character references and HTML named entities decoded.
[[nodiscard]] std::string DisplayTitle(std::string_view bytes, std::string_view charset);
