/*
 * Formats slider positions as text with a decimal comma and the unit.
 */
#include "app/slider_texts.h"

#include <cstdlib>

namespace {

// A typographic minus: a hyphen is read as a dash by some voices.
constexpr char16_t kMinus = u'\u2212';

}  // namespace

QString VolumeText(std::int32_t hundredthsOfDecibel) {
  // The sign is put back at the end, since dividing -50 by 100 gives 0 and would lose it; the
  // result is «−0,5 dB».
  const std::int32_t magnitude = std::abs(hundredthsOfDecibel);
  QString number = QString::number(magnitude / 100);
  if (const std::int32_t fraction = magnitude % 100; fraction != 0) {
    // Padding to two digits keeps 605 as 6,05; the loop then shortens 50 to 5.
    QString decimals = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
    while (decimals.endsWith(u'0')) decimals.chop(1);
    number += u',' + decimals;
  }
  if (hundredthsOfDecibel < 0) number.prepend(QChar(kMinus));
  return number + QStringLiteral(" dB");
}

QString SpeedText(std::int32_t percent) {
  return QString::number(percent) + QStringLiteral(" %");
}
