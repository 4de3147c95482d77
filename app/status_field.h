// A read-only field of the status row that is never narrower than the widest text it is
// meant to show, at the font it has now: when the desktop's text size changes, so does the
// width it asks of the layout. UI thread only.
#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QLineEdit>

class StatusField : public QLineEdit {
 public:
  // Without texts the field asks for no more than any line edit; the layout gives it the rest.
  StatusField(QStringList widestTexts, QWidget* parent);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // The widget's width at which the text shows whole, from the first character to the cursor
  // after the last, without the field scrolling it.
  int WidthShowingWhole(const QString& text) const;
  int WidestTextWidth() const;

  QStringList widestTexts;
};
