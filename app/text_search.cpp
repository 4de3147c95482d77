#include "app/text_search.h"

#include <QtCore/QHash>
#include <algorithm>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Dakuten and handakuten turn か into が: another letter, not an accent.
bool IsDroppedMark(char32_t c) {
  if (c == 0x3099 || c == 0x309A) {
    return false;
  }
  const QChar::Category category = QChar::category(c);
  return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

QString WithoutMarks(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    qsizetype units = 1;
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      units = 2;
    }
    if (!IsDroppedMark(c)) {
      kept.append(text.constData() + i, units);
    }
    i += units - 1;
  }
  return kept;
}

QString FoldCharacter(char32_t c) {
  // Folded on both sides of the decomposition: «İ» has no simple folding of its own, and
  // only its decomposition's «I» does.
  const QString decomposed =
      QString::fromUcs4(&c, 1).toCaseFolded().normalized(QString::NormalizationForm_KD);
  QString folded = WithoutMarks(decomposed).toCaseFolded();
  folded.replace(QChar(0x00DF), QStringLiteral("ss"));
  return folded;
}

// Folds character by character, each character other than ASCII decomposed once for the
// whole search however often it occurs.
class SearchFolder {
 public:
  void Append(char32_t c, qsizetype origin, FoldedText& out) {
    if (c < 0x80) {
      out.text.append(QChar(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
      out.origins.push_back(origin);
      return;
    }
    auto found = folded.constFind(c);
    if (found == folded.constEnd()) {
      found = folded.insert(c, FoldCharacter(c));
    }
    out.text.append(*found);
    out.origins.insert(out.origins.end(), found->size(), origin);
  }

  // Reuses out's storage, as a search folds block after block.
  void FoldUtf8(std::string_view bytes, FoldedText& out) {
    Clear(out, static_cast<qsizetype>(bytes.size()));
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto [c, length] = DecodeUtf8(bytes.substr(i));
      Append(c, static_cast<qsizetype>(i), out);
      i += length;
    }
  }

  void Fold(const QString& text, FoldedText& out) {
    Clear(out, text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar unit = text[i];
      if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        Append(QChar::surrogateToUcs4(unit, text[i + 1]), i, out);
        ++i;
      } else {
        Append(unit.isSurrogate() ? kReplacement : unit.unicode(), i, out);
      }
    }
  }

 private:
  struct Decoded {
    char32_t c;
    std::size_t length;
  };

  static void Clear(FoldedText& out, qsizetype originalLength) {
    out.text.clear();
    out.origins.clear();
    out.text.reserve(originalLength);
    out.origins.reserve(static_cast<std::size_t>(originalLength));
    out.originalLength = originalLength;
  }

  // One character from the front of bytes; a byte that begins no well-formed sequence
  // (overlong, a surrogate, past U+10FFFF, cut short) is one replacement character.
  static Decoded DecodeUtf8(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) {
      return {lead, 1};
    }
    if (lead < 0xC2 || lead > 0xF4) {
      return {kReplacement, 1};
    }
    // A lead byte's sequence length, and the least character that length may write.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    char32_t c = lead & (0x7F >> length);
    if (bytes.size() < length) {
      return {kReplacement, 1};
    }
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[k]);
      if ((next & 0xC0) != 0x80) {
        return {kReplacement, 1};
      }
      c = (c << 6) | (next & 0x3F);
    }
    if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      return {kReplacement, 1};
    }
    return {c, length};
  }

  QHash<char32_t, QString> folded;
};

// The first folded unit whose character begins at or after the original position.
qsizetype FirstUnitFrom(const FoldedText& folded, qsizetype position) {
  return std::lower_bound(folded.origins.begin(), folded.origins.end(), position) - folded.origins.begin();
}

TextRange BlockRange(std::uint32_t block, std::pair<qsizetype, qsizetype> bytes) {
  return {{block, static_cast<std::uint32_t>(bytes.first)},
          {block, static_cast<std::uint32_t>(bytes.second)}};
}

}  // namespace

std::pair<qsizetype, qsizetype> FoldedText::OriginalRange(qsizetype begin, qsizetype end) const {
  const qsizetype last = origins[static_cast<std::size_t>(end - 1)];
  const auto after = std::upper_bound(origins.begin() + end, origins.end(), last);
  return {origins[static_cast<std::size_t>(begin)], after == origins.end() ? originalLength : *after};
}

QString FoldForSearch(const QString& text) {
  return FoldWithOrigins(text).text;
}

FoldedText FoldWithOrigins(const QString& text) {
  FoldedText folded;
  SearchFolder().Fold(text, folded);
  return folded;
}

FoldedText FoldUtf8WithOrigins(std::string_view bytes) {
  FoldedText folded;
  SearchFolder().FoldUtf8(bytes, folded);
  return folded;
}

QString SearchKey(const QString& query) {
  return FoldForSearch(query.simplified()).simplified();
}

std::optional<TextRange> FindInBlocks(const std::vector<TextBlock>& blocks, const QString& query,
                                      TextPoint from, bool forward) {
  const QString key = SearchKey(query);
  if (key.isEmpty() || blocks.empty()) {
    return std::nullopt;
  }
  SearchFolder folder;
  FoldedText folded;
  if (forward) {
    for (std::size_t b = from.block; b < blocks.size(); ++b) {
      folder.FoldUtf8(blocks[b].text, folded);
      const qsizetype start = b == from.block ? FirstUnitFrom(folded, from.byte) : 0;
      const qsizetype found = folded.text.indexOf(key, start);
      if (found >= 0) {
        return BlockRange(static_cast<std::uint32_t>(b), folded.OriginalRange(found, found + key.size()));
      }
    }
    return std::nullopt;
  }
  for (std::size_t b = std::min<std::size_t>(from.block, blocks.size() - 1) + 1; b-- > 0;) {
    folder.FoldUtf8(blocks[b].text, folded);
    // A match must begin before this unit; lastIndexOf takes the last unit it may begin at.
    const qsizetype limit = b == from.block ? FirstUnitFrom(folded, from.byte) : folded.text.size();
    if (limit == 0) {
      continue;
    }
    const qsizetype found = folded.text.lastIndexOf(key, limit - 1);
    if (found >= 0) {
      return BlockRange(static_cast<std::uint32_t>(b), folded.OriginalRange(found, found + key.size()));
    }
  }
  return std::nullopt;
}

std::optional<TextRange> FindInContent(const ContentText& content, const QString& query, TextPoint from,
                                       bool forward) {
  return FindInBlocks(content.Blocks(), query, from, forward);
}
