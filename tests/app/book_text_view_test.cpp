// The text view on the offscreen platform, with content documents written to a temporary
// folder and read as the program reads them: what each kind of block looks like, where a
// place of the text lands in the shown document, the phrase highlighted and followed, the
// keys and clicks that ask to play from the text, copying, browsing across parts, the
// appearance kept in the settings, and large print that nothing cuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtGui/QFontInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QScrollBar>

#include "app/book_text_units.h"
#include "app/book_text_view.h"
#include "app/text_appearance.h"
#include "book/content_text.h"
#include "settings/registry_store.h"
#include "temp_folder.h"

namespace {

using Ids = std::vector<std::string>;

// Puts the body into a minimal XHTML page without escaping it. Tests can therefore pass real
// markup, but must keep it well formed and write &lt; themselves where they want a literal angle
// bracket.
std::string Xhtml(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head><body>\n" +
         body + "\n</body></html>\n";
}

// Shared setup for the view tests. A test calls Show with a body, then ShowPhrase to bring up the
// part that holds an id, and only then turns content points into document positions, because
// positions refer to the document shown at that moment. The helpers compare what the widget
// displays with what the content says about the same ids.
class BookTextViewTest : public ::testing::Test {
 protected:
  BookTextViewTest() {
    // The stored appearance outlives a test, so the key is removed first; otherwise a size or
    // scheme stored by one test would reach the next, and the test that expects defaults on its
    // first load would fail.
    RegDeleteKeyTree(HKEY_CURRENT_USER, "Software\\Parlavoz");
    // A known size keeps line breaks, click positions and scrolling comparable between runs.
    view.resize(640, 480);
    view.show();
  }

  // Writes the document as content.html and shows it in the view.
  std::shared_ptr<const ContentText> Show(const std::string& body) {
    // The same folder, with a trailing slash, is given to the reader and to the view. The image
    // test saves its picture there before calling Show, so the relative src in the document can be
    // found.
    const std::string path = folder.Write("content.html", Xhtml(body));
    text = ReadContentText(path, folder.Path() + "/");
    // An EXPECT and not an ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_NE(text, nullptr);
    view.ShowContent(text, QString::fromStdString(folder.Path() + "/"));
    return text;
  }

  // Looks the id up in the content, not in the shown document, so it works for ids in a part that
  // is not displayed. An unknown id is reported as a failure and gives a default range, so the
  // optional is never read while empty.
  TextRange RangeOf(const char* id) const {
    const std::optional<TextRange> range = text->RangeOf(id);
    EXPECT_TRUE(range.has_value()) << id;
    return range.value_or(TextRange{});
  }

  // Gives -1 when the view has no position for the point. No real document position is negative,
  // so a comparison with a caret or a highlight then fails instead of matching by chance.
  int Position(TextPoint point) const { return view.PositionOf(point).value_or(-1); }

  // The stretch the phrase highlight covers, as document positions; none without one.
  std::optional<std::pair<int, int>> Highlighted() const {
    const QList<QTextEdit::ExtraSelection> selections = view.extraSelections();
    // Exactly one extra selection counts as the phrase alone. While a spoken word is marked there
    // are two, and this gives nullopt just as it does for none, so the test of the spoken word
    // reads the list itself.
    if (selections.size() != 1) return std::nullopt;
    return std::pair{selections[0].cursor.selectionStart(), selections[0].cursor.selectionEnd()};
  }

  // Both ends of the id's range in the shown document, in the same half-open form as Highlighted,
  // so the two can be compared directly. Call it after the ShowPhrase that may change the part.
  std::pair<int, int> PositionsOf(const char* id) const {
    const TextRange range = RangeOf(id);
    return {Position(range.begin), Position(range.end)};
  }

  // Goes from a content block to the displayed one through the position of its first byte. Several
  // content blocks may land in one displayed block, as the cells of a table row do, so the indexes
  // of the two are not interchangeable.
  QTextBlock ShownBlockOf(std::uint32_t block) const {
    return view.document()->findBlock(Position({block, 0}));
  }

