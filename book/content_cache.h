// The content documents read last, shared by every reader of a book's text in the process:
// the voice's clips, the phrases made of a text, the timeline and the text view then read a
// 10 MB DTBook once and hold one copy of it. Any thread; a document another thread is
// reading is waited for, not read again.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "book/content_text.h"

// The file as found (letter case matched), its size and its change time: what tells a document
// read before from one changed since; none when the file is missing.
[[nodiscard]] std::optional<std::string> ContentFileStamp(const std::string& path);

// ReadContentText's document, from the cache while the file's size and change time are those
// it was read with; none as ReadContentText gives none.
[[nodiscard]] std::shared_ptr<const ContentText> SharedContentText(const std::string& path,
                                                                   const std::string& bookFolder);
