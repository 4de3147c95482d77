// How the book's text looks: its size (large print up to four times the desktop's), font,
// line spacing and colour scheme, kept in the user's settings. A value type; loading and
// storing use the settings store, on the UI thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPalette>

enum class TextScheme : std::uint32_t {
  Desktop = 0,  // the desktop's own colours
  BlackOnWhite = 1,
  WhiteOnBlack = 2,
  YellowOnBlack = 3,
  BlackOnYellow = 4,
};

struct TextAppearance {
  static constexpr std::uint32_t kSmallestSize = 100;
  static constexpr std::uint32_t kLargestSize = 400;
  static constexpr std::uint32_t kSizeStep = 10;

  std::uint32_t sizePercent = 100;         // of the desktop's font size
  QString fontFamily;                      // empty: the desktop's
  std::uint32_t lineSpacingPercent = 100;  // 100, 150 or 200
  TextScheme scheme = TextScheme::Desktop;

  // One size step larger (above 0) or smaller (below 0) within the sizes allowed; 0 goes back
  // to the desktop's size.
  void StepSize(int step);
  // The spacings 100, 150 and 200 % and the schemes in the order of their menus; an index past
  // them changes nothing.
  [[nodiscard]] std::size_t SpacingIndex() const;
  void SetSpacingIndex(std::size_t index);
  [[nodiscard]] std::size_t SchemeIndex() const;
  void SetSchemeIndex(std::size_t index);

  friend bool operator==(const TextAppearance&, const TextAppearance&) = default;
};

// What the settings hold; each value missing, of the wrong type or out of range reads as its
// default.
[[nodiscard]] TextAppearance LoadTextAppearance();
// False when the store refused any of the values (the program goes on with them unsaved).
bool StoreTextAppearance(const TextAppearance& appearance);

// The font at that factor of its size, whether it is sized in points or pixels.
[[nodiscard]] QFont ScaledFont(const QFont& font, double factor);
// The desktop's font, at the appearance's family and size.
[[nodiscard]] QFont TextFont(const TextAppearance& appearance, const QFont& desktop);
// The desktop palette with the scheme's text, background and selection colours.
[[nodiscard]] QPalette TextPalette(TextScheme scheme, const QPalette& desktop);

// The current phrase's look in a palette: the selection's colours, which each scheme sets to
// stand out from its text, and an underline besides.
struct PhraseColours {
  QColor background;
  QColor text;
};
[[nodiscard]] PhraseColours PhraseColoursOf(const QPalette& palette);
