/*
 * Checks a text search that ignores case and accents, from the folding of single words up to whole
 * documents read from disk. Blocks of text are searched forward or backward from a point, and the
 * range returned is in block numbers and UTF-8 byte offsets of the original text. A table of cases
 * covers the matching itself. Further tests cover the folding underneath it, the origins that lead
 * a folded unit back to its character, and byte sequences that are not UTF-8. The last test runs
 * the same search over a DAISY document and a loosely written HTML page put in a temporary folder.
 */
#include "app/text_search.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "temp_folder.h"

namespace {

// Sets nothing but the text of each block, so a block's number in the results is its place in the
// list given.
std::vector<TextBlock> Blocks(const std::vector<std::string>& texts) {
  std::vector<TextBlock> blocks;
  for (const std::string& text : texts) {
    TextBlock block;
    block.text = text;
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// Holds no end offset: the end is checked through the covered text, which must come out exactly,
// its accents and case as in the block.
struct Found {
  std::uint32_t block;
  std::uint32_t byte;
  std::string text;  // the bytes of the block the match covers
};

struct Case {
  const char* name;
  std::vector<std::string> blocks;
  const char* query;
  // For a forward search a match may begin at this point or after it; for a backward one it must
  // begin strictly before it, though it may end after it.
  TextPoint from;
  bool forward;
  // Empty when the search must find nothing.
  std::optional<Found> found;
};

constexpr bool kForward = true;
constexpr bool kBackward = false;

TEST(TextSearchTest, FindsTheNextOrPreviousMatchRegardlessOfCaseAndAccents) {
  // Offsets count bytes, not characters. The two thumbs-up code points, the first emoji and two
  // blanks take 4 + 1 + 4 + 4 + 1 = 14 bytes, so "canción" begins at 14. In "sol y sol y sol" the
  // matches begin at 0, 6 and 12: backward from 7 gives 6, and backward from 6 gives 0, so
  // repeating the search from the last match's begin moves on instead of finding it again.
  // Forward, the same repetition needs a point past that begin.
  const Case cases[] = {
      {"accent in the text", {"La Canción del mar"}, "cancion", {0, 0}, kForward, Found{0, 3, "Canción"}},
      {"accent in the query", {"la CANCION"}, "canción", {0, 0}, kForward, Found{0, 3, "CANCION"}},
      {"ñ in the text", {"El niño"}, "NINO", {0, 0}, kForward, Found{0, 3, "niño"}},
      {"ñ in the query", {"una nota"}, "ñ", {0, 0}, kForward, Found{0, 1, "n"}},
      {"decomposed accent kept with its letter",
       {"cafe\xcc\x81 solo"},
       "CAFÉ",
       {0, 0},
       kForward,
       Found{0, 0, "cafe\xcc\x81"}},
      {"ß as ss", {"die Straße"}, "STRASSE", {0, 0}, kForward, Found{0, 4, "Straße"}},
      {"ss as ß", {"die Strasse"}, "straße", {0, 0}, kForward, Found{0, 4, "Strasse"}},
      {"capital ß", {"STRAẞE"}, "strasse", {0, 0}, kForward, Found{0, 0, "STRAẞE"}},
      {"half of ß takes all of it", {"Straße"}, "stras", {0, 0}, kForward, Found{0, 0, "Straß"}},
      {"ligature", {"el ﬁn"}, "fin", {0, 0}, kForward, Found{0, 3, "ﬁn"}},
      {"dotted capital I", {"İstanbul"}, "istanbul", {0, 0}, kForward, Found{0, 0, "İstanbul"}},
      {"Japanese", {"東京の図書館で本を読む"}, "図書館", {0, 0}, kForward, Found{0, 9, "図書館"}},
      {"half-width katakana", {"ﾃﾞｲｼﾞｰの本"}, "デイジー", {0, 0}, kForward, Found{0, 0, "ﾃﾞｲｼﾞｰ"}},
      {"voiced kana is another letter", {"はしを渡る"}, "ばし", {0, 0}, kForward, std::nullopt},
      {"emoji and surrogates before the match",
       {"\U0001F600 \U0001F44D\U0001F3FD canción"},
       "CANCION",
       {0, 0},
       kForward,
       Found{0, 14, "canción"}},
      {"bytes that are not UTF-8 before the match",
       {"\xff\xc3 canci\xc3\xb3n"},
       "cancion",
       {0, 0},
       kForward,
       Found{0, 3, "canción"}},
      {"at a block's start", {"uno", "Dos tres"}, "dos", {0, 0}, kForward, Found{1, 0, "Dos"}},
      {"at a block's end", {"uno dos"}, "DOS", {0, 0}, kForward, Found{0, 4, "dos"}},
      {"forward from the middle", {"sol y sol y sol"}, "sol", {0, 1}, kForward, Found{0, 6, "sol"}},
      {"forward from a match's begin finds it", {"sol y sol"}, "sol", {0, 6}, kForward, Found{0, 6, "sol"}},
      {"forward from inside a character", {"ñu ñu"}, "nu", {0, 1}, kForward, Found{0, 4, "ñu"}},
      {"backward from the middle", {"sol y sol y sol"}, "sol", {0, 7}, kBackward, Found{0, 6, "sol"}},
      {"backward from a match's begin skips it",
       {"sol y sol y sol"},
       "sol",
       {0, 6},
       kBackward,
       Found{0, 0, "sol"}},
      {"backward from a block's start", {"sol", "mar sol"}, "sol", {1, 0}, kBackward, Found{0, 0, "sol"}},
      {"backward into an earlier block",
       {"sol", "luna", "mar"},
       "SOL",
       {2, 0},
       kBackward,
       Found{0, 0, "sol"}},
      {"backward from the document's end",
       {"sol", "sol y mar"},
       "sol",
       {1, 9},
       kBackward,
       Found{1, 0, "sol"}},
      {"no wrap forward", {"sol", "mar"}, "sol", {0, 1}, kForward, std::nullopt},
      {"no wrap backward", {"mar", "sol"}, "sol", {0, 3}, kBackward, std::nullopt},
      {"query longer than the text", {"sol"}, "soleado", {0, 0}, kForward, std::nullopt},
      {"no match across blocks", {"la casa", "azul"}, "casa azul", {0, 0}, kForward, std::nullopt},
      {"blanks of the query as the text's",
       {"en la casa azul"},
       "  la \t casa ",
       {0, 0},
       kForward,
       Found{0, 3, "la casa"}},
      {"blank query", {"   "}, " \t ", {0, 0}, kForward, std::nullopt},
      {"empty query", {"texto"}, "", {0, 0}, kForward, std::nullopt},
      {"query of an accent alone", {"canción"}, "\xcc\x81", {0, 0}, kForward, std::nullopt},
      {"point past the document", {"sol"}, "sol", {5, 0}, kForward, std::nullopt},
      {"no blocks", {}, "sol", {0, 0}, kBackward, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TextBlock> blocks = Blocks(c.blocks);
    const std::optional<TextRange> range =
        FindInBlocks(blocks, QString::fromUtf8(c.query), c.from, c.forward);
    // Stops here on a disagreement, since the lines below read both values once a range is found.
    ASSERT_EQ(range.has_value(), c.found.has_value());
    if (!range) {
      continue;
    }
    EXPECT_EQ(range->begin.block, c.found->block);
    EXPECT_EQ(range->end.block, c.found->block);
    EXPECT_EQ(range->begin.byte, c.found->byte);
    const std::string& text = blocks[range->begin.block].text;
    // Needed before substr, which cuts an overlong count at the end of the string and would hide a
    // range that runs past its block.
    ASSERT_LE(range->end.byte, text.size());
    EXPECT_EQ(text.substr(range->begin.byte, range->end.byte - range->begin.byte), c.found->text);
  }
}

TEST(TextSearchTest, SpellingsOfOneWordFoldAlike) {
  const QString folded = FoldForSearch(QStringLiteral("cancion"));
  // The last spelling writes the accent as a separate combining mark (U+0301) after a plain o.
  for (const char* spelling : {"Canción", "CANCION", "CANCIÓN", "cancio\xcc\x81n"}) {
    EXPECT_EQ(FoldForSearch(QString::fromUtf8(spelling)), folded) << spelling;
  }
  EXPECT_EQ(FoldForSearch(QStringLiteral("Año")), QStringLiteral("ano"));
  EXPECT_EQ(FoldForSearch(QStringLiteral("Größe")), QStringLiteral("grosse"));
  // Accents are dropped but the voicing mark of kana is not, as it makes a different letter.
  EXPECT_NE(FoldForSearch(QStringLiteral("ば")), FoldForSearch(QStringLiteral("は")));
}

// Each folded unit leads back to where its character began, in UTF-16 units or UTF-8 bytes.
TEST(TextSearchTest, FoldedUnitsLeadBackToTheirCharacters) {
  // The string has a character for each way lengths can differ: É shrinks in UTF-8 only, the emoji
  // is a surrogate pair, ß grows to two units, and e with a combining accent shrinks to one.
  const QString original = QString::fromUtf8("É\U0001F600ße\xcc\x81x");
  const FoldedText utf16 = FoldWithOrigins(original);
  EXPECT_EQ(utf16.text, QString::fromUtf8("e\U0001F600ssex"));
  // Both halves of the emoji lead to 1 and both letters s to 3, where ß stands. The x leads to 6
  // because the combining accent at 5 has no folded unit of its own.
  EXPECT_EQ(utf16.origins, (std::vector<qsizetype>{0, 1, 1, 3, 3, 4, 6}));
  EXPECT_EQ(utf16.OriginalRange(3, 5), (std::pair<qsizetype, qsizetype>{3, 4}));
  // The range ends where the next folded character begins, at x, so the accent at 5 stays with its
  // e.
  EXPECT_EQ(utf16.OriginalRange(3, 6), (std::pair<qsizetype, qsizetype>{3, 6}));
  // No unit follows the x, so the end has to come from the original's length, 7.
  EXPECT_EQ(utf16.OriginalRange(6, 7), (std::pair<qsizetype, qsizetype>{6, 7}));

  const FoldedText utf8 = FoldUtf8WithOrigins(original.toStdString());
  EXPECT_EQ(utf8.text, utf16.text);
  // The same characters in bytes: É takes 2, the emoji 4, ß 2, e with its accent 1 + 2, and x 1,
  // which makes the 12 of originalLength.
  EXPECT_EQ(utf8.origins, (std::vector<qsizetype>{0, 2, 2, 6, 6, 8, 11}));
  EXPECT_EQ(utf8.OriginalRange(5, 6), (std::pair<qsizetype, qsizetype>{8, 11}));
  EXPECT_EQ(utf8.originalLength, 12);
}

// A sequence cut short at the end, an overlong form and a surrogate are each one character
// per byte, so no match can reach past the block.
TEST(TextSearchTest, MalformedUtf8StaysWithinItsBytes) {
  // The literals are split before b because it is a hexadecimal digit and would otherwise be read
  // as part of the escape.
  for (const std::string& bytes : {std::string("ab\xe2\x82"),
                                   std::string("\xc0\xaf"
                                               "b"),
                                   std::string("\xed\xa0\x80"
                                               "b")}) {
    const FoldedText folded = FoldUtf8WithOrigins(bytes);
    ASSERT_EQ(folded.origins.size(), static_cast<std::size_t>(folded.text.size()));
    for (std::size_t i = 0; i < folded.origins.size(); ++i) {
      // An origin equal to the size would already point past the last byte.
      EXPECT_LT(folded.origins[i], static_cast<qsizetype>(bytes.size()));
    }
    const std::optional<TextRange> range =
        FindInBlocks(Blocks({bytes}), QStringLiteral("b"), {0, 0}, kForward);
    ASSERT_TRUE(range.has_value());
    EXPECT_LE(range->end.byte, bytes.size());
    // Looks in the original bytes, so an origin shifted by the malformed sequence shows up here.
    EXPECT_EQ(bytes[range->begin.byte], 'b');
  }
}

// Documents as the reader gives them: the match is the stretch of the sentence that holds
// it, after an emoji in its block, and entities and &nbsp; of tag soup match what is typed.
TEST(TextSearchTest, FindsWordsInReadDocuments) {
  TempFolder folder;
  const std::string book = folder.Path() + "/";
  folder.Write("libro.xml",
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<dtbook xmlns=\"http://www.daisy.org/z3986/2005/dtbook/\"><book><bodymatter><level1>\n"
               "<h1 id=\"h\">Capítulo</h1>\n"
               "<p><sent id=\"s1\">\U0001F600 Hola.</sent> <sent id=\"s2\">La canción</sent></p>\n"
               "</level1></bodymatter></book></dtbook>\n");
  // The heading and paragraphs are never closed and the tags are in capitals, yet the id must
  // still lead to the last paragraph.
  folder.Write(
      "texto.html",
      "<HTML><BODY><H1 ID=\"h\">Cap&iacute;tulo<P>Uno<P ID=\"p\">La&nbsp;Canci&oacute;n</BODY></HTML>");

  const std::shared_ptr<const ContentText> dtbook = ReadContentText(book + "libro.xml", book);
  ASSERT_TRUE(dtbook);
  const std::optional<TextRange> song = FindInContent(*dtbook, QStringLiteral("CANCION"), {0, 0}, kForward);
  ASSERT_TRUE(song.has_value());
  EXPECT_EQ(dtbook->TextIn(*song), "canción");
  // The word closes its sentence, so both ends must coincide; an offset not counted in bytes would
  // differ after the emoji and the ó.
  EXPECT_EQ(song->end, dtbook->RangeOf("s2")->end);
  // The match found above guarantees at least one block, so the subtraction cannot wrap round.
  const std::uint32_t last = static_cast<std::uint32_t>(dtbook->Blocks().size() - 1);
  // One past the last byte of the last block, so that the backward search has the whole document
  // before it.
  const TextPoint end{last, static_cast<std::uint32_t>(dtbook->Blocks().back().text.size())};
  const std::optional<TextRange> heading = FindInContent(*dtbook, QStringLiteral("capitulo"), end, kBackward);
  ASSERT_TRUE(heading.has_value());
  EXPECT_EQ(heading->begin, dtbook->RangeOf("h")->begin);

  const std::shared_ptr<const ContentText> soup = ReadContentText(book + "texto.html", book);
  ASSERT_TRUE(soup);
  const std::optional<TextRange> found = FindInContent(*soup, QStringLiteral("la cancion"), {0, 0}, kForward);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->begin, soup->RangeOf("p")->begin);
  // Compared folded, since the text covered keeps its capitals, its accent and whatever blank the
  // entity gave.
  EXPECT_EQ(FoldForSearch(QString::fromStdString(soup->TextIn(*found))), QStringLiteral("la cancion"));
}

}  // namespace
