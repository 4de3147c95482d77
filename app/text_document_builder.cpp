/*
 * Writes the blocks of one part in order through a single cursor and records where the text of
 * each landed. Each BlockPlace holds the position of the block's own text, the units put before it
 * (bullet, tab, bracket, picture) and those put after it, so the map can tell the book's text from
 * what was added here. WriteBlock picks the formats and the writer for each kind, and nearly all
 * of them end in WriteText, which applies the spans. Anything inserted around a block's text must
 * therefore be counted in its lead or trail.
 */
#include "app/text_document_builder.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QTextBlockFormat>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextImageFormat>

#include "app/book_text_units.h"
#include "app/text_appearance.h"

namespace {

// Only marked for translation here; the lookup happens when a block is written, so it follows the
// translator installed by then.
const char* const kPageText = QT_TRANSLATE_NOOP("Text", "— Página %1 —");
const char* const kUnnamedImage = QT_TRANSLATE_NOOP("Text", "imagen");

// Deeper lists stop indenting: in large print the text would have no room left.
constexpr int kDeepestIndent = 6;

// Levels outside 1 to 6 take the nearest one: 0 gives 1.6 and 9 gives 1.0.
double HeadingFactor(int level) {
  constexpr double kFactors[] = {1.6, 1.4, 1.2, 1.1, 1.0, 1.0};
  return kFactors[std::clamp(level, 1, 6) - 1];
}

QStringList MonospaceFamilies() {
  return QFontDatabase::systemFont(QFontDatabase::FixedFont).families();
}

class PartWriter {
 public:
  PartWriter(QTextDocument& target, const ContentText& source, const PartLayout& shape)
      : document(target), text(source), layout(shape), cursor(&target) {}

  // Returns one place per block, in block order. begin must not exceed end, since the unsigned
  // difference in reserve would wrap. The edit block groups the insertions into one change of the
  // document.
  std::vector<BlockPlace> Write(std::uint32_t begin, std::uint32_t end) {
    std::vector<BlockPlace> places;
    places.reserve(end - begin);
    cursor.beginEditBlock();
    for (std::uint32_t i = begin; i < end; ++i) places.push_back(WriteBlock(text.Blocks()[i], i == begin));
    cursor.endEditBlock();
    return places;
  }

  bool Pictured() const { return images > 0; }

 private:
  BlockPlace WriteBlock(const TextBlock& block, bool first) {
    const QTextCharFormat base = BaseFormat(block);
    // A cell goes on in the current row, after a tab, unless its level is 1, it opens the part or
    // the block before it was no cell; in those cases it starts a new line. Cells with levels 1,
    // 2, 1 thus give two lines, the first holding two cells.
    const bool rowGoesOn = !first && block.kind == TextBlockKind::TableCell && block.level != 1 &&
                           previousKind == TextBlockKind::TableCell;
    previousKind = block.kind;
    if (rowGoesOn) {
      cursor.insertText(QStringLiteral("\t"), base);
      return WriteText(block, base, 1);
    }
    const QTextBlockFormat format = BlockFormat(block);
    // A cleared document still has one empty block. The first block takes it over, since
    // insertBlock would leave an empty line at the top.
    if (first) {
      cursor.setBlockFormat(format);
      cursor.setBlockCharFormat(base);
    } else {
      cursor.insertBlock(format, base);
    }
    switch (block.kind) {
      case TextBlockKind::ListItem:
        cursor.insertText(QStringLiteral("• "), base);
        return WriteText(block, base, 2);
      case TextBlockKind::Page:
        return WritePage(block, base);
      case TextBlockKind::Image:
        return WriteImage(block, base);
      default:
        return WriteText(block, base, 0);
    }
  }

