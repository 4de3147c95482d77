/*
 * Finds notices by their accessible role, not by widget class, and reads their words through the
 * same interface. NoticesOf returns hidden notices too, which lets a test hide them all before an
 * action; ShownTexts then skips whatever is still hidden.
 */
#include "tests/app/shown_notices.h"

#include <gtest/gtest.h>

#include <QtGui/QAccessible>

std::vector<QWidget*> NoticesOf(const QWidget& window) {
  std::vector<QWidget*> out;
  for (QWidget* child : window.findChildren<QWidget*>()) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(child);
    if (accessible != nullptr && accessible->role() == QAccessible::Notification) out.push_back(child);
  }
  return out;
}

QStringList ShownTexts(const std::vector<QWidget*>& notices) {
  QStringList out;
  for (QWidget* notice : notices) {
    if (!notice->isVisible()) continue;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(notice);
    EXPECT_EQ(accessible->childCount(), 1);
    EXPECT_EQ(accessible->child(0)->role(), QAccessible::StaticText);
    out << accessible->child(0)->text(QAccessible::Name);
  }
  // Sorted so that comparisons don't depend on the order of the child widgets.
  out.sort();
  return out;
}
