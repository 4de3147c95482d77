/*
 * Checks what ClipTextReader answers for a link of the form file#id: the element's text, its
 * language, and whether it is a page number. Each test writes small documents into a temporary
 * book folder, builds a reader on that folder and compares the answers with a table, a bound or a
 * count. Files have to be written before the reader is asked for them, because it keeps the
 * outcome of a reading, even of a failed one. The fixture also puts marked files inside and beside
 * the book, so that text taken from the wrong place shows up as a mismatch.
 */
#include "book/clip_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "book/book_model.h"
#include "temp_folder.h"

namespace {

// UTF-16LE headed by its byte-order mark; the text is UTF-8 within the Basic Multilingual Plane.
std::string Utf16Le(const std::string& utf8) {
  std::string out = "\xFF\xFE";
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length: below 0x80 one byte, below 0xE0 two, otherwise three. A
    // four-byte lead would be taken for three, hence the limit on the text.
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    // The mask keeps the payload bits of a longer lead: 0x1F for two bytes, 0x0F for three. For
    // \xC3\x91, 0xC3 & 0x1F is 3, and (3 << 6) | 0x11 gives 0xD1, the code of Ñ.
    char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    // Low byte first, as the FF FE mark announces: 0xD1 goes out as D1 00.
    out.push_back(static_cast<char>(point & 0xFF));
    out.push_back(static_cast<char>(point >> 8));
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// A book folder inside the test's folder, with a file beside it that no link may reach.
class ClipTextTest : public ::testing::Test {
 protected:
  // LEAKED can enter a document's text only through an external entity or an external DTD, and no
  // expected text holds it. outside.html is a readable page with a matching id, so a link to it is
  // refused for its place, not for its content.
  ClipTextTest() {
    temp.Write("outside.html", "<html><body><p id=\"p\">Fuera</p></body></html>");
    Write("secret.txt", "LEAKED");
    Write("leak.dtd", "<!ENTITY leak \"LEAKED\">\n");
  }

  void Write(const std::string& name, const std::string& bytes) { temp.Write("book/" + name, bytes); }
  // Ends in a slash, so that file names can be appended directly.
  std::string BookFolder() const { return temp.Path() + "/book/"; }

  // GoogleTest builds a new fixture for each test, which lets two tests write different documents
  // under the names soup.htm and dtbook.xml.
  TempFolder temp;
};

TEST_F(ClipTextTest, ElementTextOfEachFormat) {
  // The ids cover the spacing rules: runs of blanks, tabs and line breaks become one space, the
  // ends are trimmed, inline tags add no space, and neighbouring blocks are parted by one.
  Write("plain.html",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T</title></head><body>\n"
        "<h1 id=\"h\">Cap\xC3\xADtulo   uno</h1>\n<p id=\"p1\">Primer\n\t  p\xC3\xA1rrafo. </p>\n"
        "<p id=\"n\">Un <em>texto</em> <strong>muy <span>anidado</span></strong>.</p>\n"
        "<div id=\"d\"><p>Uno</p><p>Dos</p></div>\n"
        "<p id=\"sc\">Texto<script>alert(1)</script></p>\n"
        "</body></html>\n");
  // No encoding is declared. The byte 0xED before a plain t is not valid UTF-8, but it is í in
  // Windows-1252.
  Write("soup.htm",
        "<HTML><HEAD><TITLE>Sopa</TITLE></HEAD><BODY>\n"
        "<H1 ID=\"t\">T\xEDtulo</H1><P id=a>Uno<P ID='b'>Dos</div><P Id=c><B>Tres</B>\n"
        "<p id=\"e\">caf&eacute; &#233; &#xE9; &amp;</p>\n"
        "</BODY>");
  // The a is written \x61 because a hex escape takes in every hex digit after it: \x91a would be a
  // single escape too large for a char.
  Write("wide.html", Utf16Le("<html><body><p id=\"w\">\xC3\x91\x61nd\xC3\xBA</p></body></html>"));
  // Both external entities must expand to nothing; the blanks on either side of them then merge,
  // which gives "Antes después." with one space. The remote one names the local machine, so the
  // test needs no outside network.
  Write("dtbook.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE dtbook PUBLIC \"-//NISO//DTD dtbook 2005-3//EN\" "
        "\"http://www.daisy.org/z3986/2005/dtbook-2005-3.dtd\" [\n"
        "<!ENTITY secret SYSTEM \"file://" +
            BookFolder() +
            "secret.txt\">\n"
            "<!ENTITY remote SYSTEM \"http://127.0.0.1:9/remote.txt\">\n"
            "<!ENTITY inner \"Dentro\">\n]>\n"
            "<dtbook xmlns=\"http://www.daisy.org/z3986/2005/dtbook/\"><book><bodymatter><level1>\n"
            "<h1 id=\"h\">Cap\xC3\xADtulo <em>uno</em></h1>\n"
            "<p id=\"x\">Antes &secret;&remote; despu\xC3\xA9s.</p>\n"
            "<p id=\"i\">&inner; del libro</p>\n"
            "<p id=\"e\">caf&eacute; &#233; &#xE9;</p>\n"
            "<p id=\"s\"><sent id=\"s1\">Hola <w>mundo</w>.</sent> <sent id=\"s2\">Adi\xC3\xB3s.</sent></p>\n"
            "</level1></bodymatter></book></dtbook>\n");
  // The entity leak is declared only in the DTD file. With that file unread the reference adds
  // nothing, and the text is "Nada aquí".
  Write("local.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE dtbook SYSTEM \"" + BookFolder() +
                         "leak.dtd\">\n"
                         "<dtbook><book><p id=\"l\">Nada &leak; aqu\xC3\xAD</p></book></dtbook>\n");
  Write("text/wide.xml", Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                                 "<dtbook><book><p id=\"u\">\xC3\x91\x61nd\xC3\xBA</p></book></dtbook>"));
  // The paragraph itself is complete, but the end tag of book is cut short. That refuses the whole
  // file, whereas the unclosed tags of soup.htm are accepted.
  Write("broken.xml", "<dtbook><book><p id=\"a\">Roto</p></book");
  // The length is passed because the bytes begin with a NUL, at which a string made from the bare
  // literal would end.
  Write("binary.html", std::string("\0\xFF\x01<p id=\"z\">\0\x80", 12));

  // from is the folder of the file that holds the link, relative to the book and ending in a
  // slash; empty means the book folder. "../text/wide.xml" from "smil/" thus leads to
  // text/wide.xml, while "../../outside.html" climbs out. File names match in any case (SOUP.HTM),
  // ids do not (#H), and an escaped %23 does not start a fragment.
  struct Case {
    const char* link;
    const char* from;
    std::optional<std::string> text;
  } cases[] = {
      // Plain XHTML, whose DOCTYPE names its DTD by URL.
      {"plain.html#h", "", "Cap\xC3\xADtulo uno"},
      {"plain.html#p1", "", "Primer p\xC3\xA1rrafo."},
      {"plain.html#n", "", "Un texto muy anidado."},
      {"plain.html#d", "", "Uno Dos"},
      {"plain.html#sc", "", "Texto"},
      // Tag soup: unclosed paragraphs, a stray end tag, upper-case names, Windows-1252 bytes.
      {"soup.htm#t", "", "T\xC3\xADtulo"},
      {"soup.htm#a", "", "Uno"},
      {"soup.htm#b", "", "Dos"},
      {"soup.htm#c", "", "Tres"},
      {"SOUP.HTM#e", "", "caf\xC3\xA9 \xC3\xA9 \xC3\xA9 &"},
      {"wide.html#w", "", "\xC3\x91\x61nd\xC3\xBA"},
      // DTBook: external entities and the DTD stay unread, the internal entity is read in.
      {"dtbook.xml#h", "", "Cap\xC3\xADtulo uno"},
      {"dtbook.xml#x", "", "Antes despu\xC3\xA9s."},
      {"dtbook.xml#i", "", "Dentro del libro"},
      {"dtbook.xml#e", "", "caf\xC3\xA9 \xC3\xA9 \xC3\xA9"},
      {"dtbook.xml#s1", "", "Hola mundo."},
      {"dtbook.xml#s", "", "Hola mundo. Adi\xC3\xB3s."},
      {"local.xml#l", "", "Nada aqu\xC3\xAD"},
      // Written from a folder inside the book, as a SMIL file there writes it.
      {"../text/wide.xml#u", "smil/", "\xC3\x91\x61nd\xC3\xBA"},
      {"text/wide.xml#u", "", "\xC3\x91\x61nd\xC3\xBA"},
      {"dtbook.xml%23x", "", std::nullopt},
      // Fragments that name no element.
      {"plain.html#nada", "", std::nullopt},
      {"plain.html#H", "", std::nullopt},
      {"plain.html", "", std::nullopt},
      {"plain.html#", "", std::nullopt},
      // Outside the book folder.
      {"../outside.html#p", "", std::nullopt},
      {"../../outside.html#p", "smil/", std::nullopt},
      {"file:outside.html#p", "", std::nullopt},
      {"http://127.0.0.1:9/outside.html#p", "", std::nullopt},
      // Missing, not parseable.
      {"missing.html#p", "", std::nullopt},
      {"broken.xml#a", "", std::nullopt},
      {"binary.html#z", "", std::nullopt},
  };
  ClipTextReader reader(BookFolder());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    // The optionals are compared whole, so an empty string does not pass where no text at all is
    // expected.
    EXPECT_EQ(reader.TextOf(c.link, c.from), c.text);
  }
  // An absolute path to a file that exists; it is known only at run time, so it is tried outside
  // the table.
  const std::string outside = temp.Path() + "/outside.html#p";
  EXPECT_EQ(reader.TextOf(outside), std::nullopt);
}