  // Members are destroyed in reverse order, so the view goes first, while the content and the
  // folder with its files still exist.
  TempFolder folder;
  std::shared_ptr<const ContentText> text;
  BookTextView view;
};

// Gives the index of the first content block of that kind. When there is none the failure is
// reported and the index equals the number of blocks, which names no block.
std::uint32_t FirstBlockOf(const ContentText& text, TextBlockKind kind) {
  const std::vector<TextBlock>& blocks = text.Blocks();
  const auto found = std::find_if(blocks.begin(), blocks.end(),
                                  [kind](const TextBlock& block) { return block.kind == kind; });
  EXPECT_NE(found, blocks.end()) << "no block of kind " << static_cast<int>(kind);
  return static_cast<std::uint32_t>(found - blocks.begin());
}

// The format of the first character of that text in the shown document.
QTextCharFormat FormatOf(const QTextDocument& document, const QString& wanted) {
  // The search starts at the top, ignores case and stops at the first match, so the wanted text
  // must not occur earlier in the document in another format.
  const QTextCursor found = document.find(wanted);
  EXPECT_FALSE(found.isNull()) << wanted.toStdString();
  QTextCursor inside(found);
  // A cursor's charFormat describes the character before it, except at the start of a block. One
  // step into the match therefore reads its first character; at the match's start, "suave" would
  // give the format of the space before it.
  inside.setPosition(found.selectionStart() + 1);
  return inside.charFormat();
}

// Asks about the font the system really resolved, not the one requested, so a monospace family
// that fell back to a proportional font counts as not fixed.
bool IsFixedPitch(const QTextCharFormat& format) {
  return QFontInfo(format.font()).fixedPitch();
}

// A single document holds one sample of each kind, and a table of checks goes through them. Each
// check receives the displayed block found by kind, and reads neighbours with next(), so the order
// of the elements in the markup matters.
TEST_F(BookTextViewTest, EachKindOfBlockIsShownAsItsKind) {
  // 300 pixels is more than the 240 the view is resized to below, so the picture has to be scaled
  // down, and its 2:1 shape makes a lost aspect ratio visible. It must be on disk before the
  // content is shown.
  QImage picture(300, 150, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(folder.Path() + "/pic.png")));
  view.resize(240, 480);
  Show(R"(<h2 id="h">Capítulo uno</h2>
<p id="p1">Hola <em>suave</em> y <strong>fuerte</strong> con <code>x1</code>, H<sub>2</sub>O y m<sup>3</sup>.</p>
<p id="lit">&lt;b&gt;no es negrita&lt;/b&gt;</p>
<ul><li id="l1">uno<ul><li id="l2">dos</li></ul></li></ul>
<table><tr><td id="c1">celda a</td><td id="c2">celda b</td></tr><tr><td>celda c</td><td>celda d</td></tr></table>
<p><img id="i1" src="pic.png" alt="Un gato"/></p>
<p><img id="i2" src="nada.png" alt="Sin archivo"/></p>
<pre id="pre">codigo fijo</pre>
<p><math xmlns="http://www.w3.org/1998/Math/MathML" id="m" alttext="equis al cuadrado"><mi>x</mi></math></p>
<span class="page-normal" id="pg">12</span>)");
  // Show alone displays nothing; asking for a phrase brings up its part. The false leaves the
  // caret alone, as the checks only read the document.
  ASSERT_TRUE(view.ShowPhrase("h", false));
  const QTextDocument& document = *view.document();
  // Ordinary paragraph text is the yardstick: the heading must be larger than it, the page number
  // smaller, and the code sample fixed pitch where this is not.
  const QTextCharFormat body = FormatOf(document, QStringLiteral("Hola"));

