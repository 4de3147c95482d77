/*
 * Strips mnemonic marks: "&Abrir" gives "Abrir", "A && B" gives "A & B".
 */
#include "app/mnemonic_text.h"

QString WithoutMnemonic(const QString& text) {
  QString heard;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    heard += text[i];
  }
  return heard;
}
