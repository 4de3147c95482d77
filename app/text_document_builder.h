// Fills a QTextDocument with one part of a content document: headings (with their level for
// assistive technology), paragraphs, list items, table rows, images with their alt, MathML,
// page numbers and preformatted text, with their emphasis. Built with QTextCursor only: a
// book's text is never read as markup, and its images are read here, from inside the book
// folder, never by the document from a name. UI thread.
#pragma once

#include <cstddef>

#include <QtCore/QString>
#include <QtGui/QFont>

#include "app/text_part_map.h"
#include "book/content_text.h"

class QTextDocument;

struct PartLayout {
  QFont font;  // of the body text; headings and page numbers scale from it
  int lineHeightPercent = 100;
  int imageWidth = 0;  // the most pixels an image may be wide
  QString bookFolder;  // ends in "/"; an image elsewhere shows its alt alone
};

struct BuiltPart {
  TextPartMap map;
  bool pictured = false;  // holds an image, whose size follows the view's width
};

// Replaces the document's contents with the part (which must be below text.PartCount()).
[[nodiscard]] BuiltPart BuildTextPart(QTextDocument& document, const ContentText& text, std::size_t part,
                                      const PartLayout& layout);
