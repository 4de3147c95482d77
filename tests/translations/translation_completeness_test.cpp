// Every Spanish text of the program has a finished English translation that keeps its
// placeholders, mnemonic and key hint: a text added without one fails here. The texts are
// gathered from the sources as the translators' tool reads them, plus the string table.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTranslator>
#include <QtCore/QXmlStreamReader>

#include <map>
#include <utility>
#include <vector>

#include "resources/string_table.h"
#include "temp_folder.h"

namespace {

struct SourceText {
  QString context;
  QString text;
};

// Qt's own texts, English at their source, translated by Qt's catalogues.
bool IsQtsOwn(const QString& context) {
  return context == QLatin1String("QFileDialog");
}

std::vector<SourceText> TextsOfTheSources(const QString& tsPath) {
  const QString root = QStringLiteral(PARLAVOZ_SOURCE_DIR);
  QProcess lupdate;
  lupdate.setProcessChannelMode(QProcess::MergedChannels);
  lupdate.start(QStringLiteral(PARLAVOZ_LUPDATE),
                {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                 QStringLiteral("-tr-function-alias"),
                 QStringLiteral("QT_TRANSLATE_NOOP+=SpokenPhrase,translate+=Said"), root + "/app",
                 root + "/navigator", QStringLiteral("-ts"), tsPath});
  EXPECT_TRUE(lupdate.waitForFinished(120000)) << "lupdate did not end";
  EXPECT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();
  QFile file(tsPath);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << tsPath.toStdString();
  std::vector<SourceText> texts;
  QXmlStreamReader xml(&file);
  QString context;
  while (xml.readNext() != QXmlStreamReader::EndDocument && !xml.hasError()) {
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("name")) context = xml.readElementText();
    if (xml.name() == QLatin1String("source") && !IsQtsOwn(context))
      texts.push_back({context, xml.readElementText()});
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return texts;
}

std::vector<SourceText> TextsOfTheStringTable() {
  std::vector<SourceText> texts;
  for (int id = 0; id < 1000; ++id) {
    const std::string_view text = StringTableText(id);
    if (!text.empty()) {
      texts.push_back({QStringLiteral("StringTable"),
                       QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))});
    }
  }
  return texts;
}

// What a translation must keep of its source: the numbered and printf placeholders (in any
// order), whether it has a mnemonic, and whether it has a key hint after a tab.
struct Shape {
  std::map<QString, int> placeholders;
  bool mnemonic = false;
  bool keyHint = false;
  bool operator==(const Shape&) const = default;
};

Shape ShapeOf(const QString& text) {
  static const QRegularExpression placeholder(QStringLiteral("%[1-9sdu]"));
  static const QRegularExpression mnemonic(QStringLiteral("(^|[^&])&[^&]"));
  Shape shape;
  for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
    ++shape.placeholders[match.captured()];
  shape.mnemonic = text.section(u'\t', 0, 0).contains(mnemonic);
  shape.keyHint = text.contains(u'\t');
  return shape;
}

TEST(TranslationCompletenessTest, EverySpanishTextHasAFinishedEnglishOneOfTheSameShape) {
  TempFolder folder;
  std::vector<SourceText> texts = TextsOfTheSources(QString::fromStdString(folder.Path()) + "/sources.ts");
  std::map<QString, int> perContext;
  for (const SourceText& text : texts) ++perContext[text.context];
  // The tool reading nothing would pass every text it did not find.
  for (const char* context : {"Menu", "MainWindow", "AboutDialog", "MessageBox", "Spoken", "StructureTree"}) {
    EXPECT_GT(perContext[QLatin1String(context)], 0) << "no texts found in context " << context;
  }
  const std::vector<SourceText> table = TextsOfTheStringTable();
  ASSERT_GT(table.size(), 10u);
  texts.insert(texts.end(), table.begin(), table.end());

  // The compiled catalogue holds finished translations only.
  QTranslator english;
  ASSERT_TRUE(english.load(QStringLiteral(":/translations/parlavoz_en.qm")));
  QStringList untranslated;
  QStringList reshaped;
  for (const SourceText& text : texts) {
    const QString translation =
        english.translate(text.context.toUtf8().constData(), text.text.toUtf8().constData());
    const QString where = text.context + u'/' + text.text;
    if (translation.isEmpty()) {
      untranslated << where;
    } else if (!(ShapeOf(translation) == ShapeOf(text.text))) {
      reshaped << where + QStringLiteral(" → ") + translation;
    }
  }
  EXPECT_TRUE(untranslated.isEmpty())
      << "no finished English translation in translations/parlavoz_en.ts for:\n"
      << untranslated.join(u'\n').toStdString();
  EXPECT_TRUE(reshaped.isEmpty()) << "translations that lose or add a placeholder, mnemonic or key hint:\n"
                                  << reshaped.join(u'\n').toStdString();
}

TEST(TranslationCompletenessTest, TheShapeCatchesWhatATranslatorMayDrop) {
  struct Case {
    const char* spanish;
    const char* english;
    bool same;
  };
  for (const Case& c :
       {Case{"Párrafo %1 de %2", "Paragraph %1 of %2", true}, Case{"%1, de %2", "by %2, %1", true},
        Case{"Párrafo %1 de %2", "Paragraph %1", false}, Case{"%u de %u", "%u of %d", false},
        Case{"A&brir\tCtrl+A", "&Open\tCtrl+A", true}, Case{"A&brir\tCtrl+A", "Open\tCtrl+A", false},
        Case{"A&brir\tCtrl+A", "&Open", false}, Case{"Velocidad %1 %", "Speed %1 %", true},
        Case{"Pérez && hijos", "Pérez && sons", true}}) {
    EXPECT_EQ(ShapeOf(QString::fromUtf8(c.spanish)) == ShapeOf(QString::fromUtf8(c.english)), c.same)
        << c.spanish << " → " << c.english;
  }
}

}  // namespace
