/*
 * Checks the line scanner for book markup: searching a line whatever the case of its ASCII
 * letters, cutting quoted attribute values, and reading meta fields. Tests that need a file write
 * it to a temporary folder, read its bytes into a local string and set a BookTextLines over that
 * string. The reader keeps a position: ReadLine and SeekLine go on from it, while
 * RewindAndSeekLine and MetaContent begin again at the top. Several expectations therefore depend
 * on the order of the calls before them.
 */
#include "book/markup_scanner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "book/book_bytes.h"
#include "temp_folder.h"

namespace {

// The bytes of a file the test wrote.
std::string BytesOf(const std::string& path) {
  // EXPECT and not ASSERT, because a fatal gtest assertion cannot stand in a function that returns
  // a value. A failed read is reported with its path and the caller goes on with an empty string.
  std::optional<std::string> bytes = ReadBookBytes(path);
  EXPECT_TRUE(bytes.has_value()) << path;
  return bytes.value_or(std::string());
}

// Each piece is copied out of the buffer before the next ReadLine writes over it. A line too long
// for the buffer gives several entries.
std::vector<std::string> ReadAllLines(const std::string& path) {
  const std::string bytes = BytesOf(path);
  BookTextLines file(bytes);
  std::vector<std::string> lines;
  char line[kTextCapacity];
  while (file.ReadLine(line)) lines.emplace_back(line);
  return lines;
}

TEST(FindInLineTest, MatchesAsciiLettersOfEitherCaseOnly) {
  const std::string heading = R"(<h1 class="title" id="h1"><a href="a.smil#t1">Book</a></h1>)";
  struct Case {
    std::string line;
    const char* needle;
    // Counted in bytes from the start of the line: the three Latin-1 bytes and the blank put "<H"
    // at 4. Blanks must match exactly too, so two of them before href hide "<A HREF".
    long offset;  // -1: not found
  } cases[] = {
      {heading, "CLASS=\"TITLE\"", 4},
      {heading, "</H", 54},
      {heading, "<A HREF", 26},
      {"<a  href=\"x.smil#y\">", "<A HREF", -1},
      {"<body class=\"x\">", "<BODY>", -1},
      {"<BODY>", "<BODY>", 0},
      {"<meta name=\"Dc:TiTlE\" />", "DC:TITLE", 12},
      {"class = \"title\"", "CLASS=\"TITLE\"", -1},
      {"", "<H", -1},
      {"\xE9t\xE9 <H1", "<H", 4},
      // Only ASCII is upper-cased: a Latin-1 "é" does not match "É".
      {"\xE9", "\xC9", -1},
  };
  for (const Case& c : cases) {
    const char* found = FindInLine(c.line.c_str(), c.needle);
    long offset = found ? found - c.line.c_str() : -1;
    EXPECT_EQ(offset, c.offset) << c.line << " / " << c.needle;
  }
  // The position points into the line itself, so cut texts keep the file's case.
  EXPECT_EQ(std::string(FindInLine(heading.c_str(), "</H")), "</h1>");
}

// The tag is found first, then the attribute after it, then the text between the next two double
// quotes. An absent tag, an absent attribute, single quotes, a missing end quote and an empty
// value all give the same empty string. In the "xsrc" case the name matches inside the id's value,
// so the next quote is the one that closes the id, and the cut runs from there to the quote that
// opens b.mp3.
TEST(TagAttributeTest, CutsTheDoubleQuotedValueAfterTheAttribute) {
  struct Case {
    const char* line;
    const char* tag;
    const char* attribute;
    const char* value;
  } cases[] = {
      {R"(<audio src="a01.mp3" clip-begin="npt=0.000s"/>)", "<AUDIO", "SRC", "a01.mp3"},
      {R"(<audio src="a01.mp3" clip-begin="npt=0.000s"/>)", "<AUDIO", "CLIP-BEGIN", "npt=0.000s"},
      {R"(<audio src='a01.mp3'/>)", "<AUDIO", "SRC", ""},
      {R"(<text src="t.html#x"/>)", "<AUDIO", "SRC", ""},
      {R"(src="x" <audio clip-begin="1"/>)", "<AUDIO", "SRC", ""},
      {R"(<audio src=""/>)", "<AUDIO", "SRC", ""},
      {R"(<audio src="unterminated/>)", "<AUDIO", "SRC", ""},
      // The attribute name is found wherever it first stands after the tag.
      {R"(<audio id="xsrc" src="b.mp3"/>)", "<AUDIO", "SRC", " src="},
      {R"(<h2 id="c1"><a href="c001.smil#p1">Cap</a></h2>)", "<H", "<A HREF", "c001.smil#p1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TagAttribute(c.line, c.tag, c.attribute), c.value) << c.line << " / " << c.attribute;
  }
}

// One byte of the capacity is left for the terminator. Meta fields are different: their values may
// be longer than this buffer.
TEST(TagAttributeTest, LongValueIsCutToTheBufferAndNeverOverruns) {
  std::string line = "<a href=\"" + std::string(5000, 'v') + "\">";
  EXPECT_EQ(std::string(TagAttribute(line.c_str(), "<A", "HREF")), std::string(kTextCapacity - 1, 'v'));
}

// In the reversed file the first line that names dc:title has its content before the name, where
// it is not looked for. That line still settles the answer, so the result is empty and "Otro" on
// the next line is not taken.
TEST(MetaContentTest, ReadsOnlyTheFirstLineThatNamesTheField) {
  TempFolder book;
  std::string good = book.Write("good.html", "<html>\n<meta name=\"dc:title\" content=\"Mi libro\" />\n");
  std::string reversed = book.Write("reversed.html",
                                    "<meta content=\"Mi libro\" name=\"dc:title\" />\n"
                                    "<meta name=\"dc:title\" content=\"Otro\" />\n");
  const std::string goodBytes = BytesOf(good);
  const std::string reversedBytes = BytesOf(reversed);
  BookTextLines goodFile(goodBytes);
  BookTextLines reversedFile(reversedBytes);
  EXPECT_EQ(MetaContent(goodFile, "DC:TITLE", "CONTENT"), "Mi libro");
  EXPECT_EQ(MetaContent(goodFile, "DC:CREATOR", "CONTENT"), "");
  // Every call starts from the top, so a missing field does not hide a later one.
  EXPECT_EQ(MetaContent(goodFile, "DC:TITLE", "CONTENT"), "Mi libro");
  EXPECT_EQ(MetaContent(reversedFile, "DC:TITLE", "CONTENT"), "");
}

TEST(MetaContentTest, OnePassGivesWhatEachCallGives) {
  TempFolder book;
  std::string path =
      book.Write("ncc.html",
                 "<meta content=\"x\" name=\"dc:title\" />\r\n"
                 "<meta name=\"dc:creator\" content=\"Ana\" />\r\n"
                 "<meta name=\"dc:title\" content=\"Otro\" />\r\n"
                 "<meta name=\"DC:Language\" content=\"es\" /><meta name=\"dc:type\" content=\"t\"/>\r\n"
                 "<meta name=\"dc:creator\" content=\"Luis\" />\r\n");
  const std::string bytes = BytesOf(path);
  BookTextLines file(bytes);
  // One field for each situation: content before the name, a field given twice, two fields on one
  // line, and a field that is absent.
  MetaField fields[] = {{"DC:TITLE"}, {"DC:CREATOR"}, {"DC:LANGUAGE"}, {"DC:TYPE"}, {"DC:SOURCE"}};
  MetaContents(file, fields, std::size(fields), "CONTENT");
  for (const MetaField& field : fields) {
    EXPECT_EQ(field.value, MetaContent(file, field.name, "CONTENT")) << field.name;
  }
  EXPECT_EQ(fields[1].value, "Ana");
  // The language on the same line has content "es". Getting "t" shows that the content is sought
  // from the field's own name on, not from the start of the line.
  EXPECT_EQ(fields[3].value, "t");
}

// A field's line is read whole, however long, where the heading and clip lines come in
// pieces of 511 bytes; a value past the memory bound is kept to it and marked cut.
TEST(MetaContentTest, AFieldsLineIsReadWholeHoweverLong) {
  const std::string title(600, 'v');
  const std::string creator(kMaxBookTextBytes + 10, 'c');
  const std::string bytes = "<meta name=\"dc:title\" content=\"" + title +
                            "\" />\r\n<meta name=\"dc:creator\" content=\"" + creator + "\" />\r\n";
  BookTextLines file(bytes);
  EXPECT_EQ(MetaContent(file, "DC:TITLE", "CONTENT"), title);
  // The single-field call returns all the bytes, 10 past the bound. Only the one-pass call below
  // cuts the value and sets the mark.
  EXPECT_EQ(MetaContent(file, "DC:CREATOR", "CONTENT"), creator);
  MetaField fields[] = {{"DC:TITLE"}, {"DC:CREATOR"}};
  MetaContents(file, fields, std::size(fields), "CONTENT");
  EXPECT_EQ(fields[0].value, title);
  EXPECT_FALSE(fields[0].cut);
  EXPECT_EQ(fields[1].value, creator.substr(0, kMaxBookTextBytes));
  EXPECT_TRUE(fields[1].cut);
}

TEST(LineReaderTest, CrLfEndsALineAndLongLinesComeInPiecesOf511) {
  TempFolder book;
  std::string longLine(509, 'x');
  longLine += "<BODY>";  // the marker begins at byte 510 and straddles the cut
  longLine += std::string(600 - longLine.size(), 'y');
  std::string path =
      book.Write("lines.html", "uno\r\ndos\rtres\n" + longLine + "\r\n" + std::string(510, 'z') + "\r\nfin");
  std::vector<std::string> lines = ReadAllLines(path);
  // Five lines give six pieces, because the 600-byte line comes as 511 bytes and then 89 with its
  // LF.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "uno\n");
  EXPECT_EQ(lines[1], "dos\rtres\n");  // a lone CR is no line end
  EXPECT_EQ(lines[2].size(), 511u);
  EXPECT_EQ(lines[3].size(), 90u);  // 89 bytes and the LF
  // 510 bytes and CR LF fit one line once CR LF is folded into LF.
  EXPECT_EQ(lines[4], std::string(510, 'z') + "\n");
  EXPECT_EQ(lines[5], "fin");

  const std::string bytes = BytesOf(path);
  BookTextLines file(bytes);
  // The first piece ends in "<B" and the next begins with "ODY>", so no single piece holds the
  // marker and the search fails.
  EXPECT_EQ(RewindAndSeekLine(file, "<BODY>"), 0);
}

TEST(SeekLineTest, ConsumesTheMatchingLineAndStopsAtEnd) {
  TempFolder book;
  std::string path = book.Write("seek.html", "<SEQ>\nsecond\n<seq>\nlast\n");
  const std::string bytes = BytesOf(path);
  BookTextLines file(bytes);
  char line[kTextCapacity];
  ASSERT_EQ(RewindAndSeekLine(file, "<SEQ>"), 1);
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_STREQ(line, "second\n");
  // Goes on after "second", so it finds the lower-case tag on the third line and not the first
  // line again.
  ASSERT_EQ(SeekLine(file, "<SEQ>"), 1);
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_STREQ(line, "last\n");
  EXPECT_EQ(SeekLine(file, "<SEQ>"), 0);
  // Asked twice, since a search at the end must keep failing without harm; the rewind below then
  // makes the same reader usable again.
  EXPECT_EQ(SeekLine(file, "<SEQ>"), 0);
  EXPECT_EQ(RewindAndSeekLine(file, "LAST"), 1);
}

TEST(LineReaderTest, MissingFileReadsAsEmpty) {
  std::optional<std::string> bytes = ReadBookBytes("/nonexistent/parlavoz/ncc.html");
  // The optional is tested before it is dereferenced; a failed read becomes an empty view, from
  // which every read below gets nothing.
  BookTextLines file(bytes ? std::string_view(*bytes) : std::string_view());
  char line[kTextCapacity];
  EXPECT_FALSE(bytes.has_value());
  EXPECT_FALSE(file.ReadLine(line));
  EXPECT_EQ(RewindAndSeekLine(file, "<BODY>"), 0);
  EXPECT_EQ(MetaContent(file, "DC:TITLE", "CONTENT"), "");
}

}  // namespace
