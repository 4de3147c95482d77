// The About box says what the program reads and whose it is wholly in the interface's
// language: Spanish, or English when the locale asks for it.
#include "app/about_dialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include <QtCore/QTimer>
#include <QtCore/QTranslator>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include "app/dialog_controls.h"
#include "app/qt_translation.h"
#include "app/version_info.h"
#include "navigator/spoken_texts.h"

namespace {

// Opens the real About box once per language and compares what it shows with fixed texts.
// ShownTexts returns only after the box has closed, because ShowModal blocks; a timer queued
// beforehand reads the box from inside that wait and presses Return to end it. The order in the
// test matters: the locale variables first, then the translation, then the box.
struct AboutTexts {
  std::string title, copyright, description;
};

AboutTexts ShownTexts() {
  QWidget owner;
  owner.show();
  AboutTexts texts;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    texts.title = box->windowTitle().toStdString();
    texts.copyright = DialogItemText(box, 1006).toStdString();
    texts.description = DialogItemText(box, 1007).toStdString();
    QTest::keyClick(box, Qt::Key_Return);
  });
  AboutDialog about(ProgramModule(), &owner);
  about.ShowModal();
  return texts;
}

TEST(AboutDialogLanguageTest, NamesTheBooksItReadsAndItsAuthorsInTheInterfacesLanguage) {
  const struct {
    const char* lang;
    AboutTexts expected;  // the description's opening sentence
  } cases[] = {
      {"es_ES.UTF-8",
       {"Acerca de Parlavoz", "Copyright © 2026 los autores de Parlavoz",
        "Parlavoz reproduce libros hablados DAISY 2.02 y DAISY 3, en carpetas o en archivos ZIP."}},
      {"en_US.UTF-8",
       {"About Parlavoz", "Copyright © 2026 the Parlavoz authors",
        "Parlavoz plays DAISY 2.02 and DAISY 3 talking books, in folders or in zip files."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    // LC_ALL and LC_MESSAGES outrank LANG, so a value inherited from the machine running the test
    // would hide the language set here.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", c.lang, 1);
    // Kept for one pass: a QTranslator takes itself off the application when destroyed, so Spanish
    // is gone before English is installed.
    const std::unique_ptr<QTranslator> translation = InstallInterfaceTranslation();
    const AboutTexts shown = ShownTexts();
    EXPECT_EQ(shown.title, c.expected.title);
    EXPECT_EQ(shown.copyright, c.expected.copyright);
    EXPECT_EQ(shown.description.substr(0, c.expected.description.size()), c.expected.description);
  }
  unsetenv("LANG");
  SetSpokenTranslation(nullptr);
}

}  // namespace
