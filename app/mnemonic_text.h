// A control's text as a screen reader hears it, without its mnemonic mark. UI thread only.
#pragma once

#include <QtCore/QString>

// "&&" is an ampersand, a single "&" marks the mnemonic.
QString WithoutMnemonic(const QString& text);
