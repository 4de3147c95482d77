/*
 * Replaces Qt's accessible for line edits in normal echo mode and steers how the focus enters
 * read-only ones. The accessible keeps no text of its own: it answers each query from the widget,
 * so it cannot fall out of step with it. Deleting and inserting both go through replaceText.
 * Separately, an event filter on the application swaps a read-only field's focus event for one
 * that selects nothing.
 */
#include "app/field_accessible.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAccessible>
#include <QtGui/QFocusEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QLineEdit>

namespace {

class WholeTextField : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
 public:
  explicit WholeTextField(QLineEdit* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    // Asked anew at each cast, so a field offers editing only while it is writable; state()
    // reports the same condition.
    if (type == QAccessible::EditableTextInterface && !Field()->isReadOnly())
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = Field()->isReadOnly();
    state.editable = !Field()->isReadOnly();
    state.selectableText = true;
    return state;
  }

  QString text(QAccessible::Text type) const override {
    return type == QAccessible::Value ? Field()->text() : QAccessibleWidget::text(type);
  }

  // Whatever offset is asked for, the run is the whole text: for «5 de 10» it goes from 0 to 7,
  // the end being exclusive, and it carries no attributes.
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

  QString text(int startOffset, int endOffset) const override {
    if (startOffset < 0 || endOffset < startOffset) return {};
    // mid() stops at the end of the text, so an end offset that is too large is harmless: 5 to 99
    // of «5 de 10» gives «10».
    return Field()->text().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Field()->text().size()); }

  int cursorPosition() const override { return Field()->cursorPosition(); }
  void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
  // Moving the cursor is what brings the place into view, so scrolling moves the cursor too.
  void scrollToSubstring(int startIndex, int) override { Field()->setCursorPosition(startIndex); }

  int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !Field()->hasSelectedText()) return;
    *startOffset = Field()->selectionStart();
    *endOffset = Field()->selectionEnd();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    // Qt's accessible interface gives start and end, QLineEdit wants start and length: 2 to 4
    // becomes start 2, length 2.
    if (selectionIndex == 0) Field()->setSelection(startOffset, endOffset - startOffset);
  }
  // A line edit has one selection at most, so adding one replaces the one there was.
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
    // The left edge is the width of all the text before the character; the line is centred
    // vertically in the field.
    const QPoint topLeft(contents.left() + metrics.horizontalAdvance(text.left(offset)),
                         contents.top() + (contents.height() - metrics.height()) / 2);
    return {Field()->mapToGlobal(topLeft),
            QSize(metrics.horizontalAdvance(text.at(offset)), metrics.height())};
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
  }

  void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
  // An insertion replaces an empty range: «o» at 7 in «mi-libr» gives «mi-libro».
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    QString whole = Field()->text();
    // setText would change a read-only field as well, so the refusal has to be made here. An end
    // equal to the size is allowed, which lets text be appended.
    if (Field()->isReadOnly() || startOffset < 0 || endOffset < startOffset || endOffset > whole.size())
      return;
    Field()->setText(whole.replace(startOffset, endOffset - startOffset, text));
  }

 private:
  QLineEdit* Field() const { return static_cast<QLineEdit*>(widget()); }
};

// A hidden text (a password) keeps Qt's own accessible, which does not give it away.
QAccessibleInterface* WholeTextFieldFactory(const QString&, QObject* object) {
  auto* field = qobject_cast<QLineEdit*>(object);
  // Null makes Qt go on to its other factories, so other objects keep their usual accessible.
  return field != nullptr && field->echoMode() == QLineEdit::Normal ? new WholeTextField(field) : nullptr;
}

// A line edit reached with Tab selects its whole text; in a read-only field that selection
// is nothing to act on, and Orca would say the text again as selected, and «not selected»
// on leaving. The focus reaches a read-only field as if it had been clicked.
class ReadOnlyFocusWithoutSelection : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::FocusIn) return false;
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::ShortcutFocusReason)
      return false;
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field == nullptr || !field->isReadOnly()) return false;
    // The replacement passes through this filter too, but its reason is none of the three above,
    // so it goes on to the field instead of looping. Returning true then stops the original event.
    QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(field, &plain);
    return true;
  }
};

}  // namespace

void ExposeFieldsWhole() {
  // The static's initializer runs on the first call only, so factory and filter are installed
  // once. The application owns the filter as its parent.
  static const bool installed = [] {
    QAccessible::installFactory(WholeTextFieldFactory);
    QCoreApplication::instance()->installEventFilter(
        new ReadOnlyFocusWithoutSelection(QCoreApplication::instance()));
    return true;
  }();
  static_cast<void>(installed);
}