  struct Case {
    const char* name;
    TextBlockKind kind;
    std::function<void(const QTextBlock&)> check;
  };
  const Case cases[] = {
      {"heading", TextBlockKind::Heading,
       [&](const QTextBlock& block) {
         EXPECT_EQ(block.text(), QStringLiteral("Capítulo uno"));
         EXPECT_EQ(block.blockFormat().headingLevel(), 2);
         const QTextCharFormat format = FormatOf(document, QStringLiteral("Capítulo"));
         EXPECT_EQ(format.fontWeight(), QFont::Bold);
         EXPECT_GT(format.font().pointSizeF(), body.font().pointSizeF());
       }},
      {"paragraph with its emphasis", TextBlockKind::Paragraph,
       [&](const QTextBlock& block) {
         // Inline elements leave no trace in the plain text: the sub and sup digits read as "H2O"
         // and "m3", and what sets them apart is only in the character formats checked next.
         EXPECT_EQ(block.text(), QStringLiteral("Hola suave y fuerte con x1, H2O y m3."));
         EXPECT_FALSE(body.fontItalic());
         EXPECT_TRUE(FormatOf(document, QStringLiteral("suave")).fontItalic());
         EXPECT_EQ(FormatOf(document, QStringLiteral("fuerte")).fontWeight(), QFont::Bold);
         EXPECT_TRUE(IsFixedPitch(FormatOf(document, QStringLiteral("x1"))));
         EXPECT_FALSE(IsFixedPitch(body));
         QTextCursor at(document.find(QStringLiteral("H2O")));
         // The digit is the second character of the match, and charFormat looks at the character
         // before the cursor, so start + 2 reads the "2" of "H2O". The same step reads the "3" of
         // "m3" below.
         at.setPosition(at.selectionStart() + 2);
         EXPECT_EQ(at.charFormat().verticalAlignment(), QTextCharFormat::AlignSubScript);
         at = document.find(QStringLiteral("m3"));
         at.setPosition(at.selectionStart() + 2);
         EXPECT_EQ(at.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
       }},
      {"list items, indented by depth with a bullet", TextBlockKind::ListItem,
       [&](const QTextBlock& block) {
         // The bullet is real text in the block, not a Qt list marker. The nested item is a block
         // of its own directly after its parent, and depth shows only in the indent.
         EXPECT_EQ(block.text(), QStringLiteral("• uno"));
         const QTextBlock inner = block.next();
         EXPECT_EQ(inner.text(), QStringLiteral("• dos"));
         EXPECT_GT(inner.blockFormat().indent(), block.blockFormat().indent());
       }},
      {"a table row in one block", TextBlockKind::TableCell,
       [&](const QTextBlock& block) {
         // The cells of a row share one block, divided by tabs, and the next row is the next
         // block.
         EXPECT_EQ(block.text(), QStringLiteral("celda a\tcelda b"));
         EXPECT_EQ(block.next().text(), QStringLiteral("celda c\tcelda d"));
       }},
      {"an image, scaled to the view, its alt after it", TextBlockKind::Image,
       [&](const QTextBlock& block) {
         EXPECT_TRUE(block.text().endsWith(QStringLiteral("[Un gato]")));
         QTextCursor image(block);
         // The image is a single object character at the start of the block, so the cursor goes
         // one past it to read its format.
         image.setPosition(block.position() + 1);
         // Leaves only this check when it fails, since the measurements below mean nothing for a
         // format that is not an image.
         ASSERT_TRUE(image.charFormat().isImageFormat());
         const QTextImageFormat shownImage = image.charFormat().toImageFormat();
         EXPECT_LE(shownImage.width(), view.viewport()->width());
         // A lower bound keeps a picture shrunk to almost nothing from passing the width check
         // above. The height may be one pixel off half the width because of rounding.
         EXPECT_GT(shownImage.width(), 100);
         EXPECT_NEAR(shownImage.height(), shownImage.width() / 2, 1);
         EXPECT_EQ(shownImage.toolTip(), QStringLiteral("Un gato"));
         // The second image names a file that was not written, so no object character may appear;
         // its alt in brackets is all that stands in the block.
         EXPECT_FALSE(block.next().text().contains(QChar::ObjectReplacementCharacter));
         EXPECT_EQ(block.next().text(), QStringLiteral("[Sin archivo]"));
       }},
      {"preformatted in a monospace font", TextBlockKind::Preformatted,
       [&](const QTextBlock& block) {
         EXPECT_EQ(block.text(), QStringLiteral("codigo fijo"));
         EXPECT_TRUE(IsFixedPitch(FormatOf(document, QStringLiteral("codigo"))));
       }},
      {"MathML as its text in italics", TextBlockKind::Math,
       [&](const QTextBlock& block) {
         // The alttext is shown instead of the element's own content, which is just "x".
         EXPECT_EQ(block.text(), QStringLiteral("equis al cuadrado"));
         EXPECT_TRUE(FormatOf(document, QStringLiteral("equis")).fontItalic());
       }},
      {"a page number as a small block of its own", TextBlockKind::Page,
       [&](const QTextBlock& block) {
         // The markup holds only "12"; the dashes and the word around it are added for display.
         EXPECT_EQ(block.text(), QStringLiteral("— Página 12 —"));
         EXPECT_LT(FormatOf(document, QStringLiteral("Página")).font().pointSizeF(),
                   body.font().pointSizeF());
       }},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    // Goes from kind to content block, from there to a document position and then to the displayed
    // block, so each check also relies on the place mapping.
    entry.check(ShownBlockOf(FirstBlockOf(*text, entry.kind)));
  }
  // Markup in the book's text is text, never markup.
  EXPECT_FALSE(document.find(QStringLiteral("<b>no es negrita</b>")).isNull());
}

// Content places count UTF-8 bytes and Qt's document counts UTF-16 units, so the two drift apart
// after the first accented letter. The words mix characters of two, three and four bytes to
// exercise every step of that.
TEST_F(BookTextViewTest, PlacesOfNonAsciiTextMapBothWays) {
  const std::string words = "á ñ 日本語 😀 fin";
  Show("<p id=\"p\">" + words + "</p>");
  ASSERT_TRUE(view.ShowPhrase("p", false));
  const QString shown = QString::fromUtf8(words.c_str());
  struct Case {
    std::uint32_t byte;
    int unit;  // in the shown block
  };
  // Bytes: á 0-1, space 2, ñ 3-4, space 5, 日本語 6-14, space 15, 😀 16-19 (two units), space 20.
  const Case cases[] = {{0, 0},  {2, 1},  {3, 2},  {6, 4},   {9, 5},
                        {12, 6}, {15, 7}, {16, 8}, {20, 10}, {24, 14}};
  // Measured instead of assumed to be 0, so the rows state offsets within the block.
  const int start = Position({0, 0});
  // Each row is tried in both directions. For {20, 10}: the emoji fills bytes 16 to 19 but units 8
  // and 9, so the space after it is byte 20 and unit 10. The last row, {24, 14}, is the end of the
  // text, which is a valid place too.
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.byte);
    EXPECT_EQ(Position({0, entry.byte}), start + entry.unit);
    QTextCursor caret(view.document());
    caret.setPosition(start + entry.unit);
    view.setTextCursor(caret);
    EXPECT_EQ(view.CaretPoint(true), (TextPoint{0, entry.byte}));
  }
  EXPECT_EQ(view.document()->firstBlock().text(), shown);
  // A byte inside a character stands for the character; a unit inside the emoji, for the emoji.
  EXPECT_EQ(Position({0, 7}), start + 4);
  QTextCursor inside(view.document());
  // Unit 9 lies between the two surrogates of the emoji, and must read back as byte 16, where the
  // emoji starts.
  inside.setPosition(start + 9);
  view.setTextCursor(inside);
  EXPECT_EQ(view.CaretPoint(true), (TextPoint{0, 16}));
}

// The text conversion and the two offset functions must agree on broken input as well; if they
// counted a bad byte differently, each highlight after it would be shifted.
TEST(BookTextUnits, BytesThatAreNotUtf8AreOneReplacementEach) {
  struct Case {
    const char* name;
    std::string bytes;
    QString shown;
  };
  // A hex escape takes in every hex digit that follows, so the letter after one has to be
  // something like z. The cut sequence has two bytes of a three-byte character and must give two
  // replacements, not one for the pair.
  const Case cases[] = {
      {"a lone continuation byte", "a\x80z", QStringLiteral("a\uFFFDz")},
      {"a cut sequence", "a\xE6\x97z", QStringLiteral("a\uFFFD\uFFFDz")},
      {"an overlong slash", "\xC0\xAF", QStringLiteral("\uFFFD\uFFFD")},
      {"a surrogate written as UTF-8", "\xED\xA0\x80", QStringLiteral("\uFFFD\uFFFD\uFFFD")},
      {"a sequence cut by the end", "ok\xF0\x9F\x98", QStringLiteral("ok\uFFFD\uFFFD\uFFFD")},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    const QString shown = BookTextToQString(entry.bytes);
    EXPECT_EQ(shown, entry.shown);
    // Counting the units before the end must give the length of the converted string.
    EXPECT_EQ(Utf16UnitsBefore(entry.bytes, static_cast<std::uint32_t>(entry.bytes.size())), shown.size());
    // Going from byte to unit and back may fall back to the start of a character but must not land
    // past the byte it came from. The loop includes the size itself, the place after the last
    // byte.
    for (std::uint32_t byte = 0; byte <= entry.bytes.size(); ++byte)
      EXPECT_LE(ByteOfUnit(entry.bytes, Utf16UnitsBefore(entry.bytes, byte)), byte);
  }
}

