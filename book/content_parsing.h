// What every reading of a content document shares: libxml2 set up once with its external
// entity loader refusing everything, a file's bytes as the parsers take them, and a reader
// over them, streaming for XML, walking a parsed tree for HTML tag soup. Any thread; one
// reader belongs to one thread.
#pragma once

#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A content file's text: UTF-16 and UTF-32 turned into UTF-8 (book_bytes.h), the
// byte-order mark cut off, and then the encoding the parser must take in place of the
// file's declaration (null when there was no mark).
struct ContentBytes {
  std::string text;
  std::size_t start = 0;  // past the mark
  const char* encoding = nullptr;

  [[nodiscard]] std::string_view Bytes() const { return std::string_view(text).substr(start); }
};

// libxml2's text as a view; empty for none.
inline std::string_view XmlText(const xmlChar* text) {
  return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// None when the file cannot be read or holds kMaxBookFileBytes or more.
[[nodiscard]] std::optional<ContentBytes> ReadContentBytes(const std::string& path);

struct XmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct XmlReaderFree {
  void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};

// The reader and, for HTML, the tree it walks (freed after the reader). The bytes must
// outlive it: the XML reader reads them in place.
struct ContentReader {
  std::unique_ptr<xmlDoc, XmlDocFree> tree;
  std::unique_ptr<xmlTextReader, XmlReaderFree> reader;  // null when nothing could be parsed
};

// Well-formed XML, internal entities left as references, no DTD loaded, nothing fetched.
[[nodiscard]] ContentReader ReadXmlContent(const ContentBytes& bytes);
// HTML as browsers take tag soup, recovering from any error.
[[nodiscard]] ContentReader ReadHtmlContent(const ContentBytes& bytes);
