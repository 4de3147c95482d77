/*
 * Checks which headings ReadTolerantHeadings finds in an NCC page passed as a string, with no file
 * or loaded book involved. Headings flattens the result into one text line per heading, so a table
 * case can state level, kind, link, title, order and number in a single string. Body supplies the
 * page around a fragment, while cases about where the body begins or ends write out their own
 * page. A second test feeds cut-off and malformed markup, for which only the number of headings is
 * bounded.
 */
#include <gtest/gtest.h>

#include <string>

#include "book/tolerant_ncc.h"

namespace {

// "level kind link |title|" per heading, one a line.
std::string Headings(const std::string& ncc) {
  std::string out;
  for (const TolerantHeading& heading : ReadTolerantHeadings(ncc)) {
    // A kind other than SectionKindTitle prints as heading. The bars round the title make stray
    // blanks at either end show up in a failed comparison.
    out += std::to_string(heading.level) + (heading.kind == SectionKindTitle ? " title " : " heading ") +
           heading.link + " |" + heading.title + "|\n";
  }
  return out;
}

std::string Body(const std::string& body) {
  // The fragment gets lines of its own between the body tags, so a case with a heading on the body
  // tag's line cannot use this helper.
  return "<html><head><title>t</title></head>\r\n<body>\r\n" + body + "\r\n</body></html>\r\n";
}

TEST(ReadTolerantHeadingsTest, ReadsHeadingsWhateverTheirLayout) {
  struct Case {
    const char* name;
    std::string ncc;
    std::string headings;
  } cases[] = {
      {"heading over three lines",
       Body("\t<h1 class=\"title\" id=\"b1\">\r\n\t\t<a href=\"b1.smil#b1\">Climbing the "
            "M\xf8untain</a>\r\n\t</h1>"),
       "1 title b1.smil#b1 |Climbing the M\xf8untain|\n"},
      {"several headings on one line, levels from the names",
       Body("<h1><a href=\"a.smil#1\">A</a></h1><h3><a href=\"c.smil#3\">C</a></h3><H2><A "
            "HREF='b.smil#2'>B</A></H2>"),
       "1 heading a.smil#1 |A|\n3 heading c.smil#3 |C|\n2 heading b.smil#2 |B|\n"},
      {"attributes in any order, class among others",
       Body("<h2 id=x class='chapter TITLE'><a id=\"q\" href=\"x.smil#q\">X</a></h2>"),
       "2 title x.smil#q |X|\n"},
      {"class containing the word only is no title",
       Body("<h1 class=\"subtitle\"><a href=\"s.smil#s\">S</a></h1>"), "1 heading s.smil#s |S|\n"},
      {"title over lines, nested markup, blanks collapsed, entities kept",
       Body("<h1><a href=\"c.smil#c\">\r\n  Cap&iacute;tulo\r\n  <span>1</span>  &#233;\r\n</a></h1>"),
       "1 heading c.smil#c |Cap&iacute;tulo 1 &#233;|\n"},
      {"the first link with href counts; an anchor before it does not",
       Body("<h1><a name=\"top\"></a><a href=\"f.smil#f\">F</a><a href=\"g.smil#g\">G</a></h1>"),
       "1 heading f.smil#f |F|\n"},
      {"links without # make no heading, nor do empty ones or headings without a link",
       Body("<h1><a href=\"n.smil\">N</a></h1><h1><a href=\"\">E</a></h1><h1>No link</h1>"
            "<h2><a href=\"y.smil#y\">Y</a></h2>"),
       "2 heading y.smil#y |Y|\n"},
      {"character references in the link are decoded", Body("<h1><a href=\"a&amp;b.smil#x\">T</a></h1>"),
       "1 heading a&b.smil#x |T|\n"},
      {"page numbers, notes and sidebars are no headings",
       Body("<span class=\"page-normal\" id=\"p1\"><a href=\"p.smil#p1\">1</a></span>"
            "<div class=\"sidebar\"><a href=\"s.smil#s\">S</a></div>"),
       ""},
      {"a heading left open ends at the next one",
       Body("<h1><a href=\"a.smil#a\">A</a>\r\n<h2><a href=\"b.smil#b\">B</a></h2>"),
       "1 heading a.smil#a |A|\n2 heading b.smil#b |B|\n"},
      {"a link left open ends with its heading", Body("<h1><a href=\"a.smil#a\">A</h1><p>after</p>"),
       "1 heading a.smil#a |A|\n"},
      {"a heading on the body's own lines counts",
       "<body bgcolor=\"white\"><h1><a href=\"a.smil#a\">A</a></h1>\n<h1><a "
       "href=\"b.smil#b\">B</a></h1></body>",
       "1 heading a.smil#a |A|\n1 heading b.smil#b |B|\n"},
      {"headings outside the body do not count",
       "<head><h1><a href=\"h.smil#h\">H</a></h1></head><body></body><h1><a href=\"z.smil#z\">Z</a></h1>",
       ""},
      {"no body: no headings", "<h1><a href=\"a.smil#a\">A</a></h1>", ""},
      {"a heading commented out", Body("<!-- <h1><a href=\"a.smil#a\">A</a></h1> -->"), ""},
      {"h7 and hr are no headings",
       Body("<h7><a href=\"a.smil#a\">A</a></h7><hr/><a href=\"b.smil#b\">B</a>"), ""},
  };
  // An empty expected string means no headings at all, since Headings adds a line for each one.
  // EXPECT lets the remaining cases run after a mismatch.
  for (const Case& c : cases) EXPECT_EQ(Headings(c.ncc), c.headings) << c.name;
}

TEST(ReadTolerantHeadingsTest, BrokenMarkupEndsWithoutFault) {
  using namespace std::string_literals;
  // The s suffix keeps the length of the literal, so the NUL after \xff stays in the text; a
  // string built from a bare pointer would end before it.
  for (const std::string& ncc :
       {""s, "<body"s, "<body><h1"s, "<body><h1><a href=\"x#"s, "<body><h1><a href='x#y'>\xff\x00"s,
        "<body>"s + std::string(5000, '<') + "<h1>"}) {
    // One heading is allowed because a link may be complete enough when the text breaks off, as
    // with x#y. No input opens more than one h1, so a larger result would be a heading counted
    // twice.
    EXPECT_LE(ReadTolerantHeadings(ncc).size(), 1u) << ncc;
  }
}

}  // namespace