// Phrases a and b share a part and c lies in the next, so both moving within a document and
// replacing it are covered.
TEST_F(BookTextViewTest, TheHighlightFollowsThePhraseAcrossParts) {
  Show(R"(<h1 id="h1">Uno</h1><p><span id="a">Frase a.</span> <span id="b">Frase b.</span></p>
<h1 id="h2">Dos</h1><p><span id="c">Frase c.</span></p>)");
  const std::uint32_t blockOfA = RangeOf("a").begin.block;
  const std::uint32_t blockOfC = RangeOf("c").begin.block;
  // Without two parts the rest would pass while testing nothing about crossing between them.
  ASSERT_NE(text->PartOf(blockOfA), text->PartOf(blockOfC));
  // Giving the view its content does not choose a part; the document stays empty until a phrase or
  // range asks for one.
  EXPECT_FALSE(view.ShownPart().has_value());
  EXPECT_TRUE(view.document()->isEmpty());

  ASSERT_TRUE(view.ShowPhrase("a", true));
  EXPECT_EQ(view.ShownPart(), text->PartOf(blockOfA));
  // The expected positions are worked out after the phrase is shown, because a change of part
  // gives them a new document to refer to.
  EXPECT_EQ(Highlighted(), PositionsOf("a"));
  ASSERT_TRUE(view.ShowPhrase("b", true));
  EXPECT_EQ(Highlighted(), PositionsOf("b"));
  ASSERT_TRUE(view.ShowPhrase("c", true));
  EXPECT_EQ(view.ShownPart(), text->PartOf(blockOfC));
  EXPECT_EQ(Highlighted(), PositionsOf("c"));
  EXPECT_FALSE(view.document()->find(QStringLiteral("Frase c.")).isNull());
  EXPECT_TRUE(view.document()->find(QStringLiteral("Frase a.")).isNull());

  // An unknown id is refused and also takes away the old highlight, so no phrase remains marked
  // that is not the current one.
  EXPECT_FALSE(view.ShowPhrase("ninguno", true));
  EXPECT_EQ(Highlighted(), std::nullopt);
  ASSERT_TRUE(view.ShowPhrase("c", true));
  view.ClearPhrase();
  EXPECT_EQ(Highlighted(), std::nullopt);
}

// The second argument of ShowPhrase decides about the caret: true brings it to the start of the
// phrase, false moves the highlight alone.
TEST_F(BookTextViewTest, PlayingTheCaretIsOnThePhrasePausedItStaysWhereTheListenerLeftIt) {
  Show(
      R"(<p><span id="a">Primera frase.</span> <span id="b">Segunda frase.</span> <span id="c">Tercera.</span></p>)");
  ASSERT_TRUE(view.ShowPhrase("b", true));
  const int begin = PositionsOf("b").first;
  EXPECT_EQ(view.textCursor().position(), begin);
  // What a braille display follows: the accessible text's caret. No selection: a screen reader
  // reads every selection change aloud, over the book.
  EXPECT_FALSE(view.textCursor().hasSelection());
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&view);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Texto del libro"));
  QAccessibleTextInterface* accessibleText = accessible->textInterface();
  ASSERT_NE(accessibleText, nullptr);
  // The accessible text must use the same offsets as the document, otherwise a braille display
  // would show another place than the caret's.
  EXPECT_EQ(accessibleText->cursorPosition(), begin);
  EXPECT_EQ(accessibleText->selectionCount(), 0);
  EXPECT_EQ(accessibleText->text(0, accessibleText->characterCount()),
            QStringLiteral("Primera frase. Segunda frase. Tercera."));

  // Paused, the listener moves the caret; the next phrase moves only the highlight.
  QTextCursor caret(view.document());
  // Three characters into the first phrase is a place no ShowPhrase would choose, so finding the
  // caret there later proves that it was left alone.
  caret.setPosition(PositionsOf("a").first + 3);
  view.setTextCursor(caret);
  ASSERT_TRUE(view.ShowPhrase("c", false));
  EXPECT_EQ(view.textCursor().position(), PositionsOf("a").first + 3);
  EXPECT_FALSE(view.textCursor().hasSelection());
  EXPECT_EQ(Highlighted(), PositionsOf("c"));
  EXPECT_EQ(accessibleText->cursorPosition(), PositionsOf("a").first + 3);
}

// Playing, a caret the listener moved stays theirs (a screen reader would read the program's
// next move as theirs) until they give a command; then it follows the reading again.
TEST_F(BookTextViewTest, PlayingACaretTheListenerMovedStaysUntilTheyGiveACommand) {
  // Each phrase has its own paragraph, so the Down key has a next line to go to.
  Show(R"(<p id="a">Primera frase.</p><p id="b">Segunda frase.</p><p id="c">Tercera frase.</p>)");
  view.SetPlaying(true);
  ASSERT_TRUE(view.ShowPhrase("a", true));
  view.setFocus();
  // A real key press, not setTextCursor, as it is the listener's own move that takes the caret
  // from the reading.
  QTest::keyClick(&view, Qt::Key_Down);
  const int taken = view.textCursor().position();
  // Guards the check that follows: had the key moved nothing, an unmoved caret would say nothing
  // about whose it is.
  EXPECT_NE(taken, PositionsOf("a").first);
  ASSERT_TRUE(view.ShowPhrase("b", true));
  // The call asked for the caret with true, yet it stays where the listener put it, and only the
  // highlight moves on.
  EXPECT_EQ(view.textCursor().position(), taken);
  EXPECT_EQ(Highlighted(), PositionsOf("b"));
  // Gives the caret back to the reading; the next phrase then moves it again.
  view.FollowTheReading();
  ASSERT_TRUE(view.ShowPhrase("c", true));
  EXPECT_EQ(view.textCursor().position(), PositionsOf("c").first);
}

