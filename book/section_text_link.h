// The text a heading begins with, for a heading whose clips name none (a book of text
// alone): the first text element of its stretch of SMIL. Any thread: no shared state.
#pragma once

#include <string>

#include "book/book_model.h"

// The link of the first text element at or after the heading's own element, as
// BookTextLink makes it relative to textFolder (text_link.h's TextLinkFolder); a DAISY 2.02
// heading's is its SMIL file's first. Empty when there is none or the file cannot be read.
[[nodiscard]] std::string SectionTextLink(const SectionNode& node, const std::string& textFolder);
