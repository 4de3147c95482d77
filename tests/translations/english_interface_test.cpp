// The interface speaks English when the locale asks for it and Spanish otherwise: the
// menus, the string table, what the screen reader is told and the questions' boxes, with the
// real translation compiled into the program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QtCore/QTimer>
#include <QtCore/QTranslator>
#include <QtGui/QAccessible>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <functional>
#include <memory>

#include "app/announcer.h"
#include "app/program_menu.h"
#include "app/program_strings.h"
#include "app/qt_translation.h"
#include "app/qt_window_services.h"
#include "navigator/spoken_texts.h"
#include "navigator/time_text.h"

namespace {

// LC_ALL decides before LC_MESSAGES, and that before LANG: "es_MX.UTF-8" over LANG "en_US.UTF-8"
// gives Spanish, and LC_ALL "C" outranks two English values. An empty variable counts as unset, so
// "", "", "en_US.UTF-8" is English. The language part must be exactly "en", alone or before a
// territory such as "_GB@euro"; "eng" does not match.
TEST(EnglishInterfaceTest, TheLocaleChoosesTheLanguage) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    bool english;
  };
  for (const Case& c :
       {Case{nullptr, nullptr, "en_US.UTF-8", true}, Case{nullptr, nullptr, "en", true},
        Case{nullptr, nullptr, "en_GB@euro", true}, Case{nullptr, nullptr, "es_ES.UTF-8", false},
        Case{nullptr, nullptr, "C.UTF-8", false}, Case{nullptr, nullptr, nullptr, false},
        Case{nullptr, nullptr, "eng", false}, Case{nullptr, "en_GB.UTF-8", "es_ES.UTF-8", true},
        Case{nullptr, "es_MX.UTF-8", "en_US.UTF-8", false}, Case{"C", "en_US", "en_US", false},
        Case{"en_US.UTF-8", nullptr, "es_ES.UTF-8", true}, Case{"", "", "en_US.UTF-8", true}}) {
    EXPECT_EQ(LocaleAsksForEnglish(c.lcAll, c.lcMessages, c.lang), c.english)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

class InterfaceLanguage : public ::testing::Test {
 protected:
  // The translation is process-wide state. Destroying a QTranslator also removes it from the
  // application, and clearing the spoken one keeps the next test from starting with this test's
  // language.
  void TearDown() override {
    translation.reset();
    SetSpokenTranslation(nullptr);
  }

  // Clears the two variables that outrank LANG, so that the machine's own locale cannot decide the
  // test. The tests call it before they build menus or ask for texts. A translator is expected for
  // Spanish locales too, since Qt's own dialogs need one there.
  void InstallFor(const char* lang) {
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", lang, 1);
    translation = InstallInterfaceTranslation();
    ASSERT_NE(translation, nullptr);
  }

  // Held here because installing a translator in Qt does not pass its ownership to the
  // application; it must live as long as the test reads texts.
  std::unique_ptr<QTranslator> translation;
};

// Lists the texts depth first, each menu's title before its items, with mnemonics and the key hint
// after the tab left in. Every action on the bar must have a menu, as it is followed without a
// check; inside the menus only some do.
QStringList MenuTexts(QMenuBar* bar) {
  QStringList texts;
  // A std::function, so that the lambda can call itself for submenus.
  std::function<void(QMenu*)> add = [&](QMenu* menu) {
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      texts << action->text();
      if (action->menu() != nullptr) add(action->menu());
    }
  };
  for (QAction* action : bar->actions()) {
    texts << action->text();
    add(action->menu());
  }
  return texts;
}

// Gives the name back when a child widget not hidden within the window exposes it to
// accessibility, else a null string. A failed comparison then prints the text that was wanted.
QString NoticeNamed(QWidget* window, const QString& name) {
  for (QWidget* child : window->findChildren<QWidget*>()) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(child);
    if (accessible != nullptr && accessible->text(QAccessible::Name) == name && child->isVisibleTo(window))
      return name;
  }
  return {};
}

// Runs answer on the modal box that the call opens, once it shows.
void WhenModalOpens(const std::function<void(QWidget*)>& answer) {
  // Must be set up before the call that opens the box: that call blocks in its own event loop, and
  // the timer fires inside it.
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      // Deletion is deferred because the timer is still emitting the signal that runs this lambda.
      // Stopping it before the answer keeps a second tick from answering again if the answer runs
      // an event loop.
      poll->deleteLater();
      poll->stop();
      answer(box);
    }
  });
  poll->start(10);
}

TEST_F(InterfaceLanguage, EnglishForAnEnglishLocaleKeepingTheKeys) {
  InstallFor("en_US.UTF-8");
  QMenuBar bar;
  AddProgramMenus(&bar, [](int) {});
  const QStringList texts = MenuTexts(&bar);
  for (const char* wanted : {"&File", "&Play", "&Bookmarks", "&Navigate", "&Help", "&Open\tCtrl+A",
                             "P&revious paragraph\tShift+P", "&Where am I?\tCtrl+D", "&About Parlavoz"}) {
    EXPECT_TRUE(texts.contains(QString::fromUtf8(wanted)))
        << wanted << " not in " << texts.join(u'|').toStdString();
  }
  // The shortcut is checked apart from the text: "Ctrl+A" in the label is only a hint, and a
  // translated label must leave the working key alone.
  const QList<QAction*> fileItems = bar.actions().first()->menu()->actions();
  EXPECT_EQ(fileItems.first()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A))
      << "the keys stay the program's";

  EXPECT_EQ(ProgramString(114), QStringLiteral("The book could not be opened."));
  // The arguments fill the placeholders in order: 3 is the paragraph, 7 the total.
  EXPECT_EQ(ProgramString(113, QStringLiteral("3"), QStringLiteral("7")),
            QStringLiteral("The bookmark has been set at paragraph 3 of 7 paragraphs."));
  EXPECT_EQ(ProgramString(108), QStringLiteral("Book structure"));
  // The title field reads as the book's announcement does.
  EXPECT_EQ(ProgramString(120, QStringLiteral("Paseo por la montaña"), QStringLiteral("Ana Pérez")),
            QStringLiteral("Paseo por la montaña, by Ana Pérez"));
  EXPECT_EQ(ProgramString(139),
            QStringLiteral("The book could not be opened: its navigation file (.ncx) cannot be found."));
  // Qt's own texts are English at their source.
  EXPECT_EQ(QFileDialog::tr("File &name:"), QStringLiteral("File &name:"));
}

