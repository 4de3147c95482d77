// Character references of HTML and XML text: "&#233;", "&#xE9;" and named entities.
#pragma once

#include <string>
#include <string_view>

// The code point's UTF-8 bytes appended to out.
void AppendUtf8(char32_t codePoint, std::string* out);

// The character a byte stands for in Windows-1252; the five bytes that code page leaves
// unassigned keep their own value.
[[nodiscard]] char32_t Windows1252CodePoint(unsigned char byte);

// Attribute values such as file names: numeric references and the five XML entities
// (amp, lt, gt, quot, apos) replaced by their UTF-8 bytes; everything else unchanged.
[[nodiscard]] std::string DecodeXmlReferences(std::string_view text);

// Display text (UTF-8): numeric references and every HTML 4 named entity (plus apos)
// replaced by their UTF-8 bytes. Named entities need their ";" and exact letter case;
// numeric ones are read as HTML reads them (";" optional; 0, surrogates and values
// beyond Unicode give U+FFFD, 128 to 159 the Windows-1252 characters).
[[nodiscard]] std::string DecodeHtmlReferences(std::string_view text);
