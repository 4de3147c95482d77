// What the elements of HTML and DTBook are to a content document's text: the blocks they
// make, the styles they give, the ones never shown. Names without their prefix, compared
// without regard to ASCII case.
#pragma once

#include <cstdint>
#include <string_view>

enum class ElementRole : std::uint8_t {
  Paragraph,  // any element not named below: its own text is a paragraph
  Hidden,     // never shown, nor anything inside it
  Inline,     // runs on in the text around it
  LineBreak,
  Heading,
  ListItem,
  TableCell,
  Image,
  Math,
  Page,
  Preformatted,
  List,
  TableRow,
  Section,  // DTBook's levelN, or level nested in another
};

struct ElementKind {
  ElementRole role = ElementRole::Paragraph;
  // A heading's 1 to 6 (0: from its section); a section's 1 to 6 (0: one below its parent).
  std::uint8_t level = 0;
  std::uint8_t style = 0;  // TextStyle bits an inline element gives
};

// name may carry a namespace prefix ("m:math"), which is not looked at.
[[nodiscard]] ElementKind KindOf(std::string_view name);

// True for a class attribute naming a page number of a DAISY 2.02 content document.
[[nodiscard]] bool IsPageClass(std::string_view classes);
