// Splits HTML or XML bytes into tags and text, whatever the line layout: tags over
// several lines, several on one line, attributes in any order, quoted with " or ' or
// not at all, names in any letter case. It never fails: bytes that form no tag are
// text, and a tag cut off by the end of the input ends there. Comments, doctypes and
// processing instructions other than the XML declaration are skipped.
// The tokens point into the bytes, which must outlive them.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "book/ascii_text.h"

enum class MarkupTokenKind {
  StartTag,
  EndTag,
  Text,
  XmlDeclaration,  // "<?xml ...?>"; its pseudo-attributes are the attributes
};

struct MarkupAttribute {
  std::string_view name;
  std::string_view value;  // as written, character references not decoded
};

struct MarkupToken {
  MarkupTokenKind kind = MarkupTokenKind::Text;
  std::string_view name;  // tag name as written
  std::string_view text;  // Text: the bytes; a CDATA section gives its content
  std::vector<MarkupAttribute> attributes;
  bool selfClosing = false;

  // lowerName is ASCII lower case.
  bool NameIs(std::string_view lowerName) const { return EqualsIgnoringAsciiCase(name, lowerName); }
  // The first attribute of that name (any letter case); none when absent.
  std::optional<std::string_view> Attribute(std::string_view lowerName) const;
};

class MarkupTokenizer {
 public:
  explicit MarkupTokenizer(std::string_view markup) : bytes(markup) {}

  // Fills token with the next tag or text; false at the end of the bytes.
  bool Next(MarkupToken* token);

 private:
  bool ReadTag(MarkupToken* token);
  void ReadAttributes(MarkupToken* token, char closer);
  void SkipPast(std::string_view end);
  void SkipRawText(std::string_view elementName);

  std::string_view bytes;
  std::size_t position = 0;
};
