/*
 * Builds texts in each byte-order-mark encoding and checks that the reader turns them into the
 * UTF-8 they came from. Encode starts from one UTF-8 string, splits it with CodePoints and writes
 * the units with PutUnit, so the expected value is the source text itself. Two tests call the
 * conversion directly, on well-formed and on broken input. The last one writes a whole small
 * library to disk in each encoding and follows it through loading, section tree and clips.
 */
#include "book/unicode_bom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_loader.h"
#include "book/clip_reader.h"
#include "book/section_tree.h"
#include "temp_folder.h"

namespace {

enum class Encoding { Utf8Bom, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// The code points of a UTF-8 text; the tests' texts are valid UTF-8.
std::vector<char32_t> CodePoints(const std::string& utf8) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte alone gives the length: 0xC3 is 2, 0xE2 is 3, 0xF0 is 4. A continuation byte
    // in this place would count as 2, hence the need for valid input.
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9, which is é.
    char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    points.push_back(point);
    i += static_cast<std::size_t>(length);
  }
  return points;
}

// Appends the low size bytes of unit. Little-endian starts with shift 0 and big-endian with the
// highest byte, so 0xFEFF in two bytes becomes FF FE or FE FF.
void PutUnit(std::string& out, std::uint32_t unit, int size, bool bigEndian) {
  for (int i = 0; i < size; ++i) {
    const int shift = 8 * (bigEndian ? size - 1 - i : i);
    out.push_back(static_cast<char>((unit >> shift) & 0xFF));
  }
}

// The text written in the encoding, headed by its byte-order mark.
std::string Encode(const std::string& utf8, Encoding encoding) {
  if (encoding == Encoding::Utf8Bom) return "\xEF\xBB\xBF" + utf8;
  const bool wide32 = encoding == Encoding::Utf32Le || encoding == Encoding::Utf32Be;
  const bool bigEndian = encoding == Encoding::Utf16Be || encoding == Encoding::Utf32Be;
  const int size = wide32 ? 4 : 2;
  std::string out;
  // The mark takes the same path as the text, so its width and byte order cannot disagree with
  // what follows.
  PutUnit(out, 0xFEFF, size, bigEndian);
  for (char32_t point : CodePoints(utf8)) {
    // UTF-16 needs a surrogate pair past U+FFFF. For U+1D11E the rest is 0xD11E: its upper bits
    // 0x34 give D834, its lower ten bits 0x11E give DD1E.
    if (!wide32 && point >= 0x10000) {
      PutUnit(out, 0xD800 + ((point - 0x10000) >> 10), 2, bigEndian);
      PutUnit(out, 0xDC00 + ((point - 0x10000) & 0x3FF), 2, bigEndian);
    } else {
      PutUnit(out, point, size, bigEndian);
    }
  }
  return out;
}

TEST(UnicodeBomTest, WideTextsBecomeUtf8AndOthersStayAsTheyAre) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E<";  // a é € 𝄞 <
  for (Encoding encoding : {Encoding::Utf16Le, Encoding::Utf16Be, Encoding::Utf32Le, Encoding::Utf32Be}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    const std::string wide = Encode(text, encoding);
    EXPECT_TRUE(HasUnicodeBom(wide));
    EXPECT_EQ(Utf8FromUnicodeBom(wide), "\xEF\xBB\xBF" + text);
  }
  // Texts that must come back unchanged: no mark, a mark that is already UTF-8, nothing at all,
  // and a single byte that only begins a UTF-16 mark.
  for (const std::string& plain : {std::string("<html>"), std::string("\xEF\xBB\xBF<html>"), std::string(),
                                   std::string("\xFF"), std::string("\xFE")}) {
    EXPECT_EQ(Utf8FromUnicodeBom(plain), plain);
  }
  EXPECT_FALSE(HasUnicodeBom("<html>"));
  EXPECT_TRUE(HasUnicodeBom("\xEF\xBB\xBF<html>"));
}