  QTextBlockFormat BlockFormat(const TextBlock& block) const {
    QTextBlockFormat format;
    format.setLineHeight(layout.lineHeightPercent, QTextBlockFormat::ProportionalHeight);
    // The gap follows the body font, so it grows with large print: a font 20 high gives 8.
    const double gap = QFontMetricsF(layout.font).height() * 0.4;
    format.setBottomMargin(gap);
    switch (block.kind) {
      case TextBlockKind::Heading:
        format.setHeadingLevel(std::clamp<int>(block.level, 1, 6));
        format.setTopMargin(gap);
        break;
      case TextBlockKind::ListItem:
        format.setIndent(std::clamp<int>(block.level, 1, kDeepestIndent));
        break;
      case TextBlockKind::Page:
        format.setAlignment(Qt::AlignHCenter);
        break;
      default:
        break;
    }
    return format;
  }

  QTextCharFormat BaseFormat(const TextBlock& block) const {
    QTextCharFormat format;
    switch (block.kind) {
      case TextBlockKind::Heading:
        SetSize(format, HeadingFactor(block.level));
        format.setFontWeight(QFont::Bold);
        break;
      case TextBlockKind::Math:
        format.setFontItalic(true);
        break;
      case TextBlockKind::Page:
        SetSize(format, 0.85);
        break;
      case TextBlockKind::Preformatted:
        format.setFontFamilies(MonospaceFamilies());
        break;
      default:
        break;
    }
    return format;
  }

  // Sets the same kind of size, points or pixels, as the layout's font has.
  void SetSize(QTextCharFormat& format, double factor) const {
    const QFont scaled = ScaledFont(layout.font, factor);
    if (scaled.pointSizeF() > 0) {
      format.setFontPointSize(scaled.pointSizeF());
    } else {
      format.setProperty(QTextFormat::FontPixelSize, scaled.pixelSize());
    }
  }

  // The block's text, its spans styled over the base; lead units are already written.
  BlockPlace WriteText(const TextBlock& block, const QTextCharFormat& base, int lead) {
    // Taken after the lead is written, so the place points at the block's own text. Span offsets
    // count bytes of that text. With ten bytes and spans 2-5 and 4-8, the second is cut to 5-8:
    // bytes 0-2 and 8-10 come out plain, and none is written twice or lost.
    const int start = cursor.position();
    const std::string_view all = block.text;
    std::uint32_t done = 0;
    for (const TextSpan& span : block.spans) {
      // Spans come from the book: out of order or past the text, they are cut to fit.
      const std::uint32_t spanBegin = std::clamp<std::uint32_t>(span.begin, done, all.size());
      const std::uint32_t spanEnd = std::clamp<std::uint32_t>(span.end, spanBegin, all.size());
      Insert(all.substr(done, spanBegin - done), base);
      Insert(all.substr(spanBegin, spanEnd - spanBegin), Styled(base, span.style));
      done = spanEnd;
    }
    Insert(all.substr(done), base);
    return {start, lead, 0};
  }

  void Insert(std::string_view piece, const QTextCharFormat& format) {
    if (!piece.empty()) cursor.insertText(BookTextToQString(piece), format);
  }

  QTextCharFormat Styled(QTextCharFormat format, std::uint8_t style) const {
    if (style & kTextEmphasis) format.setFontItalic(true);
    if (style & kTextStrong) format.setFontWeight(QFont::Bold);
    if (style & kTextCode) format.setFontFamilies(MonospaceFamilies());
    if (style & kTextSubscript) format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // Comes after the subscript, so a span marked as both is shown as superscript.
    if (style & kTextSuperscript) format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    return format;
  }

  BlockPlace WritePage(const TextBlock& block, const QTextCharFormat& base) {
    const QString page = QCoreApplication::translate("Text", kPageText);
    // The translation is split around %1 so that the number goes through WriteText and gets its
    // own place. The Spanish text gives a lead of 9 units and a trail of 2; a translation without
    // %1 leaves the number alone.
    const qsizetype number = page.indexOf(QStringLiteral("%1"));
    const QString before = number < 0 ? QString() : page.left(number);
    const QString after = number < 0 ? QString() : page.mid(number + 2);
    cursor.insertText(before, base);
    BlockPlace place = WriteText(block, base, static_cast<int>(before.size()));
    cursor.insertText(after, base);
    place.trail = static_cast<int>(after.size());
    return place;
  }