// Entities that multiply one another: the text stays within the model's bound, or the
// document is refused.
TEST_F(ClipTextTest, NestedEntitiesAreBounded) {
  // Each level refers ten times to the one below, so e9 stands for 10^9 copies of the four bytes
  // "lol ", about 4 GB when expanded.
  std::string dtbook = "<?xml version=\"1.0\"?>\n<!DOCTYPE dtbook [\n<!ENTITY e0 \"lol \">\n";
  for (int level = 1; level <= 9; ++level) {
    dtbook += "<!ENTITY e" + std::to_string(level) + " \"";
    for (int copy = 0; copy < 10; ++copy) dtbook += "&e" + std::to_string(level - 1) + ";";
    dtbook += "\">\n";
  }
  dtbook += "]>\n<dtbook><book><p id=\"p\">&e9;</p></book></dtbook>\n";
  Write("bomb.xml", dtbook);
  ClipTextReader reader(BookFolder());
  // A refused document gives no value, which counts as size 0 and passes.
  EXPECT_LE(reader.TextOf("bomb.xml#p").value_or("").size(), kMaxBookTextBytes);
}

// The language an element is written in: its own, else its nearest ancestor's, in each format;
// a value that is no tag leaves the parent's.
TEST_F(ClipTextTest, LanguageOfAnElementIsItsOwnOrItsAncestors) {
  // "back" follows the closed div and must not keep its "en". The value of "odd" decodes to text
  // with quotes and blanks, so es-ES still holds there. "span" keeps its own language although it
  // contains a German phrase.
  Write("lang.html",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"es-ES\"><body>\n"
        "<p id=\"es\">Hola</p>\n"
        "<div xml:lang=\"en\"><p id=\"en\">Hello</p><p id=\"fr\" xml:lang=\"fr\">Bonjour</p></div>\n"
        "<p id=\"back\">Otra vez</p>\n"
        "<p id=\"odd\" xml:lang=\"en&quot; onload=&quot;x\">Raro</p>\n"
        "<p id=\"span\">Dice <span id=\"de\" xml:lang=\"de\">Hallo</span> y sigue</p>\n"
        "</body></html>\n");
  // The second P closes the first one implicitly, so lang=it applies to b alone and a takes pt-BR
  // from the root.
  Write("soup.htm", "<HTML LANG=\"pt-BR\"><BODY><P id=a>Oi<P id=b lang=it>Ciao</BODY>");
  Write("none.htm", "<html><body><p id=\"n\">Sin idioma</p></body></html>");
  Write("dtbook.xml",
        "<?xml version=\"1.0\"?>\n<dtbook xmlns=\"http://www.daisy.org/z3986/2005/dtbook/\" "
        "xml:lang=\"ca\"><book><p id=\"c\">Bon dia</p><p id=\"g\" xml:lang=\"gl\">Bos d\xC3\xAD"
        "as</p>"
        "</book></dtbook>\n");
  // An empty language is the answer alike for no declaration, an unknown id and a missing file.
  const struct {
    const char* link;
    const char* language;
  } cases[] = {
      {"lang.html#es", "es-ES"},   {"lang.html#en", "en"},     {"lang.html#fr", "fr"},
      {"lang.html#back", "es-ES"}, {"lang.html#odd", "es-ES"}, {"lang.html#de", "de"},
      {"lang.html#span", "es-ES"}, {"soup.htm#a", "pt-BR"},    {"soup.htm#b", "it"},
      {"none.htm#n", ""},          {"dtbook.xml#c", "ca"},     {"dtbook.xml#g", "gl"},
      {"lang.html#nothing", ""},   {"missing.html#es", ""},
  };
  ClipTextReader reader(BookFolder());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(reader.LanguageOf(c.link), c.language);
  }
}