// A sentence the voice speaks is its own stretch of its element, and the word being spoken
// is marked inside it.
TEST_F(BookTextViewTest, ASpokenSentenceIsTheHighlightAndItsWordIsMarkedInIt) {
  Show(R"(<p id="e">Uno dos. Tres cuatro.</p>)");
  // The two numbers bound a stretch of the element, the end not included. "Uno dos." fills 0 to 7
  // and a space is at 8, so "Tres cuatro." runs from 9 up to 21, the end of the text.
  ASSERT_TRUE(view.ShowPhrase("e", true, 9, 21));
  const int begin = PositionsOf("e").first;
  EXPECT_EQ(Highlighted(), (std::pair{begin + 9, begin + 21}));
  EXPECT_EQ(view.textCursor().position(), begin + 9);
  // The offset counts from the start of the element, not of the sentence: "cuatro." begins at 14,
  // which is 5 into the sentence.
  view.ShowSpokenWord(14);
  const QList<QTextEdit::ExtraSelection> marks = view.extraSelections();
  ASSERT_EQ(marks.size(), 2);
  // The phrase comes first in the list and the word second. The mark reaches to the end of the
  // word with its full stop.
  EXPECT_EQ(marks[1].cursor.selectedText(), QStringLiteral("cuatro."));
  // A new phrase drops the word of the last.
  ASSERT_TRUE(view.ShowPhrase("e", true, 0, 8));
  // Highlighted gives a value only for a single selection, so this also proves that the word's
  // mark is gone.
  EXPECT_EQ(Highlighted(), (std::pair{begin, begin + 8}));
}

// The signal carries the ids around the place from the innermost outwards, such as b and then p,
// so a receiver can fall back to an enclosing element when the inner one has nothing to play.
TEST_F(BookTextViewTest, EnterAndAClickAskToPlayFromTheIdsThere) {
  Show(R"(<p id="p"><span id="a">Primera frase.</span> <span id="b">Segunda frase.</span></p>)");
  ASSERT_TRUE(view.ShowPhrase("a", false));
  QSignalSpy asked(&view, &BookTextView::PlayFromText);
  view.setFocus();

  QTextCursor caret(view.document());
  // The caret is put in b while a is highlighted, which shows that Enter goes by the caret and not
  // by the phrase.
  caret.setPosition(PositionsOf("b").first + 2);
  view.setTextCursor(caret);
  QTest::keyClick(&view, Qt::Key_Return);
  QTest::keyClick(&view, Qt::Key_Enter, Qt::KeypadModifier);
  ASSERT_EQ(asked.size(), 2);
  EXPECT_EQ(asked[0][0].value<Ids>(), (Ids{"b", "p"}));
  EXPECT_EQ(asked[1][0].value<Ids>(), (Ids{"b", "p"}));
  // Enter asks; it never moves the caret nor the highlight.
  EXPECT_EQ(view.textCursor().position(), PositionsOf("b").first + 2);
  EXPECT_EQ(Highlighted(), PositionsOf("a"));

  asked.clear();
  QTextCursor inA(view.document());
  inA.setPosition(PositionsOf("a").first + 3);
  // cursorRect gives viewport coordinates, which is why the mouse events are sent to the viewport
  // and the same point can be handed to IdsAt.
  const QPoint onA = view.cursorRect(inA).center();
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onA);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0][0].value<Ids>(), (Ids{"a", "p"}));
  EXPECT_EQ(view.IdsAt(onA), (Ids{"a", "p"}));

  // A drag that selects text asks for nothing; nor does the right button.
  asked.clear();
  QTextCursor inB(view.document());
  inB.setPosition(PositionsOf("b").first + 5);
  QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, onA);
  // The move names no button of its own but reports the left one as held, which is what tells the
  // text edit that a drag is going on.
  QMouseEvent move(QEvent::MouseMove, view.cursorRect(inB).center(),
                   view.viewport()->mapToGlobal(view.cursorRect(inB).center()), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(view.viewport(), &move);
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.cursorRect(inB).center());
  // Proves that the drag really selected something; otherwise the absence of a signal below would
  // mean little.
  EXPECT_TRUE(view.textCursor().hasSelection());
  QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier, onA);
  EXPECT_EQ(asked.size(), 0);
}

// The order of choice is the selection, then the highlighted phrase, then an empty string. Ctrl+C
// must put the same text on the clipboard as CopyText returns.
TEST_F(BookTextViewTest, CopyTakesTheSelectionElseThePhrase) {
  Show(
      R"(<p><span id="a">Primera frase.</span> <span id="b">Segunda «frase».</span></p><p id="c">Otra.</p>)");
  EXPECT_EQ(view.CopyText(), QString());
  ASSERT_TRUE(view.ShowPhrase("b", false));
  EXPECT_EQ(view.CopyText(), QStringLiteral("Segunda «frase»."));

  view.setFocus();
  // Emptied first, so the text found afterwards can only come from the key.
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Segunda «frase»."));

  // A selection over two blocks copies as lines.
  QTextCursor selection(view.document());
  // "Primera " is 8 characters long, so the selection starts at "frase."; 4 into c ends it after
  // "Otra", before the full stop.
  selection.setPosition(PositionsOf("a").first + 8);
  selection.setPosition(PositionsOf("c").first + 4, QTextCursor::KeepAnchor);
  view.setTextCursor(selection);
  // Qt separates selected blocks with the paragraph separator U+2029, which other programs may not
  // show as a line break, so a plain newline is expected here.
  EXPECT_EQ(view.CopyText(), QStringLiteral("frase. Segunda «frase».\nOtra"));
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("frase. Segunda «frase».\nOtra"));
}

