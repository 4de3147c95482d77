/*
 * Looks up table texts in the listener's language and turns their printf-style conversions into
 * the numbered places QString::arg needs.
 */
#include "app/program_strings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>

#include "resources/string_table.h"

QString ProgramString(int id) {
  const std::string_view text = StringTableText(id);
  return QCoreApplication::translate("StringTable",
                                     QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

QString ProgramString(int id, const QString& first, const QString& second) {
  static const QRegularExpression conversion(QStringLiteral("%[sdu]"));
  QString format = ProgramString(id);
  int number = 0;
  qsizetype from = 0;
  for (QRegularExpressionMatch match = conversion.match(format, from); match.hasMatch();
       match = conversion.match(format, from)) {
    // Gives %1, then %2: «%d de %s» ends as «%1 de %2».
    const QString placeholder = QStringLiteral("%%1").arg(++number);
    format.replace(match.capturedStart(), match.capturedLength(), placeholder);
    from = match.capturedStart() + placeholder.size();
  }
  // Both values go in by one call, so a %2 inside the first value is not replaced by the second.
  return format.arg(first, second);
}
