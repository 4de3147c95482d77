/*
 * Reads a content file into a ContentText and answers position queries on the finished result.
 * ReadContentText confines the path, loads the bytes and picks a parser by file name;
 * ContentWalker then turns the parser's nodes into begin, text and end calls on a
 * ContentTextBuilder, whose Finish gives the document. A walk that ends in a parse error discards
 * what was built, so a second parser can start afresh. The queries rely on orders the builder
 * leaves behind: ids in the order elements begin, and sentences, language runs and part starts
 * sorted by position.
 */
#include "book/content_text.h"

#include <libxml/xmlreader.h>

#include <algorithm>
#include <string>

#include "book/ascii_text.h"
#include "book/book_files.h"
#include "book/book_model.h"
#include "book/content_entities.h"
#include "book/content_parsing.h"
#include "book/content_text_builder.h"
#include "book/daisy3_text.h"

namespace {

// An attribute is kept a byte past the model's bound, so that the cut to it falls before
// a character the bound cut off.
constexpr std::size_t kAttributeBytes = kMaxBookTextBytes + 1;

// DTBook's sent, with or without a namespace prefix.
bool IsSentence(std::string_view name) {
  // The cut is made at the last colon, so "dtb:sent" is compared as "sent"; a name without a colon
  // is compared whole.
  if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos)
    name.remove_prefix(colon + 1);
  return EqualsIgnoringAsciiCase(name, "sent");
}

// A language attribute's tag ("en", "es-ES", "x-klingon"); empty for a value that is no tag,
// which leaves the element in its parent's language.
std::string LanguageTag(std::string_view value) {
  value = TrimAsciiSpace(value);
  constexpr std::size_t kLongestTag = 35;
  // The length is checked after trimming. " es-ES " gives "es-ES", while "en US" fails the
  // character test below because of its inner blank.
  if (value.empty() || value.size() > kLongestTag) return {};
  const bool tag = std::all_of(value.begin(), value.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
  return tag ? std::string(value) : std::string();
}

// Reads a document's nodes into the builder, following its entity references within
// bounds and finding its images inside the book folder.
class ContentWalker {
 public:
  ContentWalker(const std::string& folder, const std::string& linkFolder)
      : bookFolder(folder), from(linkFolder) {}

  // False when the reader finds the document malformed.
  bool Walk(xmlTextReader* reader, ContentTextBuilder* builder) {
    // The depth of the hidden element being skipped, or -1 outside one. A hidden element at depth
    // 3 is left at the next end tag of depth 3; ends of elements nested in it lie deeper and do
    // not match.
    int hiddenDepth = -1;
    for (;;) {
      const int read = xmlTextReaderRead(reader);
      if (read == 0) return true;
      if (read < 0) return false;
      const int type = xmlTextReaderNodeType(reader);
      if (hiddenDepth >= 0) {
        if (type == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(reader) == hiddenDepth)
          hiddenDepth = -1;
        continue;
      }
      const xmlNode* node = xmlTextReaderCurrentNode(reader);
      if (!node) continue;
      switch (type) {
        case XML_READER_TYPE_ELEMENT: {
          // The reader reports no end node for an empty element such as <br/>, so its EndElement
          // is called below by hand. Without that call its frame would stay on the builder's stack
          // and take in whatever follows.
          const bool empty = xmlTextReaderIsEmptyElement(reader) == 1;
          const ElementKind kind = KindOf(XmlText(node->name));
          if (kind.role == ElementRole::Hidden) {
            // An empty hidden element has no end node to stop the skipping, so setting the depth
            // for it would swallow the content after it.
            if (!empty) hiddenDepth = xmlTextReaderDepth(reader);
            break;
          }
          Begin(node, kind, builder);
          if (empty) builder->EndElement();
          break;
        }
        case XML_READER_TYPE_END_ELEMENT:
          builder->EndElement();
          break;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
          builder->Text(XmlText(node->content));
          break;
        case XML_READER_TYPE_ENTITY_REFERENCE:
          // Replacement text enters through the same Text call as ordinary text, so the block's
          // bound, style and language apply to it too. The callback's false means that the block
          // is full.
          entities.Expand(node, [builder](std::string_view text) { return builder->Text(text); });
          break;
        default:
          break;
      }
    }
  }

 private:
  void Begin(const xmlNode* node, ElementKind kind, ContentTextBuilder* builder) {
    // An inline or paragraph element with a page class becomes a block of its own, as a page
    // element does, instead of flowing into the text around it.
    if ((kind.role == ElementRole::Inline || kind.role == ElementRole::Paragraph) &&
        IsPageClass(Attribute(node, "class")))
      kind = ElementKind{ElementRole::Page, 0, 0};
    std::string id = Attribute(node, "id");
    // Old content documents name their places with <a name>.
    if (id.empty() && EqualsIgnoringAsciiCase(XmlText(node->name), "a")) id = Attribute(node, "name");
    const bool sentence = IsSentence(XmlText(node->name));
    // The XML reader names xml:lang "lang"; the HTML parser keeps the prefix.
    std::string language = LanguageTag(Attribute(node, "lang"));
    if (language.empty()) language = LanguageTag(Attribute(node, "xml:lang"));
    ContentElement element{kind, id, {}, {}, sentence, language};
    std::string text;
    if (kind.role == ElementRole::Image) {
      text = Attribute(node, "alt");
      element.image = ImageFile(Attribute(node, "src"));
    } else if (kind.role == ElementRole::Math) {
      text = Attribute(node, "alttext");
    }
    element.text = text;
    builder->BeginElement(element);
  }

  // The attribute's value, its entity references followed as in text; at most
  // kMaxBookTextBytes.
  std::string Attribute(const xmlNode* node, std::string_view name) {
    std::string value;
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
      if (XmlText(attribute->name) != name) continue;
      auto add = [&value](std::string_view part) {
        // Takes no more than the room left: with kMaxBookTextBytes held, one further byte still
        // fits, and after that substr yields nothing. The min keeps the unsigned subtraction from
        // wrapping.
        value.append(part.substr(0, kAttributeBytes - std::min(value.size(), kAttributeBytes)));
        return value.size() < kAttributeBytes;
      };
      for (const xmlNode* part = attribute->children; part; part = part->next) {
        if (part->type == XML_TEXT_NODE) {
          if (!add(XmlText(part->content))) break;
        } else if (part->type == XML_ENTITY_REF_NODE) {
          entities.Expand(part, add);
        }
      }
      break;
    }
    value.resize(BoundedBookText(value).size());
    return value;
  }

  // An image's link as a file inside the book folder; empty for a URI, a link outside the
  // folder and one that names no file.
  std::string ImageFile(std::string_view src) {
    src = TrimAsciiSpace(src);
    // The fragment is cut before decoding, so a '#' written as %23 stays in the file name:
    // "a%231.png#x" becomes "a#1.png".
    const std::string local = PercentDecodedPath(src.substr(0, src.find('#')));
    // A decoded %00 would end the path early wherever it is passed as a C string, naming another
    // file than the one checked.
    if (local.find('\0') != std::string::npos) return {};
    std::optional<std::string> path = ConfineBookLink(bookFolder, local, from);
    if (!path) return {};
    return FindBookFile(*path).value_or(std::string());
  }

  // Both strings are borrowed, so they must outlive the walker.
  const std::string& bookFolder;
  const std::string& from;
  EntityExpander entities;
};