  // The picture, when its file is in the book folder and can be read, then the alt in
  // brackets on a line of its own: a screen reader and a braille display read the alt.
  BlockPlace WriteImage(const TextBlock& block, const QTextCharFormat& base) {
    // The lead is measured from here because it varies: the picture takes one position, the line
    // separator one and the bracket one, so an alt starts 3 units in with a picture and 1 without.
    const int blockStart = cursor.position();
    const QString alt = BookTextToQString(block.text);
    const bool pictured = InsertPicture(block, alt);
    if (alt.isEmpty()) {
      cursor.insertText(QStringLiteral("[%1]").arg(QCoreApplication::translate("Text", kUnnamedImage)), base);
      // With no alt there is no text of the book: the whole label counts as lead, and the place is
      // the empty spot after it.
      return {cursor.position(), cursor.position() - blockStart, 0};
    }
    if (pictured) cursor.insertText(QString(QChar::LineSeparator), base);
    cursor.insertText(QStringLiteral("["), base);
    BlockPlace place = WriteText(block, base, cursor.position() - blockStart);
    cursor.insertText(QStringLiteral("]"), base);
    place.trail = 1;
    return place;
  }

  bool InsertPicture(const TextBlock& block, const QString& alt) {
    if (block.image.empty() || layout.bookFolder.isEmpty()) return false;
    const QString path = BookTextToQString(block.image);
    // The path is made absolute and its ".." steps are folded before the comparison: with the
    // folder /books/a/, the path /books/a/../b/x.png becomes /books/b/x.png and is refused. The
    // slash that ends bookFolder keeps /books/ab/ from matching /books/a.
    if (!QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(layout.bookFolder)) return false;
    QImageReader reader(path);
    const QSize natural = reader.size();
    // A format whose size cannot be told before decoding ends here too, and the block shows its
    // alt alone.
    if (!natural.isValid() || natural.isEmpty()) return false;
    // Read at the size shown: a large picture is never decoded whole.
    QSize shown = natural;
    // Pictures are only made smaller: at a limit of 500, one of 2000 by 1000 becomes 500 by 250,
    // and one 300 wide stays as it is.
    if (layout.imageWidth > 0 && shown.width() > layout.imageWidth)
      shown = natural.scaled(layout.imageWidth, natural.height(), Qt::KeepAspectRatio);
    // A long thin picture can scale to no height, as 5000 by 2 does at 500 wide; it keeps at least
    // one pixel.
    reader.setScaledSize(shown.expandedTo(QSize(1, 1)));
    const QImage image = reader.read();
    if (image.isNull()) return false;
    // Counted only once the picture has been read, so a failed one does not make Pictured true;
    // the number also keeps the names within the document apart.
    const QUrl name(QStringLiteral("parlavoz-image:%1").arg(++images));
    document.addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(image.width());
    format.setHeight(image.height());
    format.setToolTip(alt);
    cursor.insertImage(format);
    return true;
  }

  QTextDocument& document;
  const ContentText& text;
  const PartLayout& layout;
  QTextCursor cursor;
  TextBlockKind previousKind = TextBlockKind::Paragraph;
  int images = 0;
};

}  // namespace

BuiltPart BuildTextPart(QTextDocument& document, const ContentText& text, std::size_t part,
                        const PartLayout& layout) {
  document.clear();
  // Undo is off before anything is written, so the part's insertions are not recorded.
  document.setUndoRedoEnabled(false);
  document.setDefaultFont(layout.font);
  PartWriter writer(document, text, layout);
  std::vector<BlockPlace> places = writer.Write(text.PartBegin(part), text.PartEnd(part));
  return {TextPartMap(&text, part, std::move(places)), writer.Pictured()};
}