TEST(UnicodeBomTest, UnitsThatAreNoCharacterBecomeTheReplacementCharacter) {
  const std::string replacement = "\xEF\xBF\xBD";
  // The byte strings carry explicit lengths because they contain zeros, which would end a plain
  // literal. In the first two cases the A after the lone surrogate must survive, so the bad unit
  // may not swallow its neighbour.
  struct Case {
    const char* name;
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"lone high surrogate", std::string("\xFF\xFE\x00\xD8\x41\x00", 6), replacement + "A"},
      {"lone low surrogate", std::string("\xFE\xFF\xDC\x00\x00\x41", 6), replacement + "A"},
      {"high surrogate at the end", std::string("\xFF\xFE\x41\x00\x00\xD8", 6), "A" + replacement},
      {"odd byte at the end", std::string("\xFF\xFE\x41\x00\x42", 5), "A" + replacement},
      {"past U+10FFFF", std::string("\x00\x00\xFE\xFF\x00\x11\x00\x00", 8), replacement},
      {"surrogate in UTF-32", std::string("\xFF\xFE\x00\x00\x00\xD8\x00\x00", 8), replacement},
      {"cut UTF-32 unit", std::string("\xFF\xFE\x00\x00\x41\x00\x00\x00\x42\x00", 10), "A" + replacement},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8FromUnicodeBom(c.bytes), "\xEF\xBB\xBF" + c.utf8);
  }
}

// NCC, SMIL and DISCINFO in each encoding: the library's volume, its fields, headings and
// clips read as from UTF-8, and the texts shown as UTF-8 whatever charset is declared.
TEST(UnicodeBomTest, BookFilesInEveryEncodingAreRead) {
  // The declared charset contradicts the real bytes on purpose; the mark has to win over it.
  const std::string ncc =
      "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?>\r\n<html><head>\r\n"
      "<meta name=\"dc:title\" content=\"Caf\xC3\xA9\" />\r\n</head>\r\n<body>\r\n"
      "<h1><a href=\"a.smil#1\">Cap\xC3\xADtulo \xF0\x9D\x84\x9E</a></h1>\r\n"
      "<h2><a href=\"a.smil#2\">Dos</a></h2>\r\n</body></html>\r\n";
  const std::string smil =
      "<smil><body><seq>\r\n<audio src=\"\xC3\xA9t\xC3\xA9.mp3\" clip-begin=\"npt=1.5s\" "
      "clip-end=\"npt=2.5s\"/>\r\n"
      "<audio src=\"b.mp3\" clip-begin=\"npt=2.5s\" clip-end=\"npt=4s\"/>\r\n</seq></body></smil>\r\n";
  const std::string discinfo = "<html><body>\r\n<a href=\"tomo/ncc.html\">Tomo</a>\r\n</body></html>\r\n";
  for (Encoding encoding :
       {Encoding::Utf8Bom, Encoding::Utf16Le, Encoding::Utf16Be, Encoding::Utf32Le, Encoding::Utf32Be}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    TempFolder book;
    book.Write("DISCINFO.HTML", Encode(discinfo, encoding));
    const std::string nccPath = book.Write("tomo/ncc.html", Encode(ncc, encoding));
    book.Write("tomo/a.smil", Encode(smil, encoding));
    VolumeList* list = LoadBook(book.Path());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 1);
    BookVolume* volume = list->head;
    EXPECT_STREQ(volume->title, "Caf\xC3\xA9");
    EXPECT_EQ(volume->charset, "utf-8");
    // The fingerprint is the file's, as written.
    EXPECT_EQ(volume->fingerprint, BookFingerprint(nccPath));
    ASSERT_EQ(BuildSectionTree(volume, nullptr), 1);
    SectionNode* chapter = volume->root->FirstChild();
    ASSERT_NE(chapter, nullptr);
    EXPECT_STREQ(chapter->title, "Cap\xC3\xADtulo \xF0\x9D\x84\x9E");
    ASSERT_NE(chapter->FirstChild(), nullptr);
    // The reference is resolved against the NCC's own folder, and the fragment is gone.
    EXPECT_EQ(chapter->smilRef, book.Path() + "/tomo/a.smil");
    ASSERT_EQ(LoadSectionClips(chapter), 2);
    EXPECT_EQ(chapter->clips->head->src, "\xC3\xA9t\xC3\xA9.mp3");
    // 1.5 and 4.0 have exact binary forms, so plain equality is enough here.
    EXPECT_EQ(chapter->clips->head->clipBegin, 1.5);
    EXPECT_EQ(chapter->clips->head->next->clipEnd, 4.0);
    // There is no fixture to clean up, so each round lets go of its book before the next encoding
    // is loaded.
    UnloadBook();
    ReleaseSupersededBooks();
  }
}

}  // namespace
