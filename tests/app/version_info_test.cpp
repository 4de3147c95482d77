/*
 * Checks how version data is read from a resource module and how the About box shows it. The
 * VersionInfo tests load hand-made blocks, the program's own block and none at all. The dialog
 * tests go through RunAbout, which opens the modal box, reads its texts from inside the modal
 * loop, lets the test act on it and makes sure that it closes.
 */
#include "app/version_info.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include "app/about_dialog.h"
#include "app/dialog_controls.h"
#include "resources/string_table.h"

namespace {

// A null block stands for a module without version data.
ResourceModule ModuleWithVersion(const VersionBlock* block) {
  return ResourceModule{block, ":/icons/"};
}

TEST(VersionInfoTest, VersionTextShowsMinorWithTwoDigits) {
  struct Case {
    std::uint16_t major, minor;
    const char* text;
  };
  // The minor number is padded, not read as a decimal fraction: 1 and 4 give "1.04", 2 and 10 give
  // "2.10".
  const Case cases[] = {{1, 4, "1.04"}, {2, 10, "2.10"}, {1, 0, "1.00"}, {0, 99, "0.99"}};
  for (const Case& c : cases) {
    const VersionBlock block{{c.major, c.minor, 0, 0}, {c.major, c.minor, 0, 0}, nullptr, 0};
    const ResourceModule module = ModuleWithVersion(&block);
    VersionInfo info;
    ASSERT_EQ(info.Load(&module), S_OK);
    std::string text;
    ASSERT_EQ(info.GetVersionText(&text), S_OK);
    EXPECT_EQ(text, c.text);
    // This block has no strings, so the lookup must fail and leave the caller's pointer as it was.
    const char* name = "untouched";
    EXPECT_EQ(info.GetInternalName(&name), E_FAIL);
    EXPECT_STREQ(name, "untouched");
  }
}

TEST(VersionInfoTest, ProgramBlockCarriesVersionAndSpanishStrings) {
  VersionInfo info;
  ASSERT_EQ(info.Load(ProgramModule()), S_OK);
  EXPECT_EQ(info.GetMajorVersion(), 1);
  EXPECT_EQ(info.GetMinorVersion(), 4);
  const char* name = nullptr;
  ASSERT_EQ(info.GetInternalName(&name), S_OK);
  EXPECT_STREQ(name, "Parlavoz");
  const char* copyright = nullptr;
  ASSERT_EQ(info.GetLegalCopyright(&copyright), S_OK);
  EXPECT_NE(std::string(copyright).find("Parlavoz"), std::string::npos);
  // After Release the object reads as if nothing had been loaded.
  info.Release();
  EXPECT_EQ(info.GetMajorVersion(), 0);
}

TEST(VersionInfoTest, MissingBlockReadsAsNoVersion) {
  const ResourceModule module = ModuleWithVersion(nullptr);
  VersionInfo info;
  EXPECT_EQ(info.Load(&module), E_FAIL);
  EXPECT_EQ(info.Load(nullptr), E_INVALIDARG);
  std::string text;
  // A failed Load does not make the text fail: it is built from zeros.
  ASSERT_EQ(info.GetVersionText(&text), S_OK);
  EXPECT_EQ(text, "0.00");
  EXPECT_EQ(info.GetVersionText(nullptr), E_INVALIDARG);
}

// Runs the About box; `act` gets the open box and must close it or leave it to the test.
struct AboutTexts {
  QString name, copyright, description;
  bool closedByAct = false;
};

AboutTexts RunAbout(const ResourceModule* module, const std::function<void(QDialog*)>& act) {
  QWidget owner;
  owner.show();
  AboutTexts texts;
  bool ran = false;
  // ShowModal blocks until the box closes, so the work is queued first and runs inside the modal
  // loop.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // An ASSERT leaves only the lambda, so this flag tells the outer function whether the box was
    // reached.
    ran = true;
    texts.name = DialogItemText(box, 1005);
    texts.copyright = DialogItemText(box, 1006);
    texts.description = DialogItemText(box, 1007);
    act(box);
    // Taken before the Return key below, so that closing the box as a fallback is not credited to
    // act.
    texts.closedByAct = !box->isVisible();
    if (box->isVisible()) QTest::keyClick(box, Qt::Key_Return);
  });
  AboutDialog about(module, &owner);
  EXPECT_EQ(about.ShowModal(), 0);
  EXPECT_TRUE(ran);
  return texts;
}

TEST(AboutDialogTest, ShowsNameVersionCopyrightAndDescription) {
  // The second round opens a new box, which must show the same texts as the first.
  for (int round = 0; round < 2; ++round) {
    const AboutTexts texts = RunAbout(ProgramModule(), [](QDialog*) {});
    EXPECT_EQ(texts.name, QStringLiteral("Parlavoz 1.04"));
    EXPECT_TRUE(texts.copyright.contains(QStringLiteral("Parlavoz")));
    EXPECT_EQ(texts.description.toStdString(), std::string(StringTableText(112)));
  }
}

TEST(AboutDialogTest, EscDoesNothingEnterCloses) {
  // Esc must leave the box open; RunAbout then closes it with Return, so the test still ends.
  const AboutTexts escaped =
      RunAbout(ProgramModule(), [](QDialog* box) { QTest::keyClick(box, Qt::Key_Escape); });
  EXPECT_FALSE(escaped.closedByAct);
  const AboutTexts entered =
      RunAbout(ProgramModule(), [](QDialog* box) { QTest::keyClick(box, Qt::Key_Return); });
  EXPECT_TRUE(entered.closedByAct);
  const AboutTexts closed = RunAbout(ProgramModule(), [](QDialog* box) { box->close(); });
  EXPECT_TRUE(closed.closedByAct);
}

TEST(AboutDialogTest, WithoutVersionBlockShowsSpaceAndNoVersion) {
  const ResourceModule module = ModuleWithVersion(nullptr);
  const AboutTexts texts = RunAbout(&module, [](QDialog*) {});
  // The name is empty but the space before the version stays.
  EXPECT_EQ(texts.name, QStringLiteral(" 0.00"));
  EXPECT_TRUE(texts.copyright.isEmpty());
}

}  // namespace
