// The text a heading begins with, for a heading whose clips name none (a book of text
// alone): the first text element of its stretch of SMIL. Any thread: no shared state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "book/book_model.h"

// The link of the first text element at or after the heading's own element, as
// BookTextLink makes it relative to textFolder (text_link.h's TextLinkFolder); a DAISY 2.02
// heading's is its SMIL file's first. Empty when there is none or the file cannot be read.
[[nodiscard]] std::string SectionTextLink(const SectionNode& node, const std::string& textFolder);

// The src of the first text element of the SMIL bytes from the element whose id is fragment on
// (the file's beginning when fragment is empty), as written with references decoded; none
// when there is no such text.
[[nodiscard]] std::optional<std::string> FirstTextLinkFrom(std::string_view smil, std::string_view fragment);