TEST_F(InterfaceLanguage, TheScreenReaderIsToldInEnglish) {
  InstallFor("en_GB.UTF-8");
  struct Case {
    std::string spoken;
    const char* english;
  };
  // Volumes are in hundredths of a decibel: -250 reads as 2.5 and -600 as 6 without a decimal,
  // both after a true minus sign (U+2212). 754 seconds are 12 min 34 s. The "%2" in "Rebajas del
  // 50%2" belongs to the title and must survive; filling the placeholders one after another would
  // turn it into the level. Words from the book, such as "nivel 1", stay untranslated.
  for (const Case& c :
       {Case{SpokenClip(5, 10), "Paragraph 5 of 10"},
        Case{SpokenBook("Paseo por la montaña", "Ana Pérez"), "Paseo por la montaña, by Ana Pérez"},
        Case{SpokenPosition("Capítulo 1, nivel 1", 2, 9), "Capítulo 1, nivel 1, paragraph 2 of 9"},
        Case{SpokenHeading("Rebajas del 50%2", 2), "Rebajas del 50%2, level 2"},
        Case{SpokenVolume(-250), "Volume \u22122.5 dB"}, Case{SpokenVolume(-600), "Volume \u22126 dB"},
        Case{SpokenBookmarkCount(1), "1 bookmark"}, Case{SpokenMinutes(30), "30 minutes"},
        Case{SpokenHeadingsEnd(true, 2), "Last heading of level 2"},
        Case{PartOfWhole("xii", "240"), "xii of 240"},
        Case{TimeStatusText(754.0, 9910.0), "0:12:34 of 2:45:10"}}) {
    EXPECT_EQ(c.spoken, c.english);
  }

  // The fixed phrases reach the app in Spanish and are said in English.
  QWidget window;
  Announcer announcer(&window);
  window.show();
  announcer.Announce(QString::fromUtf8(kSpokenEndOfBook));
  EXPECT_EQ(NoticeNamed(&window, QStringLiteral("End of the book")), QStringLiteral("End of the book"));
  // This text is already English when it reaches the announcer, which must pass it on unchanged.
  announcer.Announce(QString::fromUtf8(SpokenClip(1, 2)));
  EXPECT_EQ(NoticeNamed(&window, QStringLiteral("Paragraph 1 of 2")), QStringLiteral("Paragraph 1 of 2"));

  QtWindowServices services(&window, nullptr, nullptr, {});
  QString title;
  QStringList choices;
  // The captures by reference hold because ChooseOne returns only after the box is closed, while
  // title and choices are still alive.
  WhenModalOpens([&](QWidget* box) {
    title = box->windowTitle();
    for (const QListWidget* list : box->findChildren<QListWidget*>()) {
      for (int i = 0; i < list->count(); ++i) choices << list->item(i)->text();
    }
    // Rejecting the box ends its event loop and lets ChooseOne return; without it the test would
    // hang.
    static_cast<QDialog*>(box)->reject();
  });
  // Mixes both kinds of choice: SpokenMinutes gives finished English, while the title and the
  // fixed choices are translated on the way to the box.
  services.ChooseOne(kSleepTimerTitle, kSleepTimerLabel,
                     {SpokenMinutes(15), kSleepAtHeadingEndChoice, kSleepOffChoice}, 0);
  EXPECT_EQ(title, QStringLiteral("Sleep timer"));
  EXPECT_EQ(choices, (QStringList{QStringLiteral("15 minutes"), QStringLiteral("At the end of this heading"),
                                  QStringLiteral("Off")}));
}

// French stands for any locale that is neither English nor Spanish.
TEST_F(InterfaceLanguage, SpanishForEveryOtherLocaleWithQtsDialogsInSpanish) {
  InstallFor("fr_FR.UTF-8");
  QMenuBar bar;
  AddProgramMenus(&bar, [](int) {});
  EXPECT_TRUE(MenuTexts(&bar).contains(QStringLiteral("A&brir\tCtrl+A")));
  EXPECT_EQ(ProgramString(114), QStringLiteral("No se ha podido abrir el libro."));
  EXPECT_EQ(SpokenClip(5, 10), "Párrafo 5 de 10");
  // The reverse of the English case: Qt's source text is English, so this passes only if a Spanish
  // catalogue for Qt's own texts was installed.
  EXPECT_EQ(QFileDialog::tr("File &name:"), QStringLiteral("&Nombre de fichero:"));
  QWidget window;
  Announcer announcer(&window);
  window.show();
  announcer.Announce(QString::fromUtf8(kSpokenEndOfBook));
  EXPECT_EQ(NoticeNamed(&window, QStringLiteral("Fin del libro")), QStringLiteral("Fin del libro"));
}

}  // namespace
