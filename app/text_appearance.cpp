/*
 * Checks, loads, stores and applies the look of the text. Loading starts from the defaults and
 * replaces a value only when the stored one passes its check, so a bad entry costs that setting
 * alone. TextFont and TextPalette then lay the choices over the desktop's font and palette, and
 * PhraseColoursOf reads the selection pair back from the palette it is given. Positions in
 * kSpacings and the numbers of TextScheme serve as the menu indexes, so their order matters.
 */
#include "app/text_appearance.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "settings/registry_store.h"

namespace {

constexpr const char* kKey = "Software\\Parlavoz";
constexpr const char* kSizeName = "Text Size";
constexpr const char* kFontName = "Text Font";
constexpr const char* kSpacingName = "Text Spacing";
constexpr const char* kSchemeName = "Text Scheme";

constexpr std::uint32_t kSpacings[] = {100, 150, 200};
// One more than the highest TextScheme number: a scheme added there needs this raised, or loading
// and SetSchemeIndex ignore it.
constexpr std::uint32_t kSchemeCount = 5;

// A family name is a short line of text; anything else in the store is not one.
constexpr std::size_t kLongestFamily = 200;

// Both ends count, and the value must lie on a step: 250 passes, 255 and 410 do not.
bool IsSize(std::uint32_t percent) {
  return percent >= TextAppearance::kSmallestSize && percent <= TextAppearance::kLargestSize &&
         percent % TextAppearance::kSizeStep == 0;
}

bool IsSpacing(std::uint32_t percent) {
  return std::find(std::begin(kSpacings), std::end(kSpacings), percent) != std::end(kSpacings);
}

// The limit is in bytes, not letters. The cast matters where char is signed: the UTF-8 bytes of an
// accented letter would be negative there and pass for control characters. An empty name passes
// and means the desktop's font.
bool IsFamily(const std::string& family) {
  return family.size() <= kLongestFamily && std::none_of(family.begin(), family.end(), [](char c) {
           return static_cast<unsigned char>(c) < 0x20;
         });
}

std::uint32_t StoredNumber(const char* name, std::uint32_t fallback) {
  std::uint32_t value = fallback;
  if (RegGetDword(HKEY_CURRENT_USER, kKey, name, &value, fallback) != 1) return fallback;
  return value;
}

struct SchemeColours {
  QColor base;
  QColor text;
  QColor highlight;
  QColor highlightedText;
};

std::optional<SchemeColours> ColoursOf(TextScheme scheme) {
  switch (scheme) {
    case TextScheme::BlackOnWhite:
      return SchemeColours{Qt::white, Qt::black, QColor(0x00, 0x3E, 0xB3), Qt::white};
    case TextScheme::WhiteOnBlack:
      return SchemeColours{Qt::black, Qt::white, QColor(0xFF, 0xFF, 0x00), Qt::black};
    case TextScheme::YellowOnBlack:
      return SchemeColours{Qt::black, QColor(0xFF, 0xFF, 0x00), QColor(0x00, 0xFF, 0xFF), Qt::black};
    case TextScheme::BlackOnYellow:
      return SchemeColours{QColor(0xFF, 0xFF, 0x00), Qt::black, QColor(0x00, 0x00, 0x99), Qt::white};
    case TextScheme::Desktop:
      break;
  }
  return std::nullopt;
}

}  // namespace

void TextAppearance::StepSize(int step) {
  if (step == 0) {
    sizePercent = kSmallestSize;
  } else if (step > 0) {
    sizePercent = std::min(kLargestSize, sizePercent + kSizeStep);
  } else {
    // The subtraction is unsigned but does not wrap from any allowed size: 100 - 10 gives 90,
    // which max raises back to 100.
    sizePercent = std::max(kSmallestSize, sizePercent - kSizeStep);
  }
}

