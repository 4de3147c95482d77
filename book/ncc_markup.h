// What an NCC's headings and page targets are read with alike: a heading element's level,
// the classes of an element, and the first link of an element with its text. No shared state.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "book/markup_tokenizer.h"

// 1 to 6 for an h1 to h6 element's name (either letter case), else 0.
int HeadingElementLevel(std::string_view name);

// Whether the element's class attribute holds the class, in any letter case.
bool HasClass(const MarkupToken& element, std::string_view name);

// The first link (an "a" with href) among an element's tokens, its href with character
// references decoded and its text with runs of blanks made one, cut at textLimit bytes.
class ElementLink {
 public:
  explicit ElementLink(std::size_t limit) : textLimit(limit) {}

  // For a new element; the texts are kept for reuse.
  void Reset();
  // A token inside the element.
  void Take(const MarkupToken& token);

  bool Found() const { return found; }
  const std::string& Href() const { return href; }
  std::string& Text() { return text; }

 private:
  void AppendCollapsed(std::string_view part);

  std::size_t textLimit;
  std::string href;
  std::string text;
  bool found = false;
  bool insideLink = false;
  bool blankPending = false;
};
