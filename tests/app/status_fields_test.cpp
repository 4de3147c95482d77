// The status fields show their whole texts at the window's size as it opens, at the desktop's
// text size and at two and three times it, and follow a text size changed while the window is
// open, in Spanish and in English. At three times the window must widen for them; below that the
// window keeps the width its buttons and sliders give it.
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QTranslator>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include "app/dialog_controls.h"
#include "app/main_dialog_ids.h"
#include "app/program_strings.h"
#include "app/qt_translation.h"
#include "app/text_appearance.h"
#include "navigator/spoken_texts.h"
#include "navigator/time_text.h"
#include "resources/string_ids.h"
#include "tests/app/shell_fixture.h"

namespace {

struct FieldText {
  int id;
  QString text;
};

QString Counter(int index, int count, int stringId) {
  return ProgramString(stringId, QString::number(index), QString::number(count));
}

// The widest texts of real books, made as the reading makes them in the interface's language
// of the moment: long sections and many bookmarks, front matter paged on its own, readings of
// many hours; and the texts shown before anything is known.
std::vector<FieldText> WidestRealTexts() {
  return {
      {kClipField, Counter(123, 456, kClipStatusString)},
      {kClipField, Counter(1234, 5678, kClipStatusString)},
      {kBookmarkField, Counter(99, 999, kBookmarkStatusString)},
      {kPageField, QString::fromUtf8(PageOfPages("xviii", 18, 456))},
      {kPageField, QString::fromUtf8(PageOfPages("1234", 1240, 1300))},
      {kPageField, QStringLiteral("\u2014")},
      {kTimeField, QString::fromUtf8(TimeStatusText(18, 65))},
      {kTimeField, QString::fromUtf8(TimeStatusText(36000, 45296))},
      {kTimeField, QString::fromUtf8(TimeStatusText(45296, -1))},
  };
}

// A line edit scrolls a text wider than itself to keep the cursor in view: with the cursor
// after the last character, the text moved left by what does not fit.
int ScrolledBy(QLineEdit* field) {
  field->setCursorPosition(0);
  field->grab();
  const int start = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  field->setCursorPosition(static_cast<int>(field->text().size()));
  field->grab();
  const int end = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  field->setCursorPosition(0);
  return field->fontMetrics().horizontalAdvance(field->text()) - (end - start);
}

class StatusFieldsTest : public ShellTest {
 protected:
  ~StatusFieldsTest() override { QApplication::setFont(desktopFont); }

  // No book to open: the window says so once, and is then as a listener first sees it.
  void StartWithoutBook(const QString& accept = QStringLiteral("Aceptar")) {
    AnswerNextMessageBox(accept);
    Start({});
  }

  void SetTextSize(double factor) { QApplication::setFont(ScaledFont(desktopFont, factor)); }

  void ExpectAllShownWhole(const std::string& when) {
    // The fields' new sizes go up to the window as posted layout requests, one level a round.
    Settle();
    for (const FieldText& entry : WidestRealTexts()) {
      ASSERT_TRUE(SetDialogItemText(window.get(), entry.id, entry.text));
      auto* field = qobject_cast<QLineEdit*>(DialogItem(window.get(), entry.id));
      ASSERT_NE(field, nullptr);
      const QString text = field->text();
      EXPECT_LE(ScrolledBy(field), 1) << when << ": «" << text.toStdString() << "» cut in a field of "
                                      << field->width() << " px at a font of " << field->font().pointSizeF();
      EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(text))
          << when << ": " << text.toStdString();
    }
  }

  const QFont desktopFont = QApplication::font();
};

TEST_F(StatusFieldsTest, EveryFieldShowsItsWidestTextsAtOneTwoAndThreeTimesTheTextSize) {
  for (const double factor : {1.0, 2.0, 3.0}) {
    SetTextSize(factor);
    StartWithoutBook();
    ExpectAllShownWhole("opened at " + std::to_string(factor));
    Finish();
  }
}

TEST_F(StatusFieldsTest, EnglishTextsShowWholeToo) {
  const std::string lang = getenv("LANG") != nullptr ? getenv("LANG") : "";
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "en_US.UTF-8", 1);
  std::unique_ptr<QTranslator> english = InstallInterfaceTranslation();
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(QString::fromUtf8(TimeStatusText(36000, 45296)), QStringLiteral("10:00:00 of 12:34:56"));
  for (const double factor : {1.0, 2.0}) {
    SetTextSize(factor);
    StartWithoutBook(QStringLiteral("OK"));
    ExpectAllShownWhole("in English at " + std::to_string(factor));
    Finish();
  }
  english.reset();
  SetSpokenTranslation(nullptr);
  setenv("LANG", lang.c_str(), 1);
}

TEST_F(StatusFieldsTest, FieldsWidenWhenTheTextSizeGrowsWhileOpen) {
  StartWithoutBook();
  const int before = window->width();
  SetTextSize(3.0);
  ExpectAllShownWhole("grown to 3.0 while open");
  EXPECT_GT(window->width(), before);
}

TEST_F(StatusFieldsTest, AtTheDesktopsTextSizeTheWindowKeepsItsUsualWidth) {
  StartWithoutBook();
  Settle();
  EXPECT_LE(window->width(), 843);
}

}  // namespace