// Each heading opens a part, and b lies in the middle one, so there is a neighbour on both sides.
// Going forward must land at the start of the next part and going back at the end of the previous,
// so reading continues without a jump.
TEST_F(BookTextViewTest, BrowsingPastAnEndOfAPartGoesOnIntoTheNextOrPrevious) {
  Show(R"(<h1 id="h1">Uno</h1><p id="a">Frase a.</p><h1 id="h2">Dos</h1><p id="b">Frase b.</p>
<h1 id="h3">Tres</h1><p id="c">Frase c.</p>)");
  ASSERT_EQ(text->PartCount(), 3u);
  ASSERT_TRUE(view.ShowPhrase("b", false));
  ASSERT_EQ(view.ShownPart(), 1u);
  view.setFocus();
  struct Case {
    Qt::Key key;
    bool fromEnd;
    std::size_t part;   // shown after the key
    bool caretAtStart;  // of that part, else at its end
  };
  const Case cases[] = {
      {Qt::Key_Down, true, 2, true}, {Qt::Key_Right, true, 2, true},  {Qt::Key_PageDown, true, 2, true},
      {Qt::Key_Up, false, 0, false}, {Qt::Key_Left, false, 0, false}, {Qt::Key_PageUp, false, 0, false},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.key);
    // The key of the row before has left the view in part 0 or 2, so each row first returns to the
    // middle part.
    ASSERT_TRUE(view.ShowPhrase("b", true));
    QTextCursor caret(view.document());
    caret.movePosition(entry.fromEnd ? QTextCursor::End : QTextCursor::Start);
    view.setTextCursor(caret);
    QTest::keyClick(&view, entry.key);
    EXPECT_EQ(view.ShownPart(), entry.part);
    EXPECT_EQ(entry.caretAtStart ? view.textCursor().atStart() : view.textCursor().atEnd(), true)
        << view.textCursor().position() << " of " << view.document()->characterCount();
    // The highlight stays with its phrase, which is not in this part.
    EXPECT_EQ(Highlighted(), std::nullopt);
  }
  // Within a part the keys move the caret as usual; at the book's ends they stay.
  ASSERT_TRUE(view.ShowPhrase("c", true));
  // From the end of the last part, Down has nowhere to go and the part stays. Up then moves from
  // the paragraph to the heading of the same part, so the caret leaves the end without a change of
  // part.
  QTextCursor last(view.document());
  last.movePosition(QTextCursor::End);
  view.setTextCursor(last);
  QTest::keyClick(&view, Qt::Key_Down);
  EXPECT_EQ(view.ShownPart(), 2u);
  QTest::keyClick(&view, Qt::Key_Up);
  EXPECT_EQ(view.ShownPart(), 2u);
  EXPECT_FALSE(view.textCursor().atEnd());

  // A line key goes on from anywhere on the part's last or first line, not only from its ends.
  ASSERT_TRUE(view.ShowPhrase("b", true));
  // ShowPhrase left the caret at the start of b, which is the part's last line but not its end,
  // and Down still goes on into the next part.
  QTest::keyClick(&view, Qt::Key_Down);
  EXPECT_EQ(view.ShownPart(), 2u);
  EXPECT_TRUE(view.textCursor().atStart());
  QTextCursor inHeading(view.document());
  // One character into the heading of part 2: on its first line, yet not at its start.
  inHeading.setPosition(1);
  view.setTextCursor(inHeading);
  QTest::keyClick(&view, Qt::Key_Up);
  EXPECT_EQ(view.ShownPart(), 1u);
  EXPECT_TRUE(view.textCursor().atEnd());
}

// Qt sends a ShortcutOverride before it runs a shortcut. A widget that accepts it gets the key as
// an ordinary press; otherwise the window's shortcut runs. The answer therefore depends on whether
// the book is playing.
TEST_F(BookTextViewTest, PausedTheWordKeysAreTheViewsPlayingTheWindowsShortcuts) {
  Show(R"(<p><span id="a">Primera frase.</span></p>)");
  ASSERT_TRUE(view.ShowPhrase("a", false));
  struct Case {
    bool playing;
    Qt::KeyboardModifiers modifiers;
    bool takenByTheView;
  };
  const Case cases[] = {{false, Qt::ControlModifier, true},
                        {false, Qt::ControlModifier | Qt::ShiftModifier, true},
                        {true, Qt::ControlModifier, false},
                        {true, Qt::ControlModifier | Qt::ShiftModifier, false}};
  for (const Case& entry : cases) {
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left}) {
      SCOPED_TRACE(testing::Message() << entry.playing << " " << entry.modifiers.toInt() << " " << key);
      view.SetPlaying(entry.playing);
      // A read-only text edit takes no shortcut of its own: unless the view does, the window's
      // skip runs instead of a move by word.
      QKeyEvent override(QEvent::ShortcutOverride, key, entry.modifiers);
      // Starts out ignored, so an accepted event afterwards can only be the view's doing.
      override.ignore();
      QCoreApplication::sendEvent(&view, &override);
      EXPECT_EQ(override.isAccepted(), entry.takenByTheView);
    }
  }
}

