// A content document's text as the text view shows it: blocks in document order (headings,
// paragraphs, list items, table cells, images, MathML, page numbers), their emphasis, and
// the stretch of text each element id covers. Read with libxml2: its XML reader for a
// DTBook or XHTML, its HTML parser for tag soup; the network, external DTDs and external
// entities are never touched and nothing outside the book folder is read. Any thread; a
// read document is never changed, so it may be shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

enum class TextBlockKind : std::uint8_t {
  Paragraph,
  Heading,
  ListItem,
  TableCell,
  Image,
  Math,
  Page,
  Preformatted,
};

enum TextStyle : std::uint8_t {
  kTextEmphasis = 1,
  kTextStrong = 2,
  kTextCode = 4,
  kTextSubscript = 8,
  kTextSuperscript = 16,
};

// A styled stretch of a block's text, in bytes of it.
struct TextSpan {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  std::uint8_t style = 0;  // TextStyle bits
};

struct TextBlock {
  TextBlockKind kind = TextBlockKind::Paragraph;
  // A heading's 1 to 6; a list item's depth from 1; a table cell's 1 when it begins a row.
  std::uint8_t level = 0;
  // UTF-8, every run of blanks one space, none at either end: the text; an image's alt;
  // MathML's alttext, else its text; a page's number. At most kMaxBookTextBytes.
  std::string text;
  std::vector<TextSpan> spans;  // in order, not overlapping
  // An image's file, its full path inside the book folder; empty when its link leaves the
  // folder, is a URI or names no file.
  std::string image;
};

// A place in the text: a byte of a block's text (its size: the block's end).
struct TextPoint {
  std::uint32_t block = 0;
  std::uint32_t byte = 0;
  friend bool operator==(const TextPoint&, const TextPoint&) = default;
};

// From begin up to end, which it does not hold; it may run over several blocks.
struct TextRange {
  TextPoint begin;
  TextPoint end;
};

class ContentText {
 public:
  // The most blocks the view shows at once: a part begins at a heading, or after this many.
  static constexpr std::size_t kMaxPartBlocks = 400;

  [[nodiscard]] const std::vector<TextBlock>& Blocks() const { return blocks; }
  // The stretch of the element with this id; none for an id no element has.
  [[nodiscard]] std::optional<TextRange> RangeOf(std::string_view id) const;
  // The ids of the elements whose stretch holds the point, innermost first.
  [[nodiscard]] std::vector<std::string> IdsAt(TextPoint point) const;
  // The text of the range, blocks joined by one space.
  [[nodiscard]] std::string TextIn(const TextRange& range) const;
  // The stretch of the range that bytes from up to to of its TextIn cover (a sentence or a
  // word of an element); the range's end for bytes past its text.
  [[nodiscard]] TextRange StretchOf(const TextRange& range, std::uint32_t from, std::uint32_t to) const;
  // The ids of the DTBook sentences (sent elements) whose stretch lies inside the range and
  // holds text, in document order.
  [[nodiscard]] std::vector<std::string> SentencesIn(const TextRange& range) const;
  // The language of the text at the point, as its element or the nearest ancestor that gives one
  // writes it (xml:lang or lang: "en", "es-ES"); empty when none does.
  [[nodiscard]] std::string LanguageAt(TextPoint point) const;

  // The parts the view shows one at a time: part i is the blocks from PartBegin(i) up to
  // PartBegin(i + 1) (the last up to the end). A document of no blocks has one empty part.
  [[nodiscard]] std::size_t PartCount() const { return partBegins.size(); }
  [[nodiscard]] std::uint32_t PartBegin(std::size_t part) const { return partBegins[part]; }
  [[nodiscard]] std::uint32_t PartEnd(std::size_t part) const;
  [[nodiscard]] std::size_t PartOf(std::uint32_t block) const;

 private:
  friend class ContentTextBuilder;

  std::vector<TextBlock> blocks;
  std::unordered_map<std::string, TextRange> ranges;
  // The ids in the order their elements begin, so that an inner one comes after its outer.
  std::vector<const std::pair<const std::string, TextRange>*> idOrder;
  std::vector<std::uint32_t> partBegins{0};
  // The ids of sent elements, ordered by where their stretch begins.
  std::vector<const std::pair<const std::string, TextRange>*> sentences;
  // Where the language of the text changes, in document order; most documents have one run.
  struct LanguageRun {
    TextPoint begin;
    std::string language;
  };
  std::vector<LanguageRun> languageRuns;

  static bool Before(TextPoint a, TextPoint b) {
    return a.block < b.block || (a.block == b.block && a.byte < b.byte);
  }
};

// The content file at path (a full path inside bookFolder, which ends in "/"), read and
// parsed: by its name, ".xml" and ".xhtml"/".xht" files as XML (XHTML read as XML falls
// back to the HTML parser when it is not well formed), other names by the HTML parser.
// None when the path leaves the book folder, the file cannot be read or holds
// kMaxBookFileBytes or more, or it cannot be parsed at all.
[[nodiscard]] std::shared_ptr<const ContentText> ReadContentText(const std::string& path,
                                                                 const std::string& bookFolder);
