/*
 * Replaces the character references in a text with UTF-8 bytes in one pass. DecodeReferences
 * copies the bytes between ampersands as they are and hands the text at an ampersand to
 * ReadReference, which yields a code point and the length to skip; AppendUtf8 then writes the code
 * point. The XML and HTML entry points differ only in the names they accept. Decoded output is not
 * scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
 */
#include "book/character_references.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>

namespace {

struct NamedEntity {
  std::string_view name;
  char32_t codePoint;
};

// HTML 4 names the characters 160 to 255 in code point order.
constexpr std::array<std::string_view, 96> kLatin1Names = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// These lie outside the run 160 to 255, so each carries its number. Lookup compares exact bytes:
// "Alpha" is 913 and "alpha" 945.
constexpr NamedEntity kOtherEntities[] = {
    {"quot", 34},     {"amp", 38},       {"apos", 39},      {"lt", 60},       {"gt", 62},
    {"OElig", 338},   {"oelig", 339},    {"Scaron", 352},   {"scaron", 353},  {"Yuml", 376},
    {"fnof", 402},    {"circ", 710},     {"tilde", 732},    {"Alpha", 913},   {"Beta", 914},
    {"Gamma", 915},   {"Delta", 916},    {"Epsilon", 917},  {"Zeta", 918},    {"Eta", 919},
    {"Theta", 920},   {"Iota", 921},     {"Kappa", 922},    {"Lambda", 923},  {"Mu", 924},
    {"Nu", 925},      {"Xi", 926},       {"Omicron", 927},  {"Pi", 928},      {"Rho", 929},
    {"Sigma", 931},   {"Tau", 932},      {"Upsilon", 933},  {"Phi", 934},     {"Chi", 935},
    {"Psi", 936},     {"Omega", 937},    {"alpha", 945},    {"beta", 946},    {"gamma", 947},
    {"delta", 948},   {"epsilon", 949},  {"zeta", 950},     {"eta", 951},     {"theta", 952},
    {"iota", 953},    {"kappa", 954},    {"lambda", 955},   {"mu", 956},      {"nu", 957},
    {"xi", 958},      {"omicron", 959},  {"pi", 960},       {"rho", 961},     {"sigmaf", 962},
    {"sigma", 963},   {"tau", 964},      {"upsilon", 965},  {"phi", 966},     {"chi", 967},
    {"psi", 968},     {"omega", 969},    {"thetasym", 977}, {"upsih", 978},   {"piv", 982},
    {"ensp", 8194},   {"emsp", 8195},    {"thinsp", 8201},  {"zwnj", 8204},   {"zwj", 8205},
    {"lrm", 8206},    {"rlm", 8207},     {"ndash", 8211},   {"mdash", 8212},  {"lsquo", 8216},
    {"rsquo", 8217},  {"sbquo", 8218},   {"ldquo", 8220},   {"rdquo", 8221},  {"bdquo", 8222},
    {"dagger", 8224}, {"Dagger", 8225},  {"bull", 8226},    {"hellip", 8230}, {"permil", 8240},
    {"prime", 8242},  {"Prime", 8243},   {"lsaquo", 8249},  {"rsaquo", 8250}, {"oline", 8254},
    {"frasl", 8260},  {"euro", 8364},    {"image", 8465},   {"weierp", 8472}, {"real", 8476},
    {"trade", 8482},  {"alefsym", 8501}, {"larr", 8592},    {"uarr", 8593},   {"rarr", 8594},
    {"darr", 8595},   {"harr", 8596},    {"crarr", 8629},   {"lArr", 8656},   {"uArr", 8657},
    {"rArr", 8658},   {"dArr", 8659},    {"hArr", 8660},    {"forall", 8704}, {"part", 8706},
    {"exist", 8707},  {"empty", 8709},   {"nabla", 8711},   {"isin", 8712},   {"notin", 8713},
    {"ni", 8715},     {"prod", 8719},    {"sum", 8721},     {"minus", 8722},  {"lowast", 8727},
    {"radic", 8730},  {"prop", 8733},    {"infin", 8734},   {"ang", 8736},    {"and", 8743},
    {"or", 8744},     {"cap", 8745},     {"cup", 8746},     {"int", 8747},    {"there4", 8756},
    {"sim", 8764},    {"cong", 8773},    {"asymp", 8776},   {"ne", 8800},     {"equiv", 8801},
    {"le", 8804},     {"ge", 8805},      {"sub", 8834},     {"sup", 8835},    {"nsub", 8836},
    {"sube", 8838},   {"supe", 8839},    {"oplus", 8853},   {"otimes", 8855}, {"perp", 8869},
    {"sdot", 8901},   {"lceil", 8968},   {"rceil", 8969},   {"lfloor", 8970}, {"rfloor", 8971},
    {"lang", 9001},   {"rang", 9002},    {"loz", 9674},     {"spades", 9824}, {"clubs", 9827},
    {"hearts", 9829}, {"diams", 9830},
};

// A filter only: the code points come from kOtherEntities, so a name listed here but not there
// would still decode to nothing.
constexpr std::string_view kXmlEntityNames[] = {"amp", "lt", "gt", "quot", "apos"};

// Windows-1252 from 0x80 to 0x9F; HTML reads numeric references 128 to 159 the same way.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The place in kLatin1Names is the number: "eacute" has index 73, so it gives 160 + 73 = 233.
// Dropping a name there would shift all that follow.
std::optional<char32_t> HtmlEntityCodePoint(std::string_view name) {
  for (std::size_t i = 0; i < kLatin1Names.size(); ++i) {
    if (kLatin1Names[i] == name) return static_cast<char32_t>(160 + i);
  }
  for (const NamedEntity& entity : kOtherEntities) {
    if (entity.name == name) return entity.codePoint;
  }
  return std::nullopt;
}

std::optional<char32_t> NamedCodePoint(std::string_view name, bool htmlNames) {
  if (!htmlNames &&
      std::find(std::begin(kXmlEntityNames), std::end(kXmlEntityNames), name) == std::end(kXmlEntityNames)) {
    return std::nullopt;
  }
  return HtmlEntityCodePoint(name);
}

// Returns -1 for a character that is no digit in the given base, which ends the digit loop in
// ReadReference: "a" is 10 in hex but -1 in decimal.
int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char32_t NumericCodePoint(std::uint32_t value) {
  // Surrogates and numbers above 0x10FFFF have no UTF-8 form. ReadReference stops adding digits
  // once past that limit, so an oversized number still lands here.
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kReplacementCharacter;
  // 150 is 0x96, so "&#150;" gives entry 22 of kWindows1252High, the en dash U+2013.
  if (value >= 0x80 && value <= 0x9F) return Windows1252CodePoint(static_cast<unsigned char>(value));
  return value;
}

// Reads the reference that starts at text[0] ('&'); the bytes it spans, 0 when none.
std::size_t ReadReference(std::string_view text, bool htmlNames, char32_t* codePoint) {
  if (text.size() > 2 && text[1] == '#') {
    bool hex = text[2] == 'x' || text[2] == 'X';
    std::size_t i = hex ? 3 : 2;
    std::size_t digitsStart = i;
    std::uint32_t value = 0;
    // Digits past the limit are still stepped over, so that the whole number is replaced and none
    // of its tail shows up as text.
    for (; i < text.size() && DigitValue(text[i], hex) >= 0; ++i) {
      // Past Unicode's range the exact number no longer matters; stop it from wrapping.
      if (value <= 0x10FFFF)
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(DigitValue(text[i], hex));
    }
    // No digits, as in "&#;" or "&#x;": not a reference, so the caller keeps the ampersand.
    if (i == digitsStart) return 0;
    if (i < text.size() && text[i] == ';') ++i;
    *codePoint = NumericCodePoint(value);
    return i;
  }
  std::size_t semicolon = text.find(';', 1);
  // The longest name ("thetasym") has 8 letters.
  if (semicolon == std::string_view::npos || semicolon > 9) return 0;
  // Index 0 is the ampersand, so the name has semicolon - 1 bytes. For "&amp;" the semicolon is at
  // 4, the name is 3 bytes long and 5 bytes are spanned. "&;" gives an empty name, which matches
  // nothing.
  std::optional<char32_t> named = NamedCodePoint(text.substr(1, semicolon - 1), htmlNames);
  if (!named) return 0;
  *codePoint = *named;
  return semicolon + 1;
}

std::string DecodeReferences(std::string_view text, bool htmlNames) {
  std::string out;
  // No reference is shorter than its UTF-8 bytes (the tightest, "&#0", gives the three bytes of
  // U+FFFD), so this room is enough for the whole result.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t ampersand = text.find('&', i);
    if (ampersand == std::string_view::npos) ampersand = text.size();
    out.append(text.substr(i, ampersand - i));
    i = ampersand;
    if (i == text.size()) break;
    char32_t codePoint = 0;
    std::size_t length = ReadReference(text.substr(i), htmlNames, &codePoint);
    // Only the ampersand is passed and the scan goes on right behind it, so in "&&lt;" the second
    // one is still decoded: the result is "&<".
    if (length == 0) {
      out.push_back('&');
      ++i;
    } else {
      AppendUtf8(codePoint, &out);
      i += length;
    }
  }
  return out;
}

}  // namespace

