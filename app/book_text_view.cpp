#include "app/book_text_view.h"

#include <algorithm>
#include <utility>

#include <QtCore/QCoreApplication>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QScrollBar>

#include "app/book_text_units.h"
#include "app/text_document_builder.h"

namespace {

const char* const kViewName = QT_TRANSLATE_NOOP("Text", "Texto del libro");

// The selection's text as plain lines: paragraph and line separators as line ends, and no
// image objects.
QString PlainText(QString text) {
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  text.remove(QChar::ObjectReplacementCharacter);
  return text;
}

bool IsWordKey(const QKeyEvent& key) {
  return (key.modifiers() & Qt::ControlModifier) && (key.key() == Qt::Key_Left || key.key() == Qt::Key_Right);
}

bool HasOnlyKeypad(const QKeyEvent* event) {
  return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

BookTextView::BookTextView(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setAcceptRichText(false);
  setTabChangesFocus(true);
  setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  setLineWrapMode(QTextEdit::WidgetWidth);
  // A word longer than the line (a long compound in large print) breaks rather than running
  // out of the view.
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setAccessibleName(QCoreApplication::translate("Text", kViewName));
  desktopFont = font();
  desktopPalette = palette();
}

void BookTextView::ShowContent(std::shared_ptr<const ContentText> text, const QString& bookFolder) {
  content = std::move(text);
  folder = bookFolder;
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  shown.reset();
  shownPictured = false;
  phrase.reset();
  setExtraSelections({});
  document()->clear();
}

bool BookTextView::ShowPhrase(std::string_view id, bool playing, std::uint32_t textBegin, std::uint32_t textEnd) {
  const std::optional<TextRange> element = content ? content->RangeOf(id) : std::nullopt;
  std::optional<TextRange> range = element;
  if (element && textEnd > textBegin) range = content->StretchOf(*element, textBegin, textEnd);
  if (!range || range->begin.block >= content->Blocks().size()) {
    ClearPhrase();
    return false;
  }
  const std::size_t part = content->PartOf(range->begin.block);
  const bool partChanged = ShownPart() != part;
  if (partChanged) ShowPart(part);
  phrase = *range;
  phraseElement = element;
  phraseElementText = content->TextIn(*element);
  spokenWord.reset();
  PaintPhrase();
  const std::optional<QTextCursor> over = CursorOver(*range);
  if (!over) return true;
  // A caret alone, never a selection: a screen reader reads every change of selection aloud,
  // even in a view without the focus, over the book; a caret moved by the program it only
  // shows in braille.
  if ((playing && !caretTaken) || partChanged) {
    QTextCursor caret(document());
    caret.setPosition(over->selectionStart());
    setTextCursor(caret);
  }
  KeepInView(*over);
  return true;
}

void BookTextView::ClearPhrase() {
  phrase.reset();
  phraseElement.reset();
  spokenWord.reset();
  setExtraSelections({});
}

void BookTextView::ShowSpokenWord(std::uint32_t elementByte) {
  if (!phrase || !phraseElement || elementByte >= phraseElementText.size()) return;
  std::size_t end = phraseElementText.find(' ', elementByte);
  if (end == std::string::npos) end = phraseElementText.size();
  spokenWord = content->StretchOf(*phraseElement, elementByte, static_cast<std::uint32_t>(end));
  PaintPhrase();
}

void BookTextView::ShowRange(const TextRange& range) {
  if (!content || range.begin.block >= content->Blocks().size()) return;
  const std::size_t part = content->PartOf(range.begin.block);
  if (ShownPart() != part) {
    ShowPart(part);
    PaintPhrase();
  }
  if (const std::optional<QTextCursor> over = CursorOver(range)) {
    setTextCursor(*over);
    KeepInView(*over);
  }
}

std::vector<std::string> BookTextView::IdsAtCaret() const {
  if (!shown) return {};
  const std::optional<TextPoint> point = shown->PointAt(textCursor().position());
  return point ? content->IdsAt(*point) : std::vector<std::string>{};
}

std::optional<TextPoint> BookTextView::CaretPoint(bool forward) const {
  if (!shown) return std::nullopt;
  const QTextCursor caret = textCursor();
  return shown->PointAt(forward ? caret.selectionEnd() : caret.selectionStart());
}

std::vector<std::string> BookTextView::IdsAt(const QPoint& viewportPoint) const {
  if (!shown) return {};
  const std::optional<TextPoint> point = shown->PointAt(cursorForPosition(viewportPoint).position());
  return point ? content->IdsAt(*point) : std::vector<std::string>{};
}

QString BookTextView::CopyText() const {
  const QTextCursor caret = textCursor();
  if (caret.hasSelection()) return PlainText(caret.selectedText());
  if (!phrase) return {};
  return BookTextToQString(content->TextIn(*phrase));
}

void BookTextView::ApplyAppearance(const TextAppearance& next) {
  appearance = next;
  setFont(TextFont(appearance, desktopFont));
  setPalette(TextPalette(appearance.scheme, desktopPalette));
  RebuildKeepingPlace();
}

std::optional<std::size_t> BookTextView::ShownPart() const {
  if (!shown) return std::nullopt;
  return shown->Part();
}

std::optional<int> BookTextView::PositionOf(TextPoint point) const {
  if (!shown) return std::nullopt;
  return shown->PositionOf(point);
}

// Ctrl+C is left to a window-wide copy command where there is one, which also says so; the
// view copies by itself only where there is none. While playing, Ctrl with the arrows skips
// along the book as everywhere else in the window.
bool BookTextView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // A read-only text edit would leave Ctrl with the arrows to the window's skips.
    if (TakesKey(*key)) {
      event->accept();
      return true;
    }
    if (key->matches(QKeySequence::Copy) || IsWordKey(*key)) {
      event->ignore();
      return true;
    }
  }
  return QTextEdit::event(event);
}

