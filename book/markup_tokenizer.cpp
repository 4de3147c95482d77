/*
 * Cuts the bytes into tokens by moving one shared position forward. Next chooses between text and
 * markup at that position and hands markup to ReadTag, which either fills the token or skips a
 * comment or doctype and lets Next go on. ReadTag takes the name itself, then leaves the rest of a
 * start tag to ReadAttributes and the contents of script and style to SkipRawText. Where a closing
 * mark is missing, the helpers move position to the end of the bytes, which ends the walk.
 */
#include "book/markup_tokenizer.h"

#include <algorithm>

namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether the '<' at the start of text opens markup rather than being a plain byte of text.
bool OpensMarkup(std::string_view text) {
  // In "a < b" the blank after the sign keeps it text; "</" needs a letter as its third byte.
  if (text.size() < 2) return false;
  char next = text[1];
  if (IsAsciiLetter(next) || next == '!' || next == '?') return true;
  return next == '/' && text.size() > 2 && IsAsciiLetter(text[2]);
}

}  // namespace

std::optional<std::string_view> MarkupToken::Attribute(std::string_view lowerName) const {
  for (const MarkupAttribute& attribute : attributes) {
    if (EqualsIgnoringAsciiCase(attribute.name, lowerName)) return attribute.value;
  }
  return std::nullopt;
}

bool MarkupTokenizer::Next(MarkupToken* token) {
  while (position < bytes.size()) {
    if (bytes[position] == '<' && OpensMarkup(bytes.substr(position))) {
      if (ReadTag(token)) return true;
      // ReadTag has already moved position past the skipped markup, so the loop goes on without
      // returning an empty token.
      continue;
    }
    std::size_t start = position;
    // The search starts one byte further on, so a plain "<" at position cannot stop it and each
    // text token holds at least one byte. "1 < 2<b>" gives the text "1 < 2", then the tag.
    do {
      position = bytes.find('<', position + 1);
      if (position == std::string_view::npos) position = bytes.size();
    } while (position < bytes.size() && !OpensMarkup(bytes.substr(position)));
    token->kind = MarkupTokenKind::Text;
    token->name = {};
    token->text = bytes.substr(start, position - start);
    token->attributes.clear();
    token->selfClosing = false;
    return true;
  }
  return false;
}

// Reads the markup at position; false when it is skipped (comment, doctype, other
// processing instructions), true when token holds a tag.
bool MarkupTokenizer::ReadTag(MarkupToken* token) {
  std::string_view rest = bytes.substr(position);
  token->attributes.clear();
  token->selfClosing = false;
  token->text = {};
  if (rest.starts_with("<!--")) {
    position += 4;
    SkipPast("-->");
    return false;
  }
  if (rest.starts_with("<![CDATA[")) {
    std::size_t start = position + 9;
    std::size_t end = bytes.find("]]>", start);
    if (end == std::string_view::npos) end = bytes.size();
    // When "]]>" is missing, end is already the size, and the clamp keeps position within the
    // range that substr accepts.
    position = std::min(bytes.size(), end + 3);
    token->kind = MarkupTokenKind::Text;
    token->name = {};
    token->text = bytes.substr(start, end - start);
    return true;
  }
  // Comments and CDATA sections also begin with "<!", so both must be tested before this.
  if (rest[1] == '!') {
    position += 2;
    SkipPast(">");
    return false;
  }
  bool declaration = rest[1] == '?';
  bool endTag = rest[1] == '/';
  position += endTag || declaration ? 2 : 1;
  std::size_t nameStart = position;
  while (position < bytes.size() && !IsAsciiSpace(bytes[position]) && bytes[position] != '>' &&
         bytes[position] != '/' && bytes[position] != '?') {
    ++position;
  }
  token->name = bytes.substr(nameStart, position - nameStart);
  if (declaration) {
    if (!token->NameIs("xml")) {
      SkipPast("?>");
      return false;
    }
    token->kind = MarkupTokenKind::XmlDeclaration;
    ReadAttributes(token, '?');
    return true;
  }
  if (endTag) {
    token->kind = MarkupTokenKind::EndTag;
    SkipPast(">");
    return true;
  }
  token->kind = MarkupTokenKind::StartTag;
  ReadAttributes(token, '>');
  // The name views the bytes, not the token's own storage, so it can be passed on here. The end
  // tag is left for the following call of Next.
  if (!token->selfClosing && (token->NameIs("script") || token->NameIs("style"))) SkipRawText(token->name);
  return true;
}

