#include "app/announcer.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include "app/qt_translation.h"

namespace {

// Classes of their own, so that the accessibility factory below gives them their roles: a
// notification is spoken when it becomes showing, wherever the focus is (Qt 6.4 has no
// announcement event of its own). Inside a status bar, Orca speaks it without its role word,
// and the text of a label inside it, which it also shows in braille; a notification's own
// name is spoken but never shown.
class AnnouncementNotice : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
};

class AnnouncementBar : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
};

QAccessibleInterface* NoticeFactory(const QString& className, QObject* object) {
  if (className == QLatin1String(AnnouncementNotice::staticMetaObject.className()))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
  if (className == QLatin1String(AnnouncementBar::staticMetaObject.className()))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
  return nullptr;
}

// One pixel in the corner of its parent that paints nothing.
template <typename Widget>
Widget* Pixel(QWidget* parent) {
  auto* widget = new Widget(parent);
  widget->setGeometry(0, 0, 1, 1);
  widget->setFocusPolicy(Qt::NoFocus);
  return widget;
}

}  // namespace

Announcer::Announcer(QWidget* window) {
  QAccessible::installFactory(NoticeFactory);
  QWidget* bar = Pixel<AnnouncementBar>(window);
  for (std::size_t i = 0; i < notices.size(); ++i) {
    QWidget* notice = Pixel<AnnouncementNotice>(bar);
    texts[i] = Pixel<QLabel>(notice);
    notices[i] = notice;
    notice->hide();
  }
}

void Announcer::Announce(const QString& text) {
  const std::size_t i = next;
  next = (next + 1) % notices.size();
  // A change of text alone is not spoken: it is the notice becoming showing that is, so
  // a text that repeats the last one is spoken again too.
  notices[i]->hide();
  texts[i]->setText(SpokenPhraseText(text.toStdString()));
  notices[i]->show();
}

#include "announcer.moc"
