/*
 * Checks how ReadContentText turns an HTML or DTBook document into a flat list of blocks, with
 * style spans, a text range for each id, and parts. Most tests go through the fixture's Read,
 * which writes the bytes into a temporary book folder and reads them back, and then compare the
 * blocks in the short form that Describe gives them. A null result means the document was refused,
 * so tests check for it before they look inside. Other tests set limits on size, nesting and
 * entity expansion, or make sure nothing is taken from outside the document. One drives
 * ContentTextBuilder directly, and one reads real books if the corpus folder is there.
 */
#include "book/content_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "book/book_bytes.h"
#include "book/book_model.h"
#include "book/content_text_builder.h"
#include "temp_folder.h"

namespace {

// Takes UTF-16 units as they are and writes each low byte first after the FF FE mark, so U+00D1
// becomes D1 00.
std::string Utf16Le(const std::u16string& text) {
  std::string out = "\xFF\xFE";
  for (char16_t unit : text) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  }
  return out;
}

// A block as the cases write it: its kind's letter, its level when it has one, its text.
std::string Describe(const TextBlock& block) {
  static constexpr char kLetters[] = "PHLTIMGR";
  std::string out(1, kLetters[static_cast<int>(block.kind)]);
  // Level 0 is left out: the first cell of a row reads "T1:A" and the next one "T:B C".
  if (block.level) out += std::to_string(block.level);
  out += ":" + block.text;
  // Only the file name is shown, since the full path contains the temporary folder and changes
  // between runs.
  if (!block.image.empty()) out += "|" + std::filesystem::path(block.image).filename().string();
  return out;
}

std::vector<std::string> Describe(const ContentText& text) {
  std::vector<std::string> blocks;
  for (const TextBlock& block : text.Blocks()) blocks.push_back(Describe(block));
  return blocks;
}

// The title must never come out as a block; no expected list contains it.
std::string Html(const std::string& body) {
  return "<html><head><title>T</title></head><body>" + body + "</body></html>";
}

// The subset, when given, goes between the brackets of the DOCTYPE, which is where cases declare
// their entities. The prefix m is bound to MathML for the formula cases. The body lands inside
// bodymatter, so cases supply only levels and blocks.
std::string DtBook(const std::string& book, const std::string& subset = {}) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE dtbook PUBLIC \"-//NISO//DTD dtbook "
         "2005-3//EN\" "
         "\"http://www.daisy.org/z3986/2005/dtbook-2005-3.dtd\"" +
         (subset.empty() ? std::string() : " [\n" + subset + "]") +
         ">\n<dtbook xmlns=\"http://www.daisy.org/z3986/2005/dtbook/\" "
         "xmlns:m=\"http://www.w3.org/1998/Math/MathML\"><head><meta name=\"dc:Title\" content=\"T\"/></head>"
         "<book><bodymatter>" +
         book + "</bodymatter></book></dtbook>\n";
}

// Entities that multiply one another tenfold, nine times over.
std::string Laughs(const std::string& last) {
  // The innermost entity holds last, and e9 refers to it 10^9 times. With an empty last the
  // expansion has no size at all but still a billion references, so a limit on output bytes alone
  // would not stop it.
  std::string subset = "<!ENTITY e0 \"" + last + "\">\n";
  for (int level = 1; level <= 9; ++level) {
    subset += "<!ENTITY e" + std::to_string(level) + " \"";
    for (int copy = 0; copy < 10; ++copy) subset += "&e" + std::to_string(level - 1) + ";";
    subset += "\">\n";
  }
  return subset;
}

// A book folder inside the test's folder, with files beside it that nothing may read.
class ContentTextTest : public ::testing::Test {
 protected:
  // leak.dtd gives every p a default id as well as declaring an entity, so loading it would show
  // up in the ids even if the text stayed the same. The PNG files hold no real image: a picture is
  // found by its path, without its content being decoded.
  ContentTextTest() {
    temp.Write("outside.png", "PNG");
    Write("img/a.png", "PNG");
    Write("leak.dtd", "<!ENTITY leak \"LEAKED\">\n<!ATTLIST p id ID \"leakedid\">\n");
    Write("leak.txt", "LEAKED");
  }

