// Finding a text typed by the listener in a content document, without regard to letter
// case or accents: «CANCION» finds «Canción», «n» finds «ñ», «ss» finds «ß». No state of
// its own; any thread.
#pragma once

#include <QtCore/QString>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "book/content_text.h"

// A text folded for search, and where each of its UTF-16 units came from in the original.
struct FoldedText {
  QString text;
  // Per unit of text: where the original character it came from begins (a UTF-16 position
  // or a UTF-8 byte, as the original was given). Never decreasing.
  std::vector<qsizetype> origins;
  // The original's length in the same units.
  qsizetype originalLength = 0;

  // The original stretch that the folded units from begin up to end (begin < end) came
  // from: whole characters, with the accents that follow the last of them.
  [[nodiscard]] std::pair<qsizetype, qsizetype> OriginalRange(qsizetype begin, qsizetype end) const;
};

// Case folded, accents and other combining marks after compatibility decomposition removed
// (but not the kana voicing marks, which make another word), ß as "ss".
[[nodiscard]] QString FoldForSearch(const QString& text);
// The same, with its origins in UTF-16 positions of text.
[[nodiscard]] FoldedText FoldWithOrigins(const QString& text);
// The same for UTF-8 bytes, with its origins in bytes; a byte that begins no valid UTF-8
// sequence stands for one character of its own that matches nothing a listener types.
[[nodiscard]] FoldedText FoldUtf8WithOrigins(std::string_view bytes);

// The query as it is searched for: folded, blanks trimmed and every run of them one space,
// as the blocks' texts are. Empty for a query of nothing but blanks.
[[nodiscard]] QString SearchKey(const QString& query);

// Forward: the first match that begins at or after from (go on from the end of the
// current match); backward: the last one that begins before from (go back from its
// begin). A match lies within one block. None for a blank query or no match on that side:
// going round the document is the caller's choice.
[[nodiscard]] std::optional<TextRange> FindInBlocks(const std::vector<TextBlock>& blocks,
                                                    const QString& query, TextPoint from, bool forward);
[[nodiscard]] std::optional<TextRange> FindInContent(const ContentText& content, const QString& query,
                                                     TextPoint from, bool forward);
