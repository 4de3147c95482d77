/*
 * Checks the steps that turn loosely written markup into usable text: splitting it into tokens,
 * decoding character references, and finding and applying the declared charset. The tokenizer's
 * output is flattened to one line per token, so a single string comparison covers kind, order,
 * names and attributes. The other tables compare the results directly. Many rows hold cut-off,
 * misquoted or unknown input, for which the expected result is partial or unchanged text, not a
 * failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "book/character_references.h"
#include "book/declared_charset.h"
#include "book/markup_tokenizer.h"

namespace {

// One line per token: "<name a=v ...>" (with "/" when self-closing), "</name>",
// "?xml a=v" or the text in brackets.
std::string Tokens(const std::string& markup) {
  std::string out;
  MarkupTokenizer tokenizer(markup);
  // The same token is passed to each call of Next, so its parts are copied into the output before
  // the next call.
  MarkupToken token;
  while (tokenizer.Next(&token)) {
    switch (token.kind) {
      case MarkupTokenKind::StartTag:
      // An XML declaration carries a name and attributes like a start tag, so both share this
      // branch and differ in the first character printed.
      case MarkupTokenKind::XmlDeclaration:
        out += token.kind == MarkupTokenKind::StartTag ? "<" : "?";
        out += token.name;
        for (const MarkupAttribute& attribute : token.attributes) {
          // An attribute without a value prints as "hidden=", the same as one with an empty value.
          out += " " + std::string(attribute.name) + "=" + std::string(attribute.value);
        }
        out += token.selfClosing ? "/>" : ">";
        break;
      case MarkupTokenKind::EndTag:
        out += "</" + std::string(token.name) + ">";
        break;
      case MarkupTokenKind::Text:
        out += "[" + std::string(token.text) + "]";
        break;
    }
    out += "\n";
  }
  return out;
}

// A quoted value ends only at its own kind of quote, so '>' and '"' stay inside 'x>"y'. A "<" not
// followed by a tag name stays in the surrounding text, as in "<3". When the input ends early, a
// tag is still given with the value read so far, while an open comment is dropped.
TEST(MarkupTokenizerTest, ReadsTagsWhateverTheirLayout) {
  struct Case {
    const char* name;
    std::string markup;
    std::string tokens;
  } cases[] = {
      {"tag over three lines, quotes of both kinds and none",
       "<AUDIO\r\n  src='a.mp3'\r\n\tclip-begin=\"npt=0s\" id=r1\r\n/>",
       "<AUDIO src=a.mp3 clip-begin=npt=0s id=r1/>\n"},
      {"several tags on one line", "<par><text src=\"t.html#a\"/><audio src=\"b.mp3\"/></par>",
       "<par>\n<text src=t.html#a/>\n<audio src=b.mp3/>\n</par>\n"},
      {"quoted > and other quote inside a value", "<a href='x>\"y'>t</a>", "<a href=x>\"y>\n[t]\n</a>\n"},
      {"unquoted value ends before />", "<audio src=a.mp3/>", "<audio src=a.mp3/>\n"},
      {"attribute without value, blanks around =", "<h1 hidden class = title>", "<h1 hidden= class=title>\n"},
      {"comment, doctype and processing instruction skipped",
       "<!DOCTYPE smil><!-- <audio src=\"old.mp3\"/> --><?xml-stylesheet href=\"s\"?>x", "[x]\n"},
      {"a < that opens no tag stays text", "a < b <3 </ c", "[a < b <3 </ c]\n"},
      {"CDATA gives its content as text", "<![CDATA[<b>]]>", "[<b>]\n"},
      {"script content is not markup", "<script>if (a<b) x='<h1>';</script><p>",
       "<script>\n</script>\n<p>\n"},
      {"XML declaration keeps its pseudo-attributes", "<?xml version='1.0' encoding=\"Shift_JIS\"?>",
       "?xml version=1.0 encoding=Shift_JIS>\n"},
      {"tag cut off by the end", "<audio src=\"a.mp3", "<audio src=a.mp3>\n"},
      {"comment cut off by the end", "x<!-- y", "[x]\n"},
      {"empty input", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.markup), c.tokens) << c.name;
}

TEST(MarkupTokenizerTest, NamesMatchWhateverTheirLetterCase) {
  MarkupTokenizer tokenizer("<AuDiO CLIP-Begin=\"1s\" clip-begin=\"2s\">");
  MarkupToken token;
  ASSERT_TRUE(tokenizer.Next(&token));
  EXPECT_TRUE(token.NameIs("audio"));
  EXPECT_EQ(token.Attribute("clip-begin"), "1s");  // the first of a repeated name
  // An absent attribute has no value at all, which keeps it apart from one that is present but
  // empty.
  EXPECT_FALSE(token.Attribute("src").has_value());
  EXPECT_FALSE(tokenizer.Next(&token));
}

// Numeric references work without the semicolon, but named ones need it and their exact letter
// case, so "&hellip " and "&HELLIP;" stay as written. Numbers 128 to 159 are looked up as
// Windows-1252: 150 gives an en dash. A number that stands for no character, such as 0 or a
// surrogate, gives U+FFFD.
TEST(CharacterReferencesTest, DecodesForDisplay) {
  struct Case {
    std::string text;
    std::string display;
  } cases[] = {
      {"Caf&#233; &#x00E9;&#XE9;", "Café éé"},
      {"&#1605;&#1575; (AMIS)&#1567;", "\u0645\u0627 (AMIS)\u061F"},
      {"&#128512;", "\U0001F600"},
      {"&#150; &#x80;", "\u2013 \u20AC"},                    // 128 to 159 as HTML reads them
      {"&#0;&#xD800;&#99999999999;", "\uFFFD\uFFFD\uFFFD"},  // no character of their own
      {"&#233 b", "é b"},                                    // numeric ";" optional
      {"&#; &#x; &# x", "&#; &#x; &# x"},
      {"&hellip; &Aring; &euro; &thetasym; &apos;", "\u2026 \u00C5 \u20AC \u03D1 '"},
      {"&HELLIP; &hellip &nosuch; a & b", "&HELLIP; &hellip &nosuch; a & b"},
      {"&amp;lt;", "&lt;"},  // one pass: a decoded "&" starts no new reference
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeHtmlReferences(c.text), c.display) << c.text;
}

// Here just the five XML names and numeric references are decoded: &#x2F; becomes "/", but an HTML
// name such as &iacute; is left untouched.
TEST(CharacterReferencesTest, AttributeValuesDecodeOnlyXmlEntities) {
  EXPECT_EQ(DecodeXmlReferences("Tom &amp; Jerry&#x2F;&lt;&quot;&apos;&gt;.mp3"), "Tom & Jerry/<\"'>.mp3");
  EXPECT_EQ(DecodeXmlReferences("Cap&iacute;tulo.smil"), "Cap&iacute;tulo.smil");
}

// The name comes back in lower case. An encoding in the XML declaration wins over a meta element,
// the search ends where the body starts, and a value with characters foreign to charset names,
// such as "../", counts as no declaration.
TEST(DeclaredCharsetTest, ReadsTheDeclarationBeforeTheBody) {
  struct Case {
    const char* name;
    std::string ncc;
    std::string charset;
  } cases[] = {
      {"XML declaration", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><html>", "shift_jis"},
      {"XML declaration wins over meta",
       "<?xml version='1.0' encoding='windows-1252'?><meta http-equiv=\"Content-Type\" "
       "content=\"text/html; charset=utf-8\"/>",
       "windows-1252"},
      {"meta http-equiv",
       "<head>\n<META HTTP-EQUIV=\"content-type\"\n CONTENT=\"text/html; Charset=ISO-8859-2\">",
       "iso-8859-2"},
      {"meta charset", "<head><meta charset=\"euc-jp\"></head>", "euc-jp"},
      {"declaration without encoding, then meta",
       "<?xml version=\"1.0\"?><meta http-equiv=\"Content-type\" content=\"text/html; charset=koi8-r\"/>",
       "koi8-r"},
      {"after the body start it does not count", "<body><meta charset=\"euc-jp\">", ""},
      {"a name that is no charset name", "<meta charset=\"../../tmp/x\">", ""},
      {"none", "<html><head><title>t</title></head>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DeclaredCharset(c.ncc), c.charset) << c.name;
}

// Shift_JIS uses two bytes for each of these characters: 93 FA is 日 and 96 7B is 本. The charset
// name is accepted in either letter case.
TEST(DeclaredCharsetTest, ShowsTextInCharsetsOtherThanUtf8AndWindows1252) {
  EXPECT_EQ(DecodeInDeclaredCharset("\x93\xfa\x96\x7b", "shift_jis"), "日本");
  EXPECT_EQ(DecodeInDeclaredCharset("\xb1", "iso-8859-2"), "ą");
  EXPECT_EQ(DecodeInDeclaredCharset("\xd9", "ISO-8859-7"), "Ω");
  // A byte the charset cannot read is shown as Windows-1252; the rest still converts.
  EXPECT_EQ(DecodeInDeclaredCharset("\x80\x93\xfa", "shift_jis"), "€日");
  // 93 opens a two-byte character whose second byte is missing, so it falls back to Windows-1252,
  // where it is a left quotation mark.
  EXPECT_EQ(DecodeInDeclaredCharset("a\x93", "shift_jis"), "a“");  // sequence cut off by the end

  // For these names the function returns no value, which differs from returning empty text. The
  // list holds common charsets that are left to other decoding, along with an unknown name and one
  // with a conversion suffix.
  for (const char* platformDecoded : {"utf-8", "UTF8", "windows-1252", "iso-8859-1", "us-ascii", "utf-16", "",
                                      "x-no-such-charset", "shift_jis//TRANSLIT"}) {
    EXPECT_FALSE(DecodeInDeclaredCharset("\xe9", platformDecoded).has_value()) << platformDecoded;
  }
}

}  // namespace