// Reads attributes up to and past the tag's end ("/>", ">", or "?>" for the declaration).
void MarkupTokenizer::ReadAttributes(MarkupToken* token, char closer) {
  while (position < bytes.size()) {
    char c = bytes[position];
    if (IsAsciiSpace(c)) {
      ++position;
      continue;
    }
    if (c == '>' || (c == closer && position + 1 < bytes.size() && bytes[position + 1] == '>')) {
      position += c == '>' ? 1 : 2;
      return;
    }
    if (c == '/' || c == closer) {
      // A slash counts only directly before ">"; the ">" itself is consumed on the next round of
      // the loop.
      token->selfClosing = c == '/' && position + 1 < bytes.size() && bytes[position + 1] == '>';
      ++position;
      continue;
    }
    token->selfClosing = false;
    std::size_t nameStart = position;
    while (position < bytes.size() && !IsAsciiSpace(bytes[position]) && bytes[position] != '=' &&
           bytes[position] != '>' && bytes[position] != '/') {
      ++position;
    }
    MarkupAttribute attribute{bytes.substr(nameStart, position - nameStart), {}};
    // Blanks may stand before "=", so the look-ahead passes them. In "checked name=x" it meets "n"
    // instead, and position goes back to just after "checked", which keeps an empty value.
    std::size_t afterName = position;
    while (position < bytes.size() && IsAsciiSpace(bytes[position])) ++position;
    if (position < bytes.size() && bytes[position] == '=') {
      ++position;
      while (position < bytes.size() && IsAsciiSpace(bytes[position])) ++position;
      std::size_t valueStart = position;
      if (position < bytes.size() && (bytes[position] == '"' || bytes[position] == '\'')) {
        char quote = bytes[position];
        ++valueStart;
        std::size_t valueEnd = bytes.find(quote, valueStart);
        if (valueEnd == std::string_view::npos) valueEnd = bytes.size();
        attribute.value = bytes.substr(valueStart, valueEnd - valueStart);
        position = std::min(bytes.size(), valueEnd + 1);
      } else {
        // A slash does not end an unquoted value, so href=a/b.smil stays whole.
        while (position < bytes.size() && !IsAsciiSpace(bytes[position]) && bytes[position] != '>')
          ++position;
        attribute.value = bytes.substr(valueStart, position - valueStart);
      }
    } else {
      position = afterName;
    }
    // A name is empty only where the piece starts with "="; its value is consumed all the same, so
    // the loop moves on.
    if (!attribute.name.empty()) token->attributes.push_back(attribute);
  }
}

void MarkupTokenizer::SkipPast(std::string_view end) {
  std::size_t found = bytes.find(end, position);
  position = found == std::string_view::npos ? bytes.size() : found + end.size();
}

// The content of script and style is not markup: it ends only at the element's end tag.
void MarkupTokenizer::SkipRawText(std::string_view elementName) {
  while (position < bytes.size()) {
    std::size_t found = bytes.find("</", position);
    if (found == std::string_view::npos) {
      position = bytes.size();
      return;
    }
    position = found;
    // Position stays on the "</" when the name fits, so that Next can read the end tag. Any other
    // "</", such as one inside a script's string, is stepped over.
    if (StartsWithIgnoringAsciiCase(bytes.substr(found + 2), elementName)) return;
    position += 2;
  }
}
