#include "book/content_parsing.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <climits>
#include <mutex>
#include <utility>

#include "book/book_bytes.h"
#include "book/unicode_bom.h"

namespace {

// A book file is outside input: it names no resource that is ever fetched.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) {
  return nullptr;
}

void PrepareParser() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternalEntity);
  });
}

int SizeOf(const ContentBytes& bytes) {
  // UTF-16 becomes at most half as long again as UTF-8.
  static_assert(kMaxBookFileBytes / 2 * 3 <= INT_MAX, "the parsers take an int size");
  return static_cast<int>(bytes.Bytes().size());
}

}  // namespace

std::optional<ContentBytes> ReadContentBytes(const std::string& path) {
  std::optional<std::string> bytes = ReadBookBytes(path);
  // A file cut at the bound would show part of a book as if it were the whole.
  if (!bytes || bytes->size() >= kMaxBookFileBytes) return std::nullopt;
  ContentBytes content;
  content.text = Utf8FromUnicodeBom(std::move(*bytes));
  // A wide file reaches here as UTF-8 headed by its mark, whatever its declaration says.
  if (HasUnicodeBom(content.text)) {
    content.start = 3;
    content.encoding = "UTF-8";
  }
  return content;
}

ContentReader ReadXmlContent(const ContentBytes& bytes) {
  PrepareParser();
  int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  if (bytes.encoding) options |= XML_PARSE_IGNORE_ENC;
  ContentReader content;
  content.reader.reset(
      xmlReaderForMemory(bytes.Bytes().data(), SizeOf(bytes), nullptr, bytes.encoding, options));
  return content;
}

ContentReader ReadHtmlContent(const ContentBytes& bytes) {
  PrepareParser();
  int options = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;
  if (bytes.encoding) options |= HTML_PARSE_IGNORE_ENC;
  ContentReader content;
  content.tree.reset(htmlReadMemory(bytes.Bytes().data(), SizeOf(bytes), nullptr, bytes.encoding, options));
  if (content.tree) content.reader.reset(xmlReaderWalker(content.tree.get()));
  return content;
}
