/*
 * Checks how SentenceSplitter cuts a text by the rules of a language tag. The splitter hands back
 * byte ranges, and a helper checks them and cuts the text at them, so the table can list plain
 * sentences. The last test keeps one splitter across calls and looks at the ranges themselves.
 */
#include "book/sentence_breaks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Sentences(const std::string& language, const std::string& text) {
  SentenceSplitter splitter(language);
  std::vector<std::string> sentences;
  for (const ByteRange& range : splitter.Split(text)) {
    // An empty range would add an empty string, and substr would quietly clip one ending past the
    // text, so both are checked while the offsets are at hand.
    EXPECT_LT(range.begin, range.end);
    EXPECT_LE(range.end, text.size());
    sentences.push_back(text.substr(range.begin, range.end - range.begin));
  }
  return sentences;
}

using List = std::vector<std::string>;

TEST(SentenceSplitterTest, SplitsAsTheLanguageRulesSay) {
  const std::string spanish = "¿Vino el Sr. García? Sí, vino a las 3 p. m. ¡Qué bien!";
  struct Case {
    const char* name;
    const char* language;
    std::string text;
    List sentences;
  } cases[] = {
      // Spanish lists "Sr." as an abbreviation; "p. m." before a capital ends the sentence.
      {"Spanish", "es", spanish, {"¿Vino el Sr. García?", "Sí, vino a las 3 p. m.", "¡Qué bien!"}},
      {"a region's tag", "es-ES", spanish, {"¿Vino el Sr. García?", "Sí, vino a las 3 p. m.", "¡Qué bien!"}},
      // The root rules know no Spanish abbreviation: "Sr." before a capital ends one.
      {"no language", "", spanish, {"¿Vino el Sr.", "García?", "Sí, vino a las 3 p. m.", "¡Qué bien!"}},
      {"an unknown tag",
       "not a tag",
       spanish,
       {"¿Vino el Sr.", "García?", "Sí, vino a las 3 p. m.", "¡Qué bien!"}},
      {"English's Mr.", "en", "Mr. Smith came. He left.", {"Mr. Smith came.", "He left."}},
      {"a full stop before lower case",
       "es",
       "Trajo pan, vino, etc. y se fue. Fin",
       {"Trajo pan, vino, etc. y se fue.", "Fin"}},
      {"blanks at either end", "es", "   Uno.   Dos.  ", {"Uno.", "Dos."}},
      {"no closing mark", "es", "Una frase sin punto", {"Una frase sin punto"}},
      {"blank", "es", " \t\n ", {}},
      {"empty", "es", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Sentences(c.language, c.text), c.sentences);
  }
}

// Bytes that are no UTF-8 still give ranges inside the text.
TEST(SentenceSplitterTest, BytesThatAreNoUtf8StayInsideTheText) {
  // The last two bytes begin a three-byte sequence that is cut short; the last sentence must still
  // take them in, hence the 0x82 expected below.
  const std::string text = "\xff\xfe. Dos \xc3. Tres\xe2\x82";
  const List sentences = Sentences("es", text);
  ASSERT_FALSE(sentences.empty());
  EXPECT_EQ(sentences.back().back(), '\x82');
}

// One splitter serves text after text.
TEST(SentenceSplitterTest, ASplitterSplitsOneTextAfterAnother) {
  SentenceSplitter splitter("es");
  EXPECT_EQ(splitter.Split("Uno. Dos.").size(), 2u);
  EXPECT_EQ(splitter.Split("Tres.").size(), 1u);
  // Offsets count from the start of each new text and end one past the full stop: "Cuatro." is
  // bytes 0 to 6, the blank at 7 lies in no range, "Cinco." starts at 8.
  EXPECT_EQ(splitter.Split("Cuatro. Cinco. Seis."), (std::vector<ByteRange>{{0, 7}, {8, 14}, {15, 20}}));
}

}  // namespace
