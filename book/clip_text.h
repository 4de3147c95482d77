// The text a clip shows: the element its SMIL text link names, in a DAISY 2.02 content
// document (XHTML or HTML tag soup) or a DAISY 3 DTBook. Documents are parsed when a
// clip's text is first asked for and kept for the next clips of the same file; the
// network, external DTDs and external entities are never touched. One reader belongs to
// one thread.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "book/content_text.h"

class ClipTextReader {
 public:
  // bookFolder ends in "/"; links are read inside it only.
  explicit ClipTextReader(std::string bookFolder);
  ~ClipTextReader();
  ClipTextReader(const ClipTextReader&) = delete;
  ClipTextReader& operator=(const ClipTextReader&) = delete;

  // The text of the element link names ("content.html#id", as the SMIL's text src holds
  // it), as UTF-8 with every run of blanks one space, at most kMaxBookTextBytes. from: the
  // folder inside the book folder the link is written from, ending in "/" (empty for the
  // book folder). None for a link without a fragment, one that leaves the book folder, a
  // file that is missing or cannot be parsed, and a fragment that names no element.
  [[nodiscard]] std::optional<std::string> TextOf(std::string_view link, std::string_view from = {});
  // The language the link's element is written in (its own xml:lang or lang, else its nearest
  // ancestor's, as written: "en-GB"); empty when none is given or TextOf would give none.
  [[nodiscard]] std::string LanguageOf(std::string_view link, std::string_view from = {});
  // The link's element is a page number (DTBook's pagenum, a page-normal span): its text holds
  // nothing but the number, and a voice may say «Página» before it.
  [[nodiscard]] bool IsPageNumber(std::string_view link, std::string_view from = {});

  // How many times a document has been read and parsed, failed readings included.
  [[nodiscard]] std::size_t DocumentsParsed() const { return parsed; }

 private:
  struct Document {
    std::string path;
    std::shared_ptr<const ContentText> text;  // null when the file could not be read or parsed
  };
  const ContentText* DocumentAt(const std::string& path);
  // The document and the element's stretch in it; none where TextOf gives none.
  struct Located {
    const ContentText* document;
    TextRange range;
  };
  std::optional<Located> Locate(std::string_view link, std::string_view from);

  std::string bookFolder;
  // The latest documents read, most recent first.
  std::list<Document> documents;
  std::size_t parsed = 0;
};