// Only an element that holds a page number and nothing else is one.
TEST_F(ClipTextTest, PageNumbersAreTheElementsOfPageNumbersAlone) {
  // "both" holds a page number beside other text and "empty" is marked as a page but has no text;
  // neither counts. The class, not the tag, marks a page here: one is a span, another a p.
  Write("pages.html",
        "<html><body><h1 id=\"h\">Uno</h1><span class=\"page-normal\" id=\"p12\">12</span>\n"
        "<p id=\"text\">Texto</p><p class=\"page-front\" id=\"pxii\">xii</p>\n"
        "<div id=\"both\"><p>Antes</p><span class=\"page-normal\">13</span></div>\n"
        "<span class=\"page-normal\" id=\"empty\"></span></body></html>");
  Write("book.xml",
        "<?xml version=\"1.0\"?>\n<dtbook><book><level1><pagenum id=\"n7\" page=\"normal\">7</pagenum>"
        "<p id=\"q\">Texto</p></level1></book></dtbook>\n");
  const struct {
    const char* link;
    bool page;
  } cases[] = {
      {"pages.html#p12", true},    {"pages.html#pxii", true},  {"book.xml#n7", true},
      {"pages.html#h", false},     {"pages.html#text", false}, {"pages.html#both", false},
      {"pages.html#empty", false}, {"book.xml#q", false},      {"missing.html#p12", false},
  };
  ClipTextReader reader(BookFolder());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(reader.IsPageNumber(c.link), c.page);
  }
}