// A spacing that is not in the table gives 3, one past the last index, which SetSpacingIndex
// ignores.
std::size_t TextAppearance::SpacingIndex() const {
  const auto found = std::find(std::begin(kSpacings), std::end(kSpacings), lineSpacingPercent);
  return static_cast<std::size_t>(found - std::begin(kSpacings));
}

void TextAppearance::SetSpacingIndex(std::size_t index) {
  if (index < std::size(kSpacings)) lineSpacingPercent = kSpacings[index];
}

std::size_t TextAppearance::SchemeIndex() const {
  return static_cast<std::size_t>(scheme);
}

void TextAppearance::SetSchemeIndex(std::size_t index) {
  if (index < kSchemeCount) scheme = static_cast<TextScheme>(index);
}

TextAppearance LoadTextAppearance() {
  TextAppearance appearance;
  const TextAppearance defaults;
  if (const std::uint32_t size = StoredNumber(kSizeName, defaults.sizePercent); IsSize(size))
    appearance.sizePercent = size;
  if (const std::uint32_t spacing = StoredNumber(kSpacingName, defaults.lineSpacingPercent);
      IsSpacing(spacing))
    appearance.lineSpacingPercent = spacing;
  if (const std::uint32_t scheme = StoredNumber(kSchemeName, 0); scheme < kSchemeCount)
    appearance.scheme = static_cast<TextScheme>(scheme);
  if (const std::optional<std::string> family = RegGetLongString(HKEY_CURRENT_USER, kKey, kFontName);
      family && IsFamily(*family))
    appearance.fontFamily = QString::fromUtf8(family->data(), static_cast<qsizetype>(family->size()));
  return appearance;
}

bool StoreTextAppearance(const TextAppearance& appearance) {
  bool stored = RegPutDword(HKEY_CURRENT_USER, kKey, kSizeName, appearance.sizePercent) == 1;
  // The call stands before "&& stored" so that it runs even after an earlier failure: one refused
  // value does not keep the others from being written.
  stored =
      RegPutLongString(HKEY_CURRENT_USER, kKey, kFontName, appearance.fontFamily.toStdString()) && stored;
  stored = RegPutDword(HKEY_CURRENT_USER, kKey, kSpacingName, appearance.lineSpacingPercent) == 1 && stored;
  stored =
      RegPutDword(HKEY_CURRENT_USER, kKey, kSchemeName, static_cast<std::uint32_t>(appearance.scheme)) == 1 &&
      stored;
  return stored;
}

QFont ScaledFont(const QFont& font, double factor) {
  QFont scaled = font;
  // Qt reports a point size of -1 for a font sized in pixels. The pixel size is then rounded to
  // the nearest whole and kept at 1 or more: 14 pixels at 1.2 give 16.8, so 17.
  if (font.pointSizeF() > 0) {
    scaled.setPointSizeF(font.pointSizeF() * factor);
  } else {
    scaled.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * factor + 0.5)));
  }
  return scaled;
}

QFont TextFont(const TextAppearance& appearance, const QFont& desktop) {
  QFont font = desktop;
  if (!appearance.fontFamily.isEmpty()) font.setFamilies({appearance.fontFamily});
  return ScaledFont(font, appearance.sizePercent / 100.0);
}

QPalette TextPalette(TextScheme scheme, const QPalette& desktop) {
  QPalette palette = desktop;
  const std::optional<SchemeColours> colours = ColoursOf(scheme);
  if (!colours) return palette;
  // Without a colour group, setColor changes the active, inactive and disabled colours alike, so
  // the scheme holds when the view loses the focus.
  palette.setColor(QPalette::Base, colours->base);
  palette.setColor(QPalette::Window, colours->base);
  palette.setColor(QPalette::Text, colours->text);
  palette.setColor(QPalette::Highlight, colours->highlight);
  palette.setColor(QPalette::HighlightedText, colours->highlightedText);
  return palette;
}

PhraseColours PhraseColoursOf(const QPalette& palette) {
  return {palette.color(QPalette::Active, QPalette::Highlight),
          palette.color(QPalette::Active, QPalette::HighlightedText)};
}