bool BookTextView::TakesKey(const QKeyEvent& key) const {
  return !bookPlaying && IsWordKey(key);
}

void BookTextView::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && HasOnlyKeypad(event)) {
    if (std::vector<std::string> ids = IdsAtCaret(); !ids.empty()) emit PlayFromText(std::move(ids));
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    const QString text = CopyText();
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
    event->accept();
    return;
  }
  const int before = textCursor().position();
  QTextEdit::keyPressEvent(event);
  if (textCursor().position() == before && HasOnlyKeypad(event)) BrowseAcrossParts(event->key());
  if (bookPlaying && textCursor().position() != before) caretTaken = true;
}

// A move that went nowhere at an end of the part goes on into the next or the previous one. A
// line key goes nowhere on the part's last (first) line, wherever the caret is on it.
bool BookTextView::BrowseAcrossParts(int key) {
  if (!shown) return false;
  const std::size_t part = shown->Part();
  bool forward = false;
  if ((key == Qt::Key_Down || key == Qt::Key_PageDown || (key == Qt::Key_Right && textCursor().atEnd())) &&
      part + 1 < content->PartCount()) {
    forward = true;
    ShowPart(part + 1);
  } else if ((key == Qt::Key_Up || key == Qt::Key_PageUp ||
              (key == Qt::Key_Left && textCursor().atStart())) &&
             part > 0) {
    ShowPart(part - 1);
  } else {
    return false;
  }
  // Made after the part is built: a cursor made before would be carried along by the text
  // inserted at its place.
  QTextCursor caret(document());
  if (!forward) caret.movePosition(QTextCursor::End);
  PaintPhrase();
  setTextCursor(caret);
  ensureCursorVisible();
  return true;
}

void BookTextView::mousePressEvent(QMouseEvent* event) {
  pressedAt = event->position().toPoint();
  QTextEdit::mousePressEvent(event);
}

void BookTextView::mouseReleaseEvent(QMouseEvent* event) {
  QTextEdit::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || textCursor().hasSelection()) return;
  if (std::vector<std::string> ids = IdsAt(pressedAt); !ids.empty()) emit PlayFromText(std::move(ids));
}