  // Returns the full path of the file written, which Read passes on to ReadContentText.
  std::string Write(const std::string& name, const std::string& bytes) const {
    return temp.Write("book/" + name, bytes);
  }
  std::string BookFolder() const { return temp.Path() + "/book/"; }
  // Gives null when the document is refused. The name matters as well as the bytes, because links
  // inside the document are resolved from its folder.
  std::shared_ptr<const ContentText> Read(const std::string& name, const std::string& bytes) const {
    return ReadContentText(Write(name, bytes), BookFolder());
  }

  TempFolder temp;
};

// Some rules behind the expected lists: text after a nested list goes on as a new item of the
// outer level ("L1:sigue"), a page number splits the paragraph around it, and an empty first cell
// still gives "T1:" so that its row is not lost. In pre the first line break and the last ones are
// dropped, and CRLF becomes LF. An hd takes its level from the elements around it, four deep
// giving H4, but a lone level3 gives H3.
TEST_F(ContentTextTest, BlocksOfEachMarkup) {
  // Each file is stored under its own name, whose extension varies with the markup. The ill-formed
  // soup.xhtml is still read, while the truncated broken.xml of a later test is refused.
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> blocks;
  } cases[] = {
      {"soup.htm",
       "<HTML><HEAD><TITLE>Sopa</TITLE><SCRIPT>x()</SCRIPT></HEAD><BODY>\n<H1>T\xEDtulo</H1><P>Uno<P>Dos\n"
       "<UL><LI>a<LI>b<UL><LI>c</UL></UL><H3>Tres</H3></BODY>",
       {"H1:T\xC3\xADtulo", "P:Uno", "P:Dos", "L1:a", "L1:b", "L2:c", "H3:Tres"}},
      {"loose.html",
       Html("Suelto<div>Directo<p>Dentro</p>Tras</div><blockquote>Cita</blockquote><dl><dt>t</dt><dd>d</dd></"
            "dl>"),
       {"P:Suelto", "P:Directo", "P:Dentro", "P:Tras", "P:Cita", "P:t", "P:d"}},
      {"hidden.html",
       Html("<p>A<script>no()</script><style>p{}</style></p><noscript>no</noscript><iframe "
            "src=\"x\">no</iframe>"
            "<object data=\"x\">no</object><p>B<embed src=\"x\"/></p>"),
       {"P:A", "P:B"}},
      {"list.html",
       Html("<ul><li>Fruta<ul><li><p>Pera</p><p>dulce</p></li></ul> sigue</li></ul>"
            "<ol><li><h4>T</h4><pre>p</pre><span class=\"page-normal\">3</span><img src=\"x\" "
            "alt=\"i\"></li></ol>"),
       {"L1:Fruta", "L2:Pera dulce", "L1:sigue", "H4:T", "R:p", "G:3", "I:i"}},
      {"table.html",
       Html("<table><caption>Tabla</caption><tr><th>A</th><td><p>B</p><p>C</p></td></tr>"
            "<tr><td></td><td>D</td></tr></table>"),
       {"P:Tabla", "T1:A", "T:B C", "T1:", "T:D"}},
      {"pre.html",
       Html("<pre>\n  uno\r\n    dos <b>x</b>\n\n</pre><p>a<br>b</p>"),
       {"R:  uno\n    dos x", "P:a b"}},
      {"pages.html",
       Html("<p><span class=\"page-normal\" id=\"p5\">5</span></p><div class=\"x page-front\">ii</div>"
            "<p>Antes <span class=\"page-special\">A-1</span> despu\xC3\xA9s</p>"),
       {"G:5", "G:ii", "P:Antes", "G:A-1", "P:despu\xC3\xA9s"}},
      {"ruby.html",
       Html("<p>\xE6\xBC\xA2<ruby>\xE5\xAD\x97<rt>\xE3\x81\x98</rt></ruby>\xE3\x81\xA7\xE3\x81\x99</p>"),
       {"P:\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\x98\xE3\x81\xA7\xE3\x81\x99"}},
      {"wide.html",
       Utf16Le(u"<html><body><h2>\u00D1and\u00FA</h2><p>caf\u00E9</p></body></html>"),
       {"H2:\xC3\x91\x61nd\xC3\xBA", "P:caf\xC3\xA9"}},
      {"wide.xml",
       Utf16Le(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><dtbook><book><p>\u00D1</p></book></dtbook>"),
       {"P:\xC3\x91"}},
      {"levels.xml",
       DtBook("<level1><hd>A</hd><p>a</p><level2><h2>B</h2><level><hd>C</hd><level><levelhd>D</levelhd>"
              "<bridgehead>E</bridgehead></level></level></level2></level1><level3><hd>F</hd></level3>"),
       {"H1:A", "P:a", "H2:B", "H3:C", "H4:D", "H4:E", "H3:F"}},
      {"dtbook.xml",
       DtBook(
           "<frontmatter><doctitle>Libro</doctitle></frontmatter><level1><pagenum id=\"pg\">12</pagenum>"
           "<linegroup><line>Uno</line><line>Dos <linenum>2</linenum></line></linegroup>"
           "<sidebar><hd>Al margen</hd><p>Nota</p></sidebar><prodnote>Del editor</prodnote>"
           "<note><p>Pie</p></note><list><li>x</li></list>"
           "<imggroup><img src=\"img/a.png\" alt=\"Un gato\"/><caption>Gato</caption></imggroup></level1>"),
       {"P:Libro", "G:12", "P:Uno", "P:Dos 2", "H1:Al margen", "P:Nota", "P:Del editor", "P:Pie", "L1:x",
        "I:Un gato|a.png", "P:Gato"}},
      {"math.xml",
       DtBook("<level1><p>Si <m:math alttext=\"x = 2\"><m:mi>y</m:mi></m:math> entonces</p>"
              "<m:math><m:mi>x</m:mi><m:mo>+</m:mo><m:mn>1</m:mn>"
              "<m:semantics><m:annotation encoding=\"TeX\">x+1</m:annotation></m:semantics></m:math>"
              "<math alttext=\"\"><mi>z</mi></math></level1>"),
       {"P:Si", "M:x = 2", "P:entonces", "M:x + 1", "M:z"}},
      {"entities.xml",
       DtBook("<p>&inner; &nested;, caf&eacute;&nbsp;&#233; &amp; &unknown;fin</p>",
              "<!ENTITY inner \"Dentro\">\n<!ENTITY nested \"&inner; y &inner;\">\n"),
       {"P:Dentro Dentro y Dentro, caf\xC3\xA9\xC2\xA0\xC3\xA9 & fin"}},
      {"page.xhtml",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
       "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>a&nbsp;b &eacute;</p></body></html>",
       {"P:a\xC2\xA0"
        "b \xC3\xA9"}},
      // Not well formed: read as tag soup.
      {"soup.xhtml", "<html><body><p>Uno<p>Dos</body></html>", {"P:Uno", "P:Dos"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<const ContentText> text = Read(c.name, c.file);
    // Stops the test at the first refused document, since the next line dereferences the pointer.
    ASSERT_TRUE(text);
    EXPECT_EQ(Describe(*text), c.blocks);
  }
}

// Covers styles that nest, touch or end in a blank. em and i give the same style, and nested tags
// combine theirs.
TEST_F(ContentTextTest, EmphasisSpansInTheirBlock) {
  std::shared_ptr<const ContentText> text =
      Read("styles.html", Html("<p>Un <em>muy</em> <strong>gran <i>d\xC3\xAD\x61</i> </strong>H<sub>2</sub>O "
                               "<code>x</code><sup>a</sup></p><h1><b>Todo</b></h1>"));
  ASSERT_TRUE(text);
  ASSERT_EQ(text->Blocks().size(), 2u);
  const TextBlock& p = text->Blocks()[0];
  EXPECT_EQ(p.text, "Un muy gran d\xC3\xAD\x61 H2O xa");
  // Holds the styled words instead of byte offsets, so that a mismatch can be read without
  // counting bytes.
  struct Span {
    std::string text;
    std::uint8_t style;
    bool operator==(const Span&) const = default;
  };
  std::vector<Span> spans;
  // Offsets are bytes within the block and end is exclusive: "muy" after "Un " runs from 3 to 6.
  for (const TextSpan& span : p.spans)
    spans.push_back({p.text.substr(span.begin, span.end - span.begin), span.style});
  // The blanks after "gran" and "día" lie inside strong, yet no span includes them. "día" carries
  // both bits because i is nested in strong.
  const std::vector<Span> expected = {
      {"muy", kTextEmphasis}, {"gran", kTextStrong}, {"d\xC3\xAD\x61", kTextStrong | kTextEmphasis},
      {"2", kTextSubscript},  {"x", kTextCode},      {"a", kTextSuperscript}};
  EXPECT_EQ(spans, expected);
  ASSERT_EQ(text->Blocks()[1].spans.size(), 1u);
  EXPECT_EQ(text->Blocks()[1].spans[0].end, 4u);
}

TEST_F(ContentTextTest, EachIdCoversItsText) {
  // Sets up a repeated id (s1), elements without text, a paragraph of blanks only, and an anchor
  // that has a name instead of an id.
  std::shared_ptr<const ContentText> text =
      Read("ids.xml", DtBook("<level1 id=\"l1\"><h1 id=\"h\">T\xC3\xADtulo</h1>"
                             "<p id=\"p\"><sent id=\"s1\">Hola <w id=\"w\">mundo</w>.</sent> "
                             "<sent id=\"s2\">Adi\xC3\xB3s.</sent><span id=\"empty\"/></p>"
                             "<p id=\"s1\">Otro</p><p id=\"blank\">  </p><p><a name=\"old\">Viejo</a></p>"
                             "<pagenum id=\"last\"/></level1>"));
  ASSERT_TRUE(text);
  // The blank paragraph and the empty pagenum make no block, so "Viejo" is block 3; the points
  // below rely on this numbering.
  ASSERT_EQ(Describe(*text), (std::vector<std::string>{"H1:T\xC3\xADtulo", "P:Hola mundo. Adi\xC3\xB3s.",
                                                       "P:Otro", "P:Viejo"}));
  struct Case {
    const char* id;
    // A point is a block index and a byte offset in that block. In "Hola mundo. Adiós." the ó
    // takes two bytes, so s2 runs from 12 to 19. An element without text gets equal points:
    // "blank" sits at the start of the block that follows it, "last" at the end of the one before.
    TextPoint begin, end;
    const char* text;
  } cases[] = {
      {"l1", {0, 0}, {3, 5}, "T\xC3\xADtulo Hola mundo. Adi\xC3\xB3s. Otro Viejo"},
      {"h", {0, 0}, {0, 7}, "T\xC3\xADtulo"},
      {"p", {1, 0}, {1, 19}, "Hola mundo. Adi\xC3\xB3s."},
      // The first element with an id keeps it.
      {"s1", {1, 0}, {1, 11}, "Hola mundo."},
      {"w", {1, 5}, {1, 10}, "mundo"},
      {"s2", {1, 12}, {1, 19}, "Adi\xC3\xB3s."},
      // Elements without text: an empty stretch where they stand.
      {"empty", {1, 19}, {1, 19}, ""},
      {"blank", {3, 0}, {3, 0}, ""},
      {"last", {3, 5}, {3, 5}, ""},
      {"old", {3, 0}, {3, 5}, "Viejo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::optional<TextRange> range = text->RangeOf(c.id);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->begin, c.begin);
    EXPECT_EQ(range->end, c.end);
    // Across blocks TextIn puts one space between the texts, as the case of l1 shows.
    EXPECT_EQ(text->TextIn(*range), c.text);
  }
  EXPECT_FALSE(text->RangeOf("nada"));
  // Ids are matched with their case: "h" exists, "H" does not.
  EXPECT_FALSE(text->RangeOf("H"));
  EXPECT_FALSE(text->RangeOf(""));
  // Byte 6 lies within "mundo", and the ids come innermost first.
  EXPECT_EQ(text->IdsAt({1, 6}), (std::vector<std::string>{"w", "s1", "p", "l1"}));
  // The end of a range is exclusive: s1 ends at 11 and s2 begins at 12, so the blank between them
  // belongs only to p and l1.
  EXPECT_EQ(text->IdsAt({1, 11}), (std::vector<std::string>{"p", "l1"}));
  // A block index beyond the last one gives no ids instead of failing.
  EXPECT_EQ(text->IdsAt({9, 0}), std::vector<std::string>{});
}

TEST_F(ContentTextTest, ImagesOnlyInsideTheBook) {
  Write("text/dummy", "");
  // An image that cannot be used keeps its alt text and loses only its path. The last one has
  // neither a file nor an alt, so it leaves no block: nine images, eight blocks. %2E is decoded
  // and #x dropped before the file is looked up, and a file: URI is turned down even though it
  // points into the book.
  std::shared_ptr<const ContentText> text = Read(
      "text/images.html",
      Html(
          "<img src=\"../IMG/A.PNG\" alt=\"Dentro\"><img src=\"../../outside.png\" alt=\"Fuera\">"
          "<img src=\"" +
          temp.Path() +
          "/outside.png\" alt=\"Absoluta\"><img src=\"http://127.0.0.1:9/a.png\" "
          "alt=\"Remota\"><img src=\"file:../img/a.png\" alt=\"URI\"><img src=\"missing.png\" alt=\"Falta\">"
          "<img src=\"../img/a.png%00.txt\" alt=\"Cero\"><img src=\"../img/a%2Epng#x\"><img src=\"x.png\">"));
  ASSERT_TRUE(text);
  EXPECT_EQ(Describe(*text), (std::vector<std::string>{"I:Dentro|a.png", "I:Fuera", "I:Absoluta", "I:Remota",
                                                       "I:URI", "I:Falta", "I:Cero", "I:|a.png"}));
  // The path has the spelling of the file on disk, not the upper case of the link.
  EXPECT_EQ(text->Blocks()[0].image, BookFolder() + "img/a.png");
}

TEST_F(ContentTextTest, NothingOutsideTheDocumentIsRead) {
  const std::string file = "file://" + BookFolder() + "leak.txt";
  // Four ways to pull something in: the external DTD, an entity for a local file, one for a remote
  // address, and a parameter entity that loads the same DTD from within the subset. leak.txt lies
  // inside the book folder, so its place alone would not keep it out.
  std::shared_ptr<const ContentText> text =
      Read("external.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE dtbook SYSTEM \"" + BookFolder() +
                               "leak.dtd\" [\n<!ENTITY file SYSTEM \"" + file +
                               "\">\n<!ENTITY remote SYSTEM \"http://127.0.0.1:9/x\">\n"
                               "<!ENTITY % dtd SYSTEM \"" +
                               BookFolder() +
                               "leak.dtd\">\n%dtd;\n]>\n"
                               "<dtbook><book><p>Antes &file;&remote;&leak; despu\xC3\xA9s</p>"
                               "<p><img src=\"" +
                               file + "\"/></p></book></dtbook>\n");
  ASSERT_TRUE(text);
  EXPECT_EQ(Describe(*text), (std::vector<std::string>{"P:Antes despu\xC3\xA9s"}));
  // This id would exist on the paragraphs if the DTD's attribute defaults had been applied.
  EXPECT_FALSE(text->RangeOf("leakedid"));
  // The path itself must lie inside the book folder.
  EXPECT_FALSE(ReadContentText(temp.Path() + "/outside.png", BookFolder()));
  // The path begins with the book folder and leaves it through "..", so comparing prefixes alone
  // would let it pass.
  EXPECT_FALSE(ReadContentText(BookFolder() + "../outside.png", BookFolder()));
  EXPECT_FALSE(ReadContentText(BookFolder() + "missing.html", BookFolder()));
  EXPECT_FALSE(Read("broken.xml", "<dtbook><book><p>Roto</p></book"));
  // XML forbids an external entity in an attribute.
  EXPECT_FALSE(Read("attribute.xml", "<!DOCTYPE dtbook [<!ENTITY file SYSTEM \"" + file +
                                         "\">]><dtbook><img src=\"a.png\" alt=\"&file;\"/></dtbook>"));
}

TEST_F(ContentTextTest, AFileBeyondTheBoundIsRefused) {
  std::string body = Html("<p>Uno</p>");
  EXPECT_TRUE(Read("small.html", body));
  // The padding is blanks after the closing tag, so size is all that differs from small.html. A
  // file of exactly kMaxBookFileBytes is already refused.
  body.resize(kMaxBookFileBytes, ' ');
  EXPECT_FALSE(Read("large.html", body));
}

// Entities that multiply one another cost neither time nor memory: in text, in
// attributes, expanding to nothing, or one large entity referenced over and over; each
// block within the model's bound and the whole within a bound, or the document refused.
TEST_F(ContentTextTest, MultiplyingEntitiesAreBounded) {
  // A single flat entity of 60000 bytes, with no nesting that a depth limit could catch. Its 2000
  // references would expand to 120 million bytes.
  const std::string big = "<!ENTITY big \"" + std::string(60000, 'x') + "\">\n";
  std::string paragraphs;
  std::string images;
  std::string references;
  // The same references are laid out three ways: all in one block, one per paragraph, and one per
  // alt attribute. The first strains the bound of a block, the others the bound of the whole
  // document.
  for (int i = 0; i < 2000; ++i) {
    references += "&big;";
    paragraphs += "<p>&big;</p>";
    images += "<img src=\"a.png\" alt=\"&big;\"/>";
  }
  struct Case {
    const char* name;
    std::string file;
    bool read;  // libxml2 refuses entities nested as deep as the laughs
  } cases[] = {
      {"laughs.xml", DtBook("<p>&e9;</p>", Laughs("lol ")), false},
      {"nothing.xml", DtBook("<p>&e9;</p><p>fin</p>", Laughs("")), false},
      {"attribute.xml", DtBook("<img src=\"a.png\" alt=\"&e9;\"/><m:math alttext=\"&e9;\"/>", Laughs("lol ")),
       false},
      {"paragraphs.xml", DtBook(paragraphs, big), true},
      {"images.xml", DtBook(images, big), true},
      {"one.xml", DtBook("<p>" + references + "</p>", big), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<const ContentText> text = Read(c.name, c.file);
    ASSERT_EQ(text != nullptr, c.read);
    // A document refused as expected has no blocks to measure.
    if (!text) continue;
    std::size_t total = 0;
    for (const TextBlock& block : text->Blocks()) {
      EXPECT_LE(block.text.size(), kMaxBookTextBytes);
      total += block.text.size();
    }
    // An empty result would satisfy the upper bounds, so some text must have been kept.
    EXPECT_GT(total, 0u);
    // 16 MiB for the whole document, against the 120 million bytes its references stand for.
    EXPECT_LE(total, 16u << 20);
  }
}

TEST_F(ContentTextTest, PartsBeginAtHeadingsAndAfterTheMostBlocks) {
  std::string body = "<h1>Uno</h1>";
  // Block 0 is the first heading and blocks 1 to 450 are these paragraphs, so "Dos" is block 451
  // and "Tres" 453. The page number and "fin" follow as 454 and 455, which makes 456 in all.
  for (int i = 0; i < 450; ++i) body += "<p>p</p>";
  body += "<h2>Dos</h2><p>a</p><h2>Tres <span class=\"page-normal\">4</span> fin</h2>";
  std::shared_ptr<const ContentText> text = Read("parts.html", Html(body));
  ASSERT_TRUE(text);
  ASSERT_EQ(text->Blocks().size(), 456u);
  // A heading's text going on after a page number inside it begins no part of its own.
  ASSERT_EQ(text->PartCount(), 4u);
  EXPECT_EQ(text->PartBegin(0), 0u);
  // The first heading has 451 blocks before the next one, more than a part may hold, so a part
  // begins here without a heading.
  EXPECT_EQ(text->PartBegin(1), ContentText::kMaxPartBlocks);
  EXPECT_EQ(text->PartBegin(2), 451u);
  EXPECT_EQ(text->PartBegin(3), 453u);
  EXPECT_EQ(text->PartEnd(3), 456u);
  // Blocks 399 and 400 lie on either side of that cut, so these numbers assume a maximum of 400
  // blocks per part.
  EXPECT_EQ(text->PartOf(0), 0u);
  EXPECT_EQ(text->PartOf(399), 0u);
  EXPECT_EQ(text->PartOf(400), 1u);
  EXPECT_EQ(text->PartOf(452), 2u);
  EXPECT_EQ(text->PartOf(455), 3u);

  // Page numbers alone before a heading stand in its part, not in one of their own.
  std::shared_ptr<const ContentText> paged = Read(
      "paged.html", Html("<span class=\"page-normal\">1</span><h1>Uno</h1><p>a</p>"
                         "<span class=\"page-normal\">2</span><h1>Dos</h1>"));
  ASSERT_TRUE(paged);
  ASSERT_EQ(paged->PartCount(), 2u);
  // Block 3 is the page number 2, just before the heading "Dos" in block 4.
  EXPECT_EQ(paged->PartBegin(1), 3u);

  // A document without blocks still has one part, from 0 to 0, so part 0 exists for every document
  // read.
  std::shared_ptr<const ContentText> empty = Read("empty.html", Html(""));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->PartCount(), 1u);
  EXPECT_EQ(empty->PartEnd(0), 0u);
}

TEST_F(ContentTextTest, LongTextIsCutAtACharacter) {
  std::string word;
  // Each é takes two bytes, 80000 in all. The single a placed before them shifts every é to an odd
  // offset, so a cut at an even bound would fall in the middle of one.
  for (int i = 0; i < 40000; ++i) word += "\xC3\xA9";
  std::shared_ptr<const ContentText> text = Read(
      "long.html", Html("<p>a" + word + "</p><pre>a" + word + "</pre><img src=\"x\" alt=\"a" + word + "\">"));
  ASSERT_TRUE(text);
  ASSERT_EQ(text->Blocks().size(), 3u);
  for (const TextBlock& block : text->Blocks()) {
    // One byte short of the bound: the character that would cross it is dropped whole. The rule
    // holds alike for a paragraph, preformatted text and an alt text.
    EXPECT_EQ(block.text.size(), kMaxBookTextBytes - 1);
    EXPECT_EQ(block.text.substr(block.text.size() - 2), "\xC3\xA9");
  }
}

TEST_F(ContentTextTest, DeepNestingIsReadWithoutRecursion) {
  constexpr int kDepth = 200000;
  std::string open;
  std::string close;
  // Two elements per round, so the text lies 400000 levels deep.
  for (int i = 0; i < kDepth; ++i) {
    open += "<div><b>";
    close += "</b></div>";
  }
  std::shared_ptr<const ContentText> soup = Read("deep.html", Html(open + "<p id=\"x\">Hondo</p>" + close));
  // The HTML parser may refuse such a file or give up part of it, and both are accepted; what
  // matters is that reading it does not exhaust the stack.
  if (soup) {
    EXPECT_LE(soup->Blocks().size(), 1u);
  }
  // The model itself keeps any depth on the heap.
  ContentTextBuilder builder;
  // Paragraphs and inline elements alternate, and none of them is ended before Finish. The open
  // paragraphs without text of their own must not leave blocks, so a single one is expected.
  for (int i = 0; i < kDepth; ++i)
    builder.BeginElement({ElementKind{i % 2 ? ElementRole::Inline : ElementRole::Paragraph}, "", "", ""});
  builder.Text("Hondo");
  std::shared_ptr<const ContentText> built = builder.Finish();
  EXPECT_EQ(Describe(*built), std::vector<std::string>{"P:Hondo"});
  // A DTBook nested beyond what any book holds is refused.
  EXPECT_FALSE(Read("deep.xml", "<dtbook><book>" + open + "Hondo" + close + "</book></dtbook>"));
}

// Real books: each full-text one parses, and the element its first SMIL text names holds text.
TEST(ContentTextCorpusTest, FirstPhraseOfEachFullTextBook) {
  const std::filesystem::path corpus = PARLAVOZ_CORPUS_DIR;
  // Without the corpus the test is skipped, not failed.
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  struct Case {
    const char* folder;
    const char* smil;
  } cases[] = {
      {"p1-dontworrybehappy", "speechgen0001.smil"},
      {"d3-dontworrybehappy", "speechgen0001.smil"},
      {"atdo-gongitsune-ja", "hotl0001.smil"},
      {"d3-mathml-textonly", "MathML_Sample2.smil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    std::ifstream smil(corpus / c.folder / c.smil);
    std::stringstream bytes;
    bytes << smil.rdbuf();
    const std::string text = bytes.str();
    // A plain search is enough to get one link, without relying on the code under test to parse
    // the SMIL. It takes for granted that src follows in double quotes. A SMIL file that cannot be
    // opened gives an empty string and fails the next check.
    const std::size_t element = text.find("<text ");
    ASSERT_NE(element, std::string::npos);
    // The 5 skips src=" so that the link starts at its first character.
    const std::size_t src = text.find("src=\"", element) + 5;
    const std::string link = text.substr(src, text.find('"', src) - src);
    const std::string folder = (corpus / c.folder).string() + "/";
    std::shared_ptr<const ContentText> content =
        ReadContentText(folder + link.substr(0, link.find('#')), folder);
    ASSERT_TRUE(content);
    EXPECT_GT(content->Blocks().size(), 3u);
    std::optional<TextRange> range = content->RangeOf(link.substr(link.find('#') + 1));
    ASSERT_TRUE(range);
    EXPECT_FALSE(content->TextIn(*range).empty());
  }
}

}  // namespace

namespace {

// What a sentence or a word of an element's text covers, as its bytes of TextIn say.
TEST_F(ContentTextTest, StretchesOfAnElementsTextFollowItsBlocks) {
  // The two paragraphs become separate blocks, and the offsets passed to StretchOf count the
  // joined text, with the space between them: "Uno dos." is 0 to 8, the space is byte 8, "Tres" is
  // 9 to 13 and "cuatro." 14 to 21.
  std::shared_ptr<const ContentText> text =
      Read("stretch.html", Html("<div id=\"e\"><p>Uno dos.</p><p>Tres cuatro.</p></div>"));
  ASSERT_TRUE(text);
  const std::optional<TextRange> element = text->RangeOf("e");
  ASSERT_TRUE(element);
  ASSERT_EQ(text->TextIn(*element), "Uno dos. Tres cuatro.");
  struct Case {
    std::uint32_t from, to;
    const char* covered;
  };
  // A stretch may cross blocks, as 4 to 13 does. The one from 8 begins on the joining space, which
  // is in neither block, so it starts at "Tres".
  for (const Case& c : {Case{0, 3, "Uno"}, Case{9, 13, "Tres"}, Case{4, 13, "dos. Tres"}, Case{8, 13, "Tres"},
                        Case{14, 21, "cuatro."}, Case{0, 21, "Uno dos. Tres cuatro."}}) {
    const TextRange stretch = text->StretchOf(*element, c.from, c.to);
    EXPECT_EQ(text->TextIn(stretch), c.covered) << c.from << "–" << c.to;
  }
  // The text has 21 bytes; offsets beyond it give an empty range at the element's end.
  const TextRange past = text->StretchOf(*element, 40, 50);
  EXPECT_TRUE(past.begin == element->end && past.end == element->end);
}

}  // namespace