TEST_F(BookTextViewTest, ShowRangeSelectsAFoundTextInItsPart) {
  Show(
      R"(<h1 id="h1">Uno</h1><p id="a">Frase a.</p><h1 id="h2">Dos</h1><p id="b">Una frase encontrada.</p>)");
  ASSERT_TRUE(view.ShowPhrase("a", true));
  const std::uint32_t block = RangeOf("b").begin.block;
  // Offsets 4 to 9 of the block are "frase", as "Una " takes the first four; the end is not
  // included. The block is in another part than the one shown, so the part has to change first.
  view.ShowRange({{block, 4}, {block, 9}});
  EXPECT_EQ(view.ShownPart(), text->PartOf(block));
  EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("frase"));
  // With a selection, true asks for its end and false for its start.
  EXPECT_EQ(view.CaretPoint(true), (TextPoint{block, 9}));
  EXPECT_EQ(view.CaretPoint(false), (TextPoint{block, 4}));
}

// Checks storing and loading, the reading of unusable values, and the limits of the steppers in
// turn.
TEST_F(BookTextViewTest, TheAppearanceIsKeptAndBadStoredValuesReadAsDefaults) {
  EXPECT_EQ(LoadTextAppearance(), TextAppearance{});
  TextAppearance chosen;
  chosen.sizePercent = 250;
  chosen.fontFamily = QStringLiteral("DejaVu Serif");
  chosen.lineSpacingPercent = 150;
  chosen.scheme = TextScheme::YellowOnBlack;
  ASSERT_TRUE(StoreTextAppearance(chosen));
  EXPECT_EQ(LoadTextAppearance(), chosen);

  const char* key = "Software\\Parlavoz";
  struct Case {
    const char* name;
    // Stores a single value into an empty key, so everything else is missing and reads as default;
    // only the bad value could make the result differ.
    std::function<void()> store;
  };
  const Case cases[] = {
      {"a size off the steps", [&] { RegPutDword(HKEY_CURRENT_USER, key, "Text Size", 255); }},
      {"a size below 100 %", [&] { RegPutDword(HKEY_CURRENT_USER, key, "Text Size", 90); }},
      {"a size above 400 %", [&] { RegPutDword(HKEY_CURRENT_USER, key, "Text Size", 410); }},
      {"a size stored as text", [&] { RegPutString(HKEY_CURRENT_USER, key, "Text Size", "200"); }},
      {"a spacing not offered", [&] { RegPutDword(HKEY_CURRENT_USER, key, "Text Spacing", 120); }},
      {"a scheme past the last", [&] { RegPutDword(HKEY_CURRENT_USER, key, "Text Scheme", 5); }},
      {"a font with a line break", [&] { RegPutString(HKEY_CURRENT_USER, key, "Text Font", "Sans\nSerif"); }},
      {"a font of 300 letters",
       [&] { (void)RegPutLongString(HKEY_CURRENT_USER, key, "Text Font", std::string(300, 'a')); }},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    // Clears what the row before stored, which could otherwise hide or cause a failure in this
    // one.
    RegDeleteKeyTree(HKEY_CURRENT_USER, key);
    entry.store();
    EXPECT_EQ(LoadTextAppearance(), TextAppearance{});
  }

  TextAppearance stepped;
  // Sizes go in steps of ten. Even from 100, thirty steps reach 400, so the later ones of the
  // forty must stop at the limit.
  for (int i = 0; i < 40; ++i) stepped.StepSize(+1);
  EXPECT_EQ(stepped.sizePercent, 400u);
  stepped.StepSize(-1);
  EXPECT_EQ(stepped.sizePercent, 390u);
  // A step of zero is the reset to 100, not a step without effect.
  stepped.StepSize(0);
  EXPECT_EQ(stepped.sizePercent, 100u);
  stepped.StepSize(-1);
  EXPECT_EQ(stepped.sizePercent, 100u);
  stepped.SetSpacingIndex(2);
  EXPECT_EQ(stepped.lineSpacingPercent, 200u);
  // Index 3 is past the last spacing, and the choice still reads back as 2; the schemes are held
  // to 4 in the same way below.
  stepped.SetSpacingIndex(3);
  EXPECT_EQ(stepped.SpacingIndex(), 2u);
  stepped.SetSchemeIndex(4);
  EXPECT_EQ(stepped.scheme, TextScheme::BlackOnYellow);
  stepped.SetSchemeIndex(5);
  EXPECT_EQ(stepped.SchemeIndex(), 4u);
}

// A new size or spacing changes the whole document's format, so the selection and the highlight
// must come through it unchanged.
TEST_F(BookTextViewTest, AppearanceChangesKeepTheCaretAndThePhrase) {
  Show(R"(<p><span id="a">Primera frase.</span> <span id="b">Segunda frase.</span></p>)");
  ASSERT_TRUE(view.ShowPhrase("b", true));
  QTextCursor selected(view.document());
  selected.setPosition(PositionsOf("b").second);
  // The anchor is at the end of the phrase and the caret at its start, as in a selection made
  // backwards.
  selected.setPosition(PositionsOf("b").first, QTextCursor::KeepAnchor);
  view.setTextCursor(selected);
  const QFont desktop = view.font();
  TextAppearance large;
  large.sizePercent = 200;
  large.lineSpacingPercent = 150;
  view.ApplyAppearance(large);
  // The percentage is applied to the desktop's font size. Going back to the default below must
  // restore exactly that size, so changes may not build up on one another.
  EXPECT_DOUBLE_EQ(view.font().pointSizeF(), desktop.pointSizeF() * 2);
  EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("Segunda frase."));
  EXPECT_EQ(Highlighted(), PositionsOf("b"));
  const QTextBlockFormat format = view.document()->firstBlock().blockFormat();
  EXPECT_EQ(format.lineHeightType(), QTextBlockFormat::ProportionalHeight);
  EXPECT_EQ(format.lineHeight(), 150);
  view.ApplyAppearance(TextAppearance{});
  EXPECT_DOUBLE_EQ(view.font().pointSizeF(), desktop.pointSizeF());
}