void BookTextView::resizeEvent(QResizeEvent* event) {
  const int width = viewport()->width();
  QTextEdit::resizeEvent(event);
  // Pictures are sized to the width when the part is built.
  if (shownPictured && viewport()->width() != width) RebuildKeepingPlace();
}

void BookTextView::ShowPart(std::size_t part) {
  PartLayout layout;
  layout.font = TextFont(appearance, desktopFont);
  layout.lineHeightPercent = static_cast<int>(appearance.lineSpacingPercent);
  layout.imageWidth = viewport()->width() - 2 * static_cast<int>(document()->documentMargin()) - 1;
  layout.bookFolder = folder;
  setExtraSelections({});
  BuiltPart built = BuildTextPart(*document(), *content, part, layout);
  shown = std::move(built.map);
  shownPictured = built.pictured;
}

void BookTextView::RebuildKeepingPlace() {
  if (!shown) return;
  const QTextCursor caret = textCursor();
  const std::optional<TextPoint> anchor = shown->PointAt(caret.anchor());
  const std::optional<TextPoint> position = shown->PointAt(caret.position());
  ShowPart(shown->Part());
  PaintPhrase();
  if (anchor && position) {
    QTextCursor restored(document());
    restored.setPosition(shown->PositionOf(*anchor).value_or(0));
    restored.setPosition(shown->PositionOf(*position).value_or(0), QTextCursor::KeepAnchor);
    setTextCursor(restored);
  }
  const std::optional<QTextCursor> over = phrase ? CursorOver(*phrase) : std::nullopt;
  if (over) {
    KeepInView(*over);
  } else {
    ensureCursorVisible();
  }
}

std::optional<QTextCursor> BookTextView::CursorOver(const TextRange& range) const {
  if (!shown || !shown->Holds(range.begin.block)) return std::nullopt;
  const std::optional<int> begin = shown->PositionOf(range.begin);
  const TextPoint partEnd = shown->PartEnd();
  const bool endInPart =
      range.end.block < partEnd.block || (range.end.block == partEnd.block && range.end.byte <= partEnd.byte);
  const std::optional<int> end = shown->PositionOf(endInPart ? range.end : partEnd);
  if (!begin || !end) return std::nullopt;
  QTextCursor cursor(document());
  cursor.setPosition(std::max(*begin, *end));
  cursor.setPosition(*begin, QTextCursor::KeepAnchor);
  return cursor;
}

void BookTextView::PaintPhrase() {
  const std::optional<QTextCursor> over = phrase ? CursorOver(*phrase) : std::nullopt;
  if (!over) {
    setExtraSelections({});
    return;
  }
  const PhraseColours colours = PhraseColoursOf(palette());
  QTextEdit::ExtraSelection highlight;
  highlight.cursor = *over;
  highlight.format.setBackground(colours.background);
  highlight.format.setForeground(colours.text);
  highlight.format.setFontUnderline(true);
  highlight.format.setUnderlineColor(colours.text);
  QList<QTextEdit::ExtraSelection> marks{highlight};
  // The word being spoken stands out of its phrase in the phrase's colours turned round.
  if (const std::optional<QTextCursor> word = spokenWord ? CursorOver(*spokenWord) : std::nullopt) {
    QTextEdit::ExtraSelection spoken;
    spoken.cursor = *word;
    spoken.format.setBackground(colours.text);
    spoken.format.setForeground(colours.background);
    marks.append(spoken);
  }
  setExtraSelections(marks);
}

// The whole range when it fits in the viewport, else its start, moving as little as needed.
void BookTextView::KeepInView(const QTextCursor& range) {
  QTextCursor start(range);
  start.setPosition(range.selectionStart());
  QTextCursor end(range);
  end.setPosition(range.selectionEnd());
  const QRect top = cursorRect(start);
  const QRect bottom = cursorRect(end);
  const int height = viewport()->height();
  int shift = 0;
  if (bottom.bottom() - top.top() > height || top.top() < 0) {
    shift = top.top();
  } else if (bottom.bottom() > height) {
    shift = bottom.bottom() - height;
  }
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(bar->value() + shift);
}
