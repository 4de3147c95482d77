#include "app/status_field.h"

#include <algorithm>
#include <utility>

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>

namespace {

// The line edit's own space on each side of its text, inside the style's frame.
constexpr int kLineEditTextMargin = 2;
// The cursor after the last character: a text that leaves it no room is scrolled.
constexpr int kCursorWidth = 1;

}  // namespace

StatusField::StatusField(QStringList texts, QWidget* parent)
    : QLineEdit(parent), widestTexts(std::move(texts)) {
  setReadOnly(true);
}

int StatusField::WidthShowingWhole(const QString& text) const {
  const QMargins margins = textMargins();
  const int contents = fontMetrics().horizontalAdvance(text) + kCursorWidth + 2 * kLineEditTextMargin +
                       margins.left() + margins.right();
  QStyleOptionFrame option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(contents, 0), this).width();
}

int StatusField::WidestTextWidth() const {
  int widest = 0;
  for (const QString& text : widestTexts) widest = std::max(widest, WidthShowingWhole(text));
  return widest;
}

QSize StatusField::sizeHint() const {
  QSize size = QLineEdit::sizeHint();
  if (!widestTexts.isEmpty()) size.setWidth(WidestTextWidth());
  return size;
}

QSize StatusField::minimumSizeHint() const {
  QSize size = QLineEdit::minimumSizeHint();
  if (!widestTexts.isEmpty()) size.setWidth(WidestTextWidth());
  return size;
}

void StatusField::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) updateGeometry();
}