// Every line of the document inside the viewport's width, each below the one before.
void ExpectLinesFitWithoutOverlap(const BookTextView& view) {
  const QTextDocument& document = *view.document();
  EXPECT_LE(document.size().width(), view.viewport()->width());
  EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
  // Below the top of the document, so the first line at 0 passes the comparison.
  qreal previousBottom = -1;
  int lines = 0;
  for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
    // A line's rectangle is relative to its block, so the block's corner in the document is added
    // before lines of different blocks are compared.
    const QRectF blockRect = document.documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      const QRectF rect = line.naturalTextRect().translated(blockRect.topLeft());
      EXPECT_GE(rect.left(), 0) << block.text().toStdString();
      EXPECT_LE(rect.right(), view.viewport()->width()) << block.text().toStdString();
      // Half a pixel is allowed for rounding: a line starting at 100.0 after one that ended at
      // 100.3 passes, a real overlap does not.
      EXPECT_GE(rect.top() + 0.5, previousBottom) << block.text().toStdString();
      previousBottom = rect.bottom();
      ++lines;
    }
  }
  // Ensures that there was enough text to check; an empty document would pass everything above.
  EXPECT_GT(lines, 10);
}

// Counts exact matches, so the blended pixels at the edges of letters do not count. The area is
// clipped to the image first, as pixels outside it cannot be read, and the loops include the last
// row and column because QRect's bottom and right belong to it.
int PixelsOfColour(const QImage& image, const QRect& area, const QColor& colour) {
  int count = 0;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (image.pixelColor(x, y).rgb() == colour.rgb()) ++count;
  return count;
}

// The largest size is combined with the hardest text: a heading, a long paragraph, and a word of
// sixty letters with no place to break, which has to be divided to stay within the width.
TEST_F(BookTextViewTest, LargePrintInEverySchemeIsNeitherCutNorOverlapping) {
  const std::string sentence = "El niño cantó una canción en la plaza del pueblo, junto a la fuente. ";
  std::string paragraph;
  for (int i = 0; i < 6; ++i) paragraph += sentence;
  // Drops the last space, as the markup puts its own between the two spans.
  paragraph.pop_back();
  Show("<h1 id=\"h\">Un título largo de capítulo primero</h1><p id=\"p\"><span id=\"s\">" + paragraph +
       "</span> <span id=\"w\">" + std::string(60, 'x') + "</span></p>");
  const struct {
    TextScheme scheme;
    const char* name;
  } schemes[] = {{TextScheme::Desktop, "desktop"},
                 {TextScheme::BlackOnWhite, "black-on-white"},
                 {TextScheme::WhiteOnBlack, "white-on-black"},
                 {TextScheme::YellowOnBlack, "yellow-on-black"},
                 {TextScheme::BlackOnYellow, "black-on-yellow"}};
  for (const auto& entry : schemes) {
    SCOPED_TRACE(entry.name);
    TextAppearance large;
    large.sizePercent = 400;
    large.scheme = entry.scheme;
    view.ApplyAppearance(large);
    // The caret is not moved, so the view has to scroll to the highlighted word by itself, at the
    // end of a text much taller than the window.
    ASSERT_TRUE(view.ShowPhrase("w", false));
    // Lets pending layout, scrolling and painting finish before positions are measured and the
    // picture is taken.
    QCoreApplication::processEvents();
    ExpectLinesFitWithoutOverlap(view);

    const QImage grab = view.viewport()->grab().toImage();
    ASSERT_TRUE(grab.save(QString::fromStdString(folder.Path() + "/large-print-" + entry.name + ".png")));
    // The long word, highlighted, is in view and drawn in the scheme's highlight.
    const auto [begin, end] = PositionsOf("w");
    QTextCursor first(view.document());
    first.setPosition(begin);
    QTextCursor last(view.document());
    last.setPosition(end);
    // Both caret rectangles are in viewport coordinates, the same as the grabbed picture. When the
    // word spans several lines, the union covers the height from its first line to its last.
    const QRect wordArea = view.cursorRect(first).united(view.cursorRect(last));
    EXPECT_GE(wordArea.top(), 0);
    EXPECT_LE(wordArea.bottom(), view.viewport()->height());
    const PhraseColours colours = PhraseColoursOf(view.palette());
    // Four full rows' worth of the highlight colour is more than stray pixels could give, and
    // leaves room for the letters drawn over it. The page colour must likewise fill more than ten
    // rows of the whole picture.
    EXPECT_GT(PixelsOfColour(grab, wordArea, colours.background), wordArea.width() * 4);
    EXPECT_GT(PixelsOfColour(grab, grab.rect(), view.palette().color(QPalette::Base)), grab.width() * 10);
    if (entry.scheme != TextScheme::Desktop) {
      // If the two colours were equal, the page alone could satisfy both counts and a missing
      // highlight would go unnoticed. The desktop's scheme is left out of this comparison.
      EXPECT_NE(colours.background.rgb(), view.palette().color(QPalette::Base).rgb());
    }
  }
}

}  // namespace
