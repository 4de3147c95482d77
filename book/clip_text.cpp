/*
 * Turns a SMIL text link into the text, the language or the page-number status of the element it
 * names. The three questions all go through Locate, which confines the link to the book folder,
 * gets the parsed document from DocumentAt and asks it for the fragment's range. DocumentAt keeps
 * a short list, most recent first, in front of the process-wide SharedContentText.
 */
#include "book/clip_text.h"

#include <utility>

#include "book/book_files.h"
#include "book/book_model.h"
#include "book/content_cache.h"
#include "book/daisy3_text.h"

namespace {

// The few documents a stretch of clips moves between; most books keep one at a time.
constexpr std::size_t kKeptDocuments = 4;

}  // namespace

ClipTextReader::ClipTextReader(std::string folder) : bookFolder(std::move(folder)) {}

ClipTextReader::~ClipTextReader() = default;

const ContentText* ClipTextReader::DocumentAt(const std::string& path) {
  for (auto kept = documents.begin(); kept != documents.end(); ++kept) {
    if (kept->path != path) continue;
    // Splicing relinks the entry without copying it and leaves the least recently used document at
    // the back, where the trimming below takes it.
    documents.splice(documents.begin(), documents, kept);
    return documents.front().text.get();
  }
  // A null text is kept as well, so a document that failed is not tried again while it stays in
  // the list.
  documents.push_front(Document{path, SharedContentText(path, bookFolder)});
  ++parsed;
  if (documents.size() > kKeptDocuments) documents.pop_back();
  return documents.front().text.get();
}

std::optional<ClipTextReader::Located> ClipTextReader::Locate(std::string_view link, std::string_view from) {
  std::string fragment;
  const std::string local = Daisy3LinkPath(link, &fragment);
  if (fragment.empty()) return std::nullopt;
  std::optional<std::string> path = ConfineBookLink(bookFolder, local, from);
  if (!path) return std::nullopt;
  const ContentText* document = DocumentAt(*path);
  if (!document) return std::nullopt;
  std::optional<TextRange> range = document->RangeOf(fragment);
  if (!range) return std::nullopt;
  // The document pointer is borrowed from the list: use it before another call to DocumentAt,
  // which may drop its entry.
  return Located{document, *range};
}

std::optional<std::string> ClipTextReader::TextOf(std::string_view link, std::string_view from) {
  const std::optional<Located> found = Locate(link, from);
  if (!found) return std::nullopt;
  std::string text = found->document->TextIn(found->range);
  text.resize(BoundedBookText(text).size());
  return text;
}

std::string ClipTextReader::LanguageOf(std::string_view link, std::string_view from) {
  const std::optional<Located> found = Locate(link, from);
  return found ? found->document->LanguageAt(found->range.begin) : std::string();
}

bool ClipTextReader::IsPageNumber(std::string_view link, std::string_view from) {
  const std::optional<Located> found = Locate(link, from);
  if (!found) return false;
  const std::vector<TextBlock>& blocks = found->document->Blocks();
  const TextRange& range = found->range;
  // An end at the very start of a block takes nothing of it.
  const std::uint32_t last =
      range.end.byte == 0 && range.end.block > range.begin.block ? range.end.block - 1 : range.end.block;
  if (range.begin.block >= blocks.size() || last >= blocks.size()) return false;
  // A range from block 3 to byte 0 of block 5 checks blocks 3 and 4; one block of another kind is
  // enough for false.
  for (std::uint32_t block = range.begin.block; block <= last; ++block) {
    if (blocks[block].kind != TextBlockKind::Page) return false;
  }
  return !found->document->TextIn(range).empty();
}
