/*
 * Answers the questions asked of heading and page elements, working on tokens rather than on raw
 * bytes. An ElementLink is reset for each element and then fed that element's tokens in order. The
 * first "a" with an href fixes the link, and text is gathered from there until an "a" end tag.
 */
#include "book/ncc_markup.h"

#include <optional>

#include "book/ascii_text.h"
#include "book/character_references.h"

int HeadingElementLevel(std::string_view name) {
  if (name.size() != 2 || (name[0] != 'h' && name[0] != 'H') || name[1] < '1' || name[1] > '6') return 0;
  return name[1] - '0';
}

bool HasClass(const MarkupToken& element, std::string_view name) {
  std::string_view classes = element.Attribute("class").value_or(std::string_view());
  std::size_t i = 0;
  while (i < classes.size()) {
    while (i < classes.size() && IsAsciiSpace(classes[i])) ++i;
    std::size_t start = i;
    while (i < classes.size() && !IsAsciiSpace(classes[i])) ++i;
    // Whole words are compared, so "page-normal2" does not pass for "page-normal".
    if (i > start && EqualsIgnoringAsciiCase(classes.substr(start, i - start), name)) return true;
  }
  return false;
}

void ElementLink::Reset() {
  href.clear();
  text.clear();
  found = insideLink = blankPending = false;
}

void ElementLink::Take(const MarkupToken& token) {
  if (token.kind == MarkupTokenKind::StartTag && token.NameIs("a") && !found) {
    std::optional<std::string_view> value = token.Attribute("href");
    // An "a" without href leaves found unset, so a later one can still become the link.
    if (!value) return;
    // Only a reference changes the value; most links hold none.
    if (value->find('&') == std::string_view::npos) {
      href.assign(*value);
    } else {
      href = DecodeXmlReferences(*value);
    }
    found = true;
    insideLink = !token.selfClosing;
  } else if (token.kind == MarkupTokenKind::EndTag && token.NameIs("a")) {
    insideLink = false;
  } else if (token.kind == MarkupTokenKind::Text && insideLink) {
    AppendCollapsed(token.text);
  }
}

void ElementLink::AppendCollapsed(std::string_view part) {
  for (char c : part) {
    if (IsAsciiSpace(c)) {
      blankPending = !text.empty();
      continue;
    }
    const std::size_t room = textLimit > text.size() ? textLimit - text.size() : 0;
    // A pending blank and the byte after it go in together or not at all, so the text never ends
    // in a blank: with a limit of 5, "abcd e" stays "abcd".
    if (room < (blankPending ? 2u : 1u)) return;
    if (blankPending) text.push_back(' ');
    blankPending = false;
    text.push_back(c);
  }
}
