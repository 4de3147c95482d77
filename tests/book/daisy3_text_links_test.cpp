#include "book/daisy3_text_links.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace {

using Links = std::vector<std::string>;

// Four pars of one text each, the second one's text written after a nested seq, then a
// text outside any par.
const std::string kSmil =
    "<smil><body><seq id=\"main\">\n"
    "<par id=\"p1\"><text id=\"t1\" src=\"b.xml#e1\"/></par>\n"
    "<par id=\"p2\"><seq id=\"inner\"><img id=\"i2\" src=\"x.png\"/></seq><text src=\"b.xml#e2\"/></par>\n"
    "<!-- <par id=\"p9\"><text src=\"b.xml#commented\"/></par> -->\n"
    "<par id=\"p3\"><text src=\"b.xml#e3&amp;x\"/></par>\n"
    "<seq id=\"s4\"><par id=\"p4\"><text src=\"b.xml#e4\"/></par></seq>\n"
    "<text id=\"loose\" src=\"b.xml#e5\"/>\n"
    "</seq></body></smil>\n";

TEST(TextLinksBetweenTest, TakesTheTextsFromTheBeginElementUpToTheEndOne) {
  struct Case {
    const char* name;
    const char* begin;
    const char* end;
    Links links;
  } cases[] = {
      {"the whole file", "", "", {"b.xml#e1", "b.xml#e2", "b.xml#e3&x", "b.xml#e4", "b.xml#e5"}},
      {"from a par on", "p2", "", {"b.xml#e2", "b.xml#e3&x", "b.xml#e4", "b.xml#e5"}},
      // An element inside a par stands at the par's first text, even one written before it.
      {"from inside a par", "i2", "p4", {"b.xml#e2", "b.xml#e3&x"}},
      {"from a text", "t1", "p2", {"b.xml#e1"}},
      {"a seq around a par", "s4", "loose", {"b.xml#e4"}},
      {"up to the outer seq's end", "loose", "", {"b.xml#e5"}},
      {"an end before the begin reads on", "p3", "p1", {"b.xml#e3&x", "b.xml#e4", "b.xml#e5"}},
      {"unknown ids are the file's ends",
       "nada",
       "tampoco",
       {"b.xml#e1", "b.xml#e2", "b.xml#e3&x", "b.xml#e4", "b.xml#e5"}},
      {"an id in a comment is none", "p9", "p2", {"b.xml#e1"}},
      {"begin and end alike", "p2", "p2", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextLinksBetween(kSmil, c.begin, c.end), c.links);
  }
}

// A range over three files: the first from its fragment, the middle whole, the last up to
// its fragment; a file that cannot be read gives nothing and the range goes on.
TEST(ReadRangeTextLinksTest, ARangeTakesItsShareOfEachFile) {
  TempFolder book;
  auto spine = std::make_shared<SmilSpine>();
  spine->bookFolder = book.Path() + "/";
  spine->files = {book.Write("a.smil", kSmil), book.Path() + "/missing.smil",
                  book.Write("sub/b.smil", "<par id=\"q1\"><text src=\"../b.xml#f1\"/></par>"),
                  book.Write("c.smil", kSmil)};
  SmilRange range;
  range.spine = spine;
  range.begin = {0, "p4"};
  range.end = {3, "p2"};
  const std::vector<FileTextLinks> files = ReadRangeTextLinks(range);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].from, "");
  EXPECT_EQ(files[0].links, (Links{"b.xml#e4", "b.xml#e5"}));
  EXPECT_EQ(files[1].from, "sub/");
  EXPECT_EQ(files[1].links, (Links{"../b.xml#f1"}));
  EXPECT_EQ(files[2].links, (Links{"b.xml#e1"}));

  // An end at a file's beginning leaves that file out; a begin past the spine holds nothing.
  range.end = {2, ""};
  EXPECT_EQ(ReadRangeTextLinks(range).size(), 1u);
  range.begin = {4, ""};
  EXPECT_TRUE(ReadRangeTextLinks(range).empty());
}

}  // namespace
