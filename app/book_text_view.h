// The book's text beside the structure tree: one part of the content document at a time, the
// phrase being heard highlighted and kept in view, browsable by keyboard, in large print and
// contrast schemes. It is an accessible text whose caret sits on the phrase while the book
// plays, so a braille display follows the reading. The view never moves the reading itself:
// it asks for a move with PlayFromText. UI thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QtCore/QPoint>
#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtWidgets/QTextEdit>

#include "app/text_appearance.h"
#include "app/text_part_map.h"
#include "book/content_text.h"

class BookTextView : public QTextEdit {
  Q_OBJECT

 public:
  explicit BookTextView(QWidget* parent = nullptr);

  // Shows nothing until a phrase or a range is asked for; none: no text at all.
  void ShowContent(std::shared_ptr<const ContentText> text, const QString& bookFolder);
  // Highlights the id's stretch, showing its part. Playing, the caret is put at its start (no
  // selection); paused, the caret stays where the listener left it (or at the phrase, when its part
  // was not shown). False, with no highlight, for an id with no stretch. With textEnd past
  // textBegin only those bytes of the element's text (one sentence of it) are the phrase.
  bool ShowPhrase(std::string_view id, bool playing, std::uint32_t textBegin = 0, std::uint32_t textEnd = 0);
  // The word of the phrase's element that begins at that byte of its text is marked in the
  // phrase, while the voice speaks it.
  void ShowSpokenWord(std::uint32_t elementByte);
  void ClearPhrase();
  // While the book plays, the keys that skip along its time (Ctrl+arrows) skip; paused, they
  // move by word as in any text.
  void SetPlaying(bool playing) {
    bookPlaying = playing;
    caretTaken = false;
  }
  // The listener gave a command elsewhere: the caret follows the reading again.
  void FollowTheReading() { caretTaken = false; }
  // Whether the view takes the key over the window's shortcut for it (paused, Ctrl with the
  // arrows), as a shortcut override.
  [[nodiscard]] bool TakesKey(const QKeyEvent& key) const;
  // Puts the caret and the selection on the range (a found text), showing its part.
  void ShowRange(const TextRange& range);

  // The ids at the caret, or at a point of the viewport, innermost first.
  [[nodiscard]] std::vector<std::string> IdsAtCaret() const;
  // Where a search from the caret begins: going forward, the selection's end (so that a found
  // text is not found again), else its start. None while no part is shown.
  [[nodiscard]] std::optional<TextPoint> CaretPoint(bool forward) const;
  [[nodiscard]] std::vector<std::string> IdsAt(const QPoint& viewportPoint) const;
  // The selected text, else the current phrase's.
  [[nodiscard]] QString CopyText() const;

  void ApplyAppearance(const TextAppearance& appearance);
  [[nodiscard]] const TextAppearance& Appearance() const { return appearance; }
  // The part shown; none before a phrase or a range.
  [[nodiscard]] std::optional<std::size_t> ShownPart() const;
  // The document position of a point of the shown part.
  [[nodiscard]] std::optional<int> PositionOf(TextPoint point) const;

 signals:
  // Enter, or a click that selected nothing: play from the element there.
  void PlayFromText(std::vector<std::string> ids);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowPart(std::size_t part);
  void RebuildKeepingPlace();
  bool BrowseAcrossParts(int key);
  // The range's stretch in the shown part, cut at the part's end.
  [[nodiscard]] std::optional<QTextCursor> CursorOver(const TextRange& range) const;
  void PaintPhrase();
  void KeepInView(const QTextCursor& range);

  std::shared_ptr<const ContentText> content;
  QString folder;
  std::optional<TextPartMap> shown;
  bool shownPictured = false;
  bool bookPlaying = false;
  // The listener moved the caret while the book plays: it stays where they took it until they
  // give a command, for a screen reader reads a caret moved after a caret key as their move.
  bool caretTaken = false;
  std::optional<TextRange> phrase;
  // The phrase's whole element, its text, and the word of it being spoken.
  std::optional<TextRange> phraseElement;
  std::string phraseElementText;
  std::optional<TextRange> spokenWord;
  TextAppearance appearance;
  QFont desktopFont;
  QPalette desktopPalette;
  QPoint pressedAt;
};
