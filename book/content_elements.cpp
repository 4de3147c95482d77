/*
 * Sorts the elements of a content document by name into the role, level and text style they have
 * for its text, and recognises the class words that mark a page number. KindOf strips a prefix and
 * looks the rest up in one constant table, whose rows are built through Of and Styled. IsPageClass
 * works on the class attribute alone and does not use the table. Neither keeps state, so calls may
 * come in any order.
 */
#include "book/content_elements.h"

#include "book/ascii_text.h"
#include "book/content_text.h"

namespace {

struct NamedKind {
  std::string_view name;
  ElementKind kind;
};

// Level 0 stands for a level the name does not tell: hd and level take it, while h3 and level3
// both carry 3.
constexpr ElementKind Of(ElementRole role, std::uint8_t level = 0) {
  return ElementKind{role, level, 0};
}
// Style bits come with the Inline role, so a styled element also runs on in the text around it.
constexpr ElementKind Styled(std::uint8_t style) {
  return ElementKind{ElementRole::Inline, 0, style};
}

constexpr ElementRole kInline = ElementRole::Inline;
constexpr ElementRole kHidden = ElementRole::Hidden;

// Names stand here without a prefix, since KindOf cuts it off before comparing. An inline element
// left out of the table would be taken as a Paragraph and no longer run on with its surroundings;
// p and div are absent and get their role that way.
constexpr NamedKind kKinds[] = {
    {"em", Styled(kTextEmphasis)},
    {"i", Styled(kTextEmphasis)},
    {"strong", Styled(kTextStrong)},
    {"b", Styled(kTextStrong)},
    {"code", Styled(kTextCode)},
    {"kbd", Styled(kTextCode)},
    {"samp", Styled(kTextCode)},
    {"tt", Styled(kTextCode)},
    {"sub", Styled(kTextSubscript)},
    {"sup", Styled(kTextSuperscript)},
    {"a", Of(kInline)},
    {"abbr", Of(kInline)},
    {"acronym", Of(kInline)},
    {"bdo", Of(kInline)},
    {"bdi", Of(kInline)},
    {"big", Of(kInline)},
    {"cite", Of(kInline)},
    {"dfn", Of(kInline)},
    {"font", Of(kInline)},
    {"q", Of(kInline)},
    {"s", Of(kInline)},
    {"small", Of(kInline)},
    {"span", Of(kInline)},
    {"strike", Of(kInline)},
    {"u", Of(kInline)},
    {"var", Of(kInline)},
    {"mark", Of(kInline)},
    {"ins", Of(kInline)},
    {"del", Of(kInline)},
    {"nobr", Of(kInline)},
    {"label", Of(kInline)},
    {"time", Of(kInline)},
    {"wbr", Of(kInline)},
    // Ruby annotations read on with the text they gloss, as in Japanese books.
    {"ruby", Of(kInline)},
    {"rb", Of(kInline)},
    {"rt", Of(kInline)},
    {"rtc", Of(kInline)},
    {"rp", Of(kInline)},
    // DTBook's own inline elements.
    {"sent", Of(kInline)},
    {"w", Of(kInline)},
    {"noteref", Of(kInline)},
    {"annoref", Of(kInline)},
    {"lic", Of(kInline)},
    {"linenum", Of(kInline)},
    {"br", Of(ElementRole::LineBreak)},
    {"script", Of(kHidden)},
    {"style", Of(kHidden)},
    {"head", Of(kHidden)},
    {"noscript", Of(kHidden)},
    {"object", Of(kHidden)},
    {"embed", Of(kHidden)},
    {"iframe", Of(kHidden)},
    {"applet", Of(kHidden)},
    {"audio", Of(kHidden)},
    {"video", Of(kHidden)},
    {"template", Of(kHidden)},
    // MathML's other encodings of a formula (TeX, content markup) are not its text.
    {"annotation", Of(kHidden)},
    {"annotation-xml", Of(kHidden)},
    {"h1", Of(ElementRole::Heading, 1)},
    {"h2", Of(ElementRole::Heading, 2)},
    {"h3", Of(ElementRole::Heading, 3)},
    {"h4", Of(ElementRole::Heading, 4)},
    {"h5", Of(ElementRole::Heading, 5)},
    {"h6", Of(ElementRole::Heading, 6)},
    {"hd", Of(ElementRole::Heading)},
    {"levelhd", Of(ElementRole::Heading)},
    {"bridgehead", Of(ElementRole::Heading)},
    {"level1", Of(ElementRole::Section, 1)},
    {"level2", Of(ElementRole::Section, 2)},
    {"level3", Of(ElementRole::Section, 3)},
    {"level4", Of(ElementRole::Section, 4)},
    {"level5", Of(ElementRole::Section, 5)},
    {"level6", Of(ElementRole::Section, 6)},
    {"level", Of(ElementRole::Section)},
    {"li", Of(ElementRole::ListItem)},
    {"ul", Of(ElementRole::List)},
    {"ol", Of(ElementRole::List)},
    {"list", Of(ElementRole::List)},
    {"menu", Of(ElementRole::List)},
    {"dir", Of(ElementRole::List)},
    {"tr", Of(ElementRole::TableRow)},
    {"td", Of(ElementRole::TableCell)},
    {"th", Of(ElementRole::TableCell)},
    {"img", Of(ElementRole::Image)},
    {"math", Of(ElementRole::Math)},
    {"pagenum", Of(ElementRole::Page)},
    {"pre", Of(ElementRole::Preformatted)},
};

}  // namespace

ElementKind KindOf(std::string_view name) {
  // The last colon counts: in "m:math" it is at 1, so two characters go and "math" is looked up.
  if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos)
    name.remove_prefix(colon + 1);
  for (const NamedKind& named : kKinds)
    if (EqualsIgnoringAsciiCase(name, named.name)) return named.kind;
  return ElementKind{};
}

// Whole words are compared, so "page-normal-x" does not count but "note page-normal" does: the
// first pass takes four characters and the blank, the second finds the page word.
bool IsPageClass(std::string_view classes) {
  while (!classes.empty()) {
    std::size_t end = 0;
    while (end < classes.size() && !IsAsciiSpace(classes[end])) ++end;
    const std::string_view word = classes.substr(0, end);
    if (EqualsIgnoringAsciiCase(word, "page-normal") || EqualsIgnoringAsciiCase(word, "page-front") ||
        EqualsIgnoringAsciiCase(word, "page-special"))
      return true;
    // With a leading blank, end is 0 and nothing goes here, but the loop below still drops the
    // blank; each pass therefore shortens the text and the search ends.
    classes.remove_prefix(end);
    while (!classes.empty() && IsAsciiSpace(classes.front())) classes.remove_prefix(1);
  }
  return false;
}
