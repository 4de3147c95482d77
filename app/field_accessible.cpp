/*
 * Replaces the accessible object of read-only line edits with one that reports the whole text as a
 * single run. The installed factory picks the fields, and each WholeTextField then answers from
 * the live QLineEdit, keeping no copy of its text, cursor or selection.
 */
#include "app/field_accessible.h"

#include <QtGui/QAccessible>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QLineEdit>

namespace {

class WholeTextField : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit WholeTextField(QLineEdit* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast to the text base must come before the conversion to void*: with two bases, the
    // plain this pointer would address the QAccessibleWidget part.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.selectableText = true;
    return state;
  }

  QString text(QAccessible::Text type) const override {
    return type == QAccessible::Value ? Field()->text() : QAccessibleWidget::text(type);
  }

  // Whatever offset is asked about, the run spans the full text: «5 de 10» has 7 characters and
  // gives 0 to 7, the end being exclusive.
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

  QString text(int startOffset, int endOffset) const override {
    if (startOffset < 0 || endOffset < startOffset) return {};
    // mid cuts off an end beyond the text; for «5 de 10», offsets 5 to 7 give "10".
    return Field()->text().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Field()->text().size()); }

  int cursorPosition() const override { return Field()->cursorPosition(); }
  void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
  void scrollToSubstring(int startIndex, int) override { Field()->setCursorPosition(startIndex); }

  int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    // A line edit has at most one selection, so any index but 0 reports the empty range 0 to 0.
    if (selectionIndex != 0 || !Field()->hasSelectedText()) return;
    *startOffset = Field()->selectionStart();
    *endOffset = Field()->selectionEnd();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    // QLineEdit takes a start and a length, not an end: offsets 2 to 5 become start 2, length 3.
    if (selectionIndex == 0) Field()->setSelection(startOffset, endOffset - startOffset);
  }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) Field()->deselect();
  }

  // Measured from the start of the text, as if it were not scrolled.
  QRect characterRect(int offset) const override {
    const QString text = Field()->text();
    if (offset < 0 || offset >= text.size()) return {};
    const QFontMetrics metrics(Field()->font());
    const QRect contents = Field()->contentsRect() - Field()->textMargins();
    // The left edge is the width of the text before the character, and the line is centred
    // vertically: a height of 30 with a 20 pixel font starts 5 below the top.
    const QPoint topLeft(contents.left() + metrics.horizontalAdvance(text.left(offset)),
                         contents.top() + (contents.height() - metrics.height()) / 2);
    return {Field()->mapToGlobal(topLeft),
            QSize(metrics.horizontalAdvance(text.at(offset)), metrics.height())};
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
  }

 private:
  QLineEdit* Field() const { return static_cast<QLineEdit*>(widget()); }
};

// Returning null leaves the object to Qt's other factories. Read-only is tested when the
// accessible is made, so a field must be set read-only before that.
QAccessibleInterface* WholeTextFieldFactory(const QString&, QObject* object) {
  auto* field = qobject_cast<QLineEdit*>(object);
  return field != nullptr && field->isReadOnly() ? new WholeTextField(field) : nullptr;
}

}  // namespace

void ExposeReadOnlyFieldsWhole() {
  QAccessible::installFactory(WholeTextFieldFactory);
}