// Owns the parser's reader for the length of the walk. The bytes behind it stay with the caller,
// which must keep them until this returns.
std::shared_ptr<const ContentText> Read(ContentReader content, const std::string& bookFolder,
                                        const std::string& from) {
  if (!content.reader) return nullptr;
  ContentTextBuilder builder;
  if (!ContentWalker(bookFolder, from).Walk(content.reader.get(), &builder)) return nullptr;
  return builder.Finish();
}

}  // namespace

std::optional<TextRange> ContentText::RangeOf(std::string_view id) const {
  auto found = ranges.find(std::string(id));
  if (found == ranges.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> ContentText::IdsAt(TextPoint point) const {
  std::vector<std::string> ids;
  for (auto entry = idOrder.rbegin(); entry != idOrder.rend(); ++entry) {
    const TextRange& range = (*entry)->second;
    // The end is exclusive: a stretch from byte 0 to 5 of a block holds byte 4 but not byte 5. An
    // element without text has equal ends and so holds no point.
    if (!Before(point, range.begin) && Before(point, range.end)) ids.push_back((*entry)->first);
  }
  return ids;
}

namespace {

// Calls piece(block, begin, end) for each block's bytes the range holds, in order, leaving out
// the blocks of which it holds none; false from piece stops the walk.
template <typename Piece>
void ForEachPiece(const std::vector<TextBlock>& blocks, const TextRange& range, Piece piece) {
  // An end past the last block is clamped to it. With no blocks this gives 0, and the loop's
  // second condition stops the walk before any access.
  const std::size_t last = std::min<std::size_t>(range.end.block, blocks.size() ? blocks.size() - 1 : 0);
  for (std::size_t index = range.begin.block; index <= last && index < blocks.size(); ++index) {
    const std::string& block = blocks[index].text;
    // The range's own bytes bound just its first and last block. From block 1 byte 4 to block 3
    // byte 2, the pieces are block 1 from byte 4, all of block 2 and the first two bytes of block
    // 3.
    const std::size_t begin =
        index == range.begin.block ? std::min<std::size_t>(range.begin.byte, block.size()) : 0;
    const std::size_t end =
        index == range.end.block ? std::min<std::size_t>(range.end.byte, block.size()) : block.size();
    if (begin < end && !piece(index, begin, end)) return;
  }
}

}  // namespace

std::string ContentText::TextIn(const TextRange& range) const {
  std::string text;
  ForEachPiece(blocks, range, [&](std::size_t index, std::size_t begin, std::size_t end) {
    // Pieces are not empty, so text that is still empty means that this is the first piece and
    // needs no space before it.
    if (!text.empty()) text += ' ';
    text.append(blocks[index].text, begin, end - begin);
    return true;
  });
  return text;
}

TextRange ContentText::StretchOf(const TextRange& range, std::uint32_t from, std::uint32_t to) const {
  // TextIn's bytes counted along the same walk, with the one space that joins two blocks.
  TextRange stretch{range.end, range.end};
  bool begun = false;
  bool any = false;
  std::size_t offset = 0;
  ForEachPiece(blocks, range, [&](std::size_t index, std::size_t begin, std::size_t end) {
    // Counts the joining space TextIn puts before every piece but the first. The two must agree,
    // or offsets drift by one for each block crossed.
    if (any) ++offset;
    any = true;
    const std::size_t length = end - begin;
    // Turns an offset in the joined text into a place in this piece. An offset on the joining
    // space lies before the piece and is moved to its first byte.
    const auto at = [&](std::size_t byte) {
      return TextPoint{static_cast<std::uint32_t>(index),
                       static_cast<std::uint32_t>(begin + (byte > offset ? byte - offset : 0))};
    };
    // For blocks "Hello" and "world", offset 5 as a start is not below 5 and so moves on to
    // "world", while offset 5 as an end stays at the end of "Hello". Bytes 6 to 11 give the whole
    // of "world".
    if (!begun && from < offset + length) {
      stretch.begin = at(from);
      begun = true;
    }
    if (begun && to <= offset + length) {
      stretch.end = at(to);
      return false;
    }
    offset += length;
    return true;
  });
  return stretch;
}

std::vector<std::string> ContentText::SentencesIn(const TextRange& range) const {
  std::vector<std::string> ids;
  // The binary search needs the sentences sorted by where they begin, which the builder's Finish
  // sees to.
  auto sentence =
      std::lower_bound(sentences.begin(), sentences.end(), range.begin,
                       [](const auto* entry, TextPoint point) { return Before(entry->second.begin, point); });
  for (; sentence != sentences.end() && Before((*sentence)->second.begin, range.end); ++sentence) {
    const TextRange& stretch = (*sentence)->second;
    // A sentence that starts inside the range but runs past its end is left out, as is one without
    // text.
    if (Before(stretch.begin, stretch.end) && !Before(range.end, stretch.end))
      ids.push_back((*sentence)->first);
  }
  return ids;
}

std::string ContentText::LanguageAt(TextPoint point) const {
  // Finds the first run beginning after the point; the run before it covers the point. With "en"
  // from block 0 and "es" from block 4, a point in block 3 gives "en". A point before the first
  // run has no language.
  const auto after =
      std::upper_bound(languageRuns.begin(), languageRuns.end(), point,
                       [](TextPoint at, const LanguageRun& run) { return Before(at, run.begin); });
  return after == languageRuns.begin() ? std::string() : std::prev(after)->language;
}

std::uint32_t ContentText::PartEnd(std::size_t part) const {
  return part + 1 < partBegins.size() ? partBegins[part + 1] : static_cast<std::uint32_t>(blocks.size());
}

std::size_t ContentText::PartOf(std::uint32_t block) const {
  // The first part begins at block 0, so the search lands past at least one entry and the
  // subtraction cannot wrap. With parts beginning at 0, 12 and 30, block 12 is in part 1.
  const auto after = std::upper_bound(partBegins.begin(), partBegins.end(), block);
  return static_cast<std::size_t>(after - partBegins.begin()) - 1;
}

std::shared_ptr<const ContentText> ReadContentText(const std::string& path, const std::string& bookFolder) {
  // The prefix test alone would accept "/book/../x" for "/book/", so the remainder is also
  // confined as a link before anything is read.
  if (path.size() <= bookFolder.size() || path.compare(0, bookFolder.size(), bookFolder) != 0) return nullptr;
  const std::optional<std::string> confined = ConfineBookLink(bookFolder, path.substr(bookFolder.size()));
  if (!confined) return nullptr;
  const std::optional<ContentBytes> bytes = ReadContentBytes(*confined);
  if (!bytes) return nullptr;
  const std::string from = FolderInside(bookFolder, *confined);
  const bool xhtml =
      EndsWithIgnoringAsciiCase(*confined, ".xhtml") || EndsWithIgnoringAsciiCase(*confined, ".xht");
  if (xhtml || EndsWithIgnoringAsciiCase(*confined, ".xml")) {
    std::shared_ptr<const ContentText> text = Read(ReadXmlContent(*bytes), bookFolder, from);
    // A malformed ".xml" ends here with null. XHTML goes on to the HTML parser over the same
    // bytes, which the XML reader has left unchanged.
    if (text || !xhtml) return text;
  }
  return Read(ReadHtmlContent(*bytes), bookFolder, from);
}