// The lead byte tells the length, and each further byte carries six bits under 0x80: U+00E9 gives
// C3 A9, U+20AC gives E2 82 AC. The code point must be no surrogate and at most 0x10FFFF;
// NumericCodePoint sees to that for numeric references.
void AppendUtf8(char32_t codePoint, std::string* out) {
  auto byte = [out](std::uint32_t value) { out->push_back(static_cast<char>(value)); };
  if (codePoint < 0x80) {
    byte(codePoint);
  } else if (codePoint < 0x800) {
    byte(0xC0 | (codePoint >> 6));
    byte(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    byte(0xE0 | (codePoint >> 12));
    byte(0x80 | ((codePoint >> 6) & 0x3F));
    byte(0x80 | (codePoint & 0x3F));
  } else {
    byte(0xF0 | (codePoint >> 18));
    byte(0x80 | ((codePoint >> 12) & 0x3F));
    byte(0x80 | ((codePoint >> 6) & 0x3F));
    byte(0x80 | (codePoint & 0x3F));
  }
}

char32_t Windows1252CodePoint(unsigned char byte) {
  // Outside 0x80 to 0x9F the byte is its own code point; inside, subtracting 0x80 gives the index,
  // so 0x80 reads entry 0, U+20AC.
  return byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : byte;
}

// HTML names stay as written here: "&eacute;" is left alone while "&#233;" becomes C3 A9.
std::string DecodeXmlReferences(std::string_view text) {
  return DecodeReferences(text, false);
}

std::string DecodeHtmlReferences(std::string_view text) {
  return DecodeReferences(text, true);
}