TEST_F(ClipTextTest, ClipsOfOneFileParseItOnce) {
  Write("content.html", "<p id=\"a\">Uno</p><p id=\"b\">Dos</p>");
  ClipTextReader reader(BookFolder());
  // Building the reader parses nothing; the first link to a file does.
  EXPECT_EQ(reader.DocumentsParsed(), 0u);
  EXPECT_EQ(reader.TextOf("content.html#a"), "Uno");
  EXPECT_EQ(reader.TextOf("content.html#b"), "Dos");
  EXPECT_EQ(reader.TextOf("content.html#none"), std::nullopt);
  // Three lookups, one of them for an unknown id, cost a single parse.
  EXPECT_EQ(reader.DocumentsParsed(), 1u);
  // A file that cannot be read is not read again for each clip.
  EXPECT_EQ(reader.TextOf("missing.html#a"), std::nullopt);
  EXPECT_EQ(reader.TextOf("missing.html#b"), std::nullopt);
  // The failed reading counts once, for both links to the missing file.
  EXPECT_EQ(reader.DocumentsParsed(), 2u);
  // Going back to the first file after another one costs no parse, so the reader holds more than
  // the latest document.
  EXPECT_EQ(reader.TextOf("content.html#a"), "Uno");
  EXPECT_EQ(reader.DocumentsParsed(), 2u);
}

}  // namespace
