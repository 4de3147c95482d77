// Texts and links as a DAISY 3 package writes them in XML.
#pragma once

#include <string>
#include <string_view>

// Appends text to out with every run of blanks made one space, none at the start. A
// trailing space may remain: the caller trims when the element ends. out keeps at most
// kMaxBookTextBytes bytes, as the model's texts do: false when text did not fit, out then
// ends before the first character that did not, with no trailing blank, and the caller
// appends nothing more to it.
bool AppendCollapsed(std::string_view text, std::string* out);

// Cuts the trailing blank AppendCollapsed may leave.
void TrimCollapsed(std::string* text);

// A link as a local path: character references and %HH escapes decoded, the fragment
// (from "#") cut off into fragment when given. Empty when the path would hold a zero
// byte, so that it names nothing.
[[nodiscard]] std::string Daisy3LinkPath(std::string_view href, std::string* fragment = nullptr);

// The same for a path whose references are decoded already: only its %HH escapes.
[[nodiscard]] std::string PercentDecodedPath(std::string_view path);
