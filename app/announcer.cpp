#include "app/announcer.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QWidget>

#include "app/qt_translation.h"

namespace {

// A class of its own, so that the accessibility factory below gives it the role of a
// notification: screen readers speak a notification's name when it becomes showing,
// wherever the focus is. Qt 6.4 has no announcement event of its own.
class AnnouncementNotice : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
};

QAccessibleInterface* NoticeFactory(const QString& className, QObject* object) {
  if (className != QLatin1String(AnnouncementNotice::staticMetaObject.className())) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
}

}  // namespace

Announcer::Announcer(QWidget* window) {
  QAccessible::installFactory(NoticeFactory);
  for (QWidget*& notice : notices) {
    notice = new AnnouncementNotice(window);
    // One pixel in the window's corner that paints nothing.
    notice->setGeometry(0, 0, 1, 1);
    notice->setFocusPolicy(Qt::NoFocus);
    notice->hide();
  }
}

void Announcer::Announce(const QString& text) {
  QWidget* notice = notices[next];
  next = (next + 1) % notices.size();
  // A change of name alone is not spoken: it is the notice becoming showing that is, so
  // a text that repeats the last one is spoken again too.
  notice->hide();
  notice->setAccessibleName(SpokenPhraseText(text.toStdString()));
  notice->show();
}

#include "announcer.moc"
