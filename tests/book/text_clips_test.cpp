// A heading whose SMIL stretch holds no audio is read by its text: one clip per phrase,
// in DAISY 2.02 and DAISY 3 books; a heading with audio keeps exactly its audio clips.
#include "book/text_clips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "book/clip_reader.h"
#include "book/content_text.h"
#include "book/smil_time.h"
#include "book/text_link.h"
#include "book_warnings_fixture.h"
#include "small_text_books.h"
#include "temp_folder.h"

namespace {

// What a test looks at of a clip.
struct Clip {
  std::int16_t kind;
  std::string text;
  std::uint32_t textBegin;
  std::uint32_t textEnd;
  friend bool operator==(const Clip&, const Clip&) = default;
};

void PrintTo(const Clip& clip, std::ostream* out) {
  *out << "{" << clip.kind << ", " << clip.text << ", " << clip.textBegin << ", " << clip.textEnd << "}";
}

std::vector<Clip> ClipsOf(const ClipList& clips) {
  std::vector<Clip> result;
  for (const AudioClip* clip = clips.head; clip; clip = clip->next)
    result.push_back({clip->kind, clip->text, clip->textBegin, clip->textEnd});
  return result;
}

Clip Whole(const std::string& link) {
  return {ClipKindText, link, 0, 0};
}
Clip Part(const std::string& link, std::uint32_t begin, std::uint32_t end) {
  return {ClipKindText, link, begin, end};
}

std::string Ncc(const std::string& language,
                const std::vector<std::pair<std::string, std::string>>& headings) {
  std::string ncc = NccOfHeadings(headings);
  const std::string meta = "<meta name=\"dc:language\" content=\"" + language + "\"/>";
  return ncc.insert(ncc.find("</head>"), meta);
}

// A SMIL file of pars with a text each and no audio.
std::string TextOnlySmil(const std::vector<std::string>& links) {
  std::string smil = "<smil><body>\n<seq dur=\"0s\">\n";
  for (std::size_t k = 0; k < links.size(); ++k)
    smil += "<par id=\"p" + std::to_string(k + 1) + "\">\n<text src=\"" + links[k] + "\"/>\n</par>\n";
  return smil + "</seq>\n</body></smil>\n";
}

std::string Html(const std::string& body) {
  return "<html><head><title>t</title></head><body>\n" + body + "\n</body></html>\n";
}

class TextClipsTest : public BookWarningsTest {
 protected:
  // The first heading of the DAISY 2.02 book written, with its clips loaded.
  SectionNode* FirstHeading(const std::string& language, const std::string& smil, const std::string& html) {
    book.Write("ncc.html", Ncc(language, {{"Uno", "a.smil#p1"}}));
    book.Write("a.smil", smil);
    book.Write("texto.html", html);
    BookVolume* volume = OpenBuiltVolume(book.Path() + "/ncc.html");
    if (!volume || !volume->root->FirstChild()) return nullptr;
    (void)LoadSectionClips(volume->root->FirstChild());
    return volume->root->FirstChild();
  }

  // The text a clip speaks, as the voice will take it from the content document.
  std::string Spoken(const AudioClip& clip) {
    std::string fragment = clip.text.substr(clip.text.find('#') + 1);
    auto document =
        ReadContentText(book.Path() + "/" + clip.text.substr(0, clip.text.find('#')), book.Path() + "/");
    if (!document || !document->RangeOf(fragment)) return "(none)";
    const std::string text = document->TextIn(*document->RangeOf(fragment));
    return clip.textEnd > clip.textBegin ? text.substr(clip.textBegin, clip.textEnd - clip.textBegin) : text;
  }

  TempFolder book;
};

// Each text element is a clip of no audio, long as its text is at 14 characters a second,
// at least half a second; links that name no text of the book give none.
TEST_F(TextClipsTest, ATextOnlyFileGivesAClipPerTextElement) {
  const std::string smil =
      "<smil><body>\n<seq dur=\"0s\">\n"
      "<par id=\"p1\"><text src=\"texto.html#t\"/></par>\n"
      "<par><text src=\"ncc.html#h1\"/></par>\n"            // the navigation's own
      "<par><text src=\"texto.html\"/></par>\n"             // no fragment
      "<par><text src=\"http://x/texto.html#a\"/></par>\n"  // a URI
      "<par><text src=\"texto.html#nadie\"/></par>\n"       // no element
      "<par><text src=\"texto.html#vacio\"/></par>\n"       // no text
      "<par><text src=\"falta.html#a\"/></par>\n"           // no file
      "<par><text src=\"texto.html#a\"/></par>\n"
      "<text src=\"texto.html#b\"/>\n"  // outside any par
      "</seq>\n</body></smil>\n";
  const std::string html = Html(
      "<h1 id=\"t\">Capítulo uno</h1><p id=\"vacio\"> </p><p id=\"a\">Sí</p>"
      "<p id=\"b\">Veintiocho letras de un dato</p>");
  SectionNode* heading = FirstHeading("es", smil, html);
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(ClipsOf(*heading->clips),
            (std::vector<Clip>{Whole("texto.html#t"), Whole("texto.html#a"), Whole("texto.html#b")}));
  struct Length {
    double seconds;
  } lengths[] = {{12 / 14.0}, {0.5}, {28 / 14.0}};  // "Capítulo uno" is 12 characters in 13 bytes
  const AudioClip* clip = heading->clips->head;
  for (const Length& length : lengths) {
    SCOPED_TRACE(clip->text);
    EXPECT_EQ(clip->src, "");
    EXPECT_DOUBLE_EQ(clip->clipBegin, 0.0);
    EXPECT_DOUBLE_EQ(clip->clipEnd, length.seconds);
    // The player's time counts a text clip's estimate, as it counts an audio clip's length.
    EXPECT_DOUBLE_EQ(ClipLength(*clip), length.seconds);
    clip = clip->next;
  }
  SmilTime time;
  AddClipLengths(*heading->clips, &time);
  EXPECT_DOUBLE_EQ(time.duration, 12 / 14.0 + 0.5 + 2.0);
  EXPECT_EQ(time.openEnded, 0u);
}

// An element of several sentences is a clip per sentence, each naming its bytes of the
// element's text; the book's language decides where a sentence ends.
TEST_F(TextClipsTest, AnElementOfSentencesGivesAClipPerSentence) {
  const std::string text = "¿Vino el Sr. García? Sí, vino a las 3 p. m.  ¡Qué bien!";
  const std::vector<Clip> spanish{Part("texto.html#a", 0, 22), Part("texto.html#a", 23, 46),
                                  Part("texto.html#a", 47, 59)};
  // English knows no "Sr.": before a capital it ends a sentence.
  const std::vector<Clip> english{Part("texto.html#a", 0, 13), Part("texto.html#a", 14, 22),
                                  Part("texto.html#a", 23, 46), Part("texto.html#a", 47, 59)};
  struct Case {
    const char* book;
    const char* element;  // the html element's lang; empty for none
    const std::vector<Clip>& clips;
    std::vector<std::string> spoken;
    double firstCharacters;
  } cases[] = {
      {"es", "", spanish, {"¿Vino el Sr. García?", "Sí, vino a las 3 p. m.", "¡Qué bien!"}, 20},
      {"en", "", english, {"¿Vino el Sr.", "García?", "Sí, vino a las 3 p. m.", "¡Qué bien!"}, 12},
      // The element's own language comes before the book's.
      {"en", "es", spanish, {"¿Vino el Sr. García?", "Sí, vino a las 3 p. m.", "¡Qué bien!"}, 20},
      {"es", "en-GB", english, {"¿Vino el Sr.", "García?", "Sí, vino a las 3 p. m.", "¡Qué bien!"}, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.book) + " " + c.element);
    const std::string lang = *c.element ? std::string(" lang=\"") + c.element + "\"" : std::string();
    // The content's run of blanks is one space in the element's text.
    SectionNode* heading = FirstHeading(c.book, TextOnlySmil({"texto.html#a"}),
                                        Html("<p id=\"a\"" + lang + ">\n  " + text + "\n</p>"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(ClipsOf(*heading->clips), c.clips);
    std::vector<std::string> spoken;
    for (const AudioClip* clip = heading->clips->head; clip; clip = clip->next)
      spoken.push_back(Spoken(*clip));
    EXPECT_EQ(spoken, c.spoken);
    EXPECT_DOUBLE_EQ(heading->clips->head->clipEnd, c.firstCharacters / 14.0);
    UnloadBook();
  }
}

// A heading with any audio element keeps exactly the clips it has always had: the clips
// are its listeners' stored places.
TEST_F(TextClipsTest, AHeadingWithAudioKeepsItsClips) {
  const std::string html = Html("<p id=\"a\">Uno. Dos.</p><p id=\"b\">Tres.</p>");
  struct Case {
    const char* name;
    std::string smil;
  } cases[] = {
      {"one par of audio among texts",
       "<seq dur=\"1s\"><par><text src=\"texto.html#a\"/></par>"
       "<par><text src=\"texto.html#b\"/><audio src=\"a.mp3\" clip-begin=\"npt=0s\" "
       "clip-end=\"npt=1s\"/></par>"
       "</seq>"},
      {"an audio element without src",
       "<seq dur=\"1s\"><par><text src=\"texto.html#a\"/><audio/></par></seq>"},
      {"an audio line in a comment, which the line reader takes",
       "<smil><body>\n<seq>\n<!-- <audio src=\"a.mp3\" clip-end=\"npt=1s\"/> -->\n</seq>\n"
       "<par><text src=\"texto.html#a\"/></par>\n</body></smil>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClipList today;
    (void)ReadSmilClips(c.smil, today);
    ASSERT_GT(today.count, 0);
    SectionNode* heading = FirstHeading("es", c.smil, html);
    ASSERT_NE(heading, nullptr);
    ASSERT_EQ(heading->clips->count, today.count);
    for (const AudioClip *clip = heading->clips->head, *was = today.head; clip;
         clip = clip->next, was = was->next) {
      EXPECT_EQ(clip->kind, ClipKindAudio);
      EXPECT_EQ(clip->src, was->src);
      EXPECT_EQ(clip->clipEnd, was->clipEnd);
    }
    UnloadBook();
  }
}

// A DAISY 3 book: an element holding sent elements gives one clip per sentence, named by
// its id; a range decides on its own whether it has audio, even beside one that does.
TEST_F(TextClipsTest, Daisy3RangesReadTheirSentences) {
  book.Write("book.opf", OpfOfSpine({"a.smil", "b.smil"}));
  book.Write("book.ncx", NcxOfPoints({{"Uno", "a.smil#h1"}, {"Dos", "a.smil#h2"}, {"Tres", "b.smil#h3"}}));
  book.Write("a.smil",
             "<smil><body><seq>"
             "<par id=\"h1\"><text src=\"book.xml#hd1\"/></par>"
             "<par id=\"x1\"><text src=\"book.xml#p1\"/></par>"
             "<par id=\"h2\"><text src=\"book.xml#hd2\"/></par>"
             "<par id=\"x2\"><text src=\"book.xml#p2\"/></par>"
             "</seq></body></smil>");
  book.Write("b.smil",
             "<smil><body><seq>"
             "<par id=\"h3\"><text src=\"book.xml#hd3\"/>"
             "<audio src=\"a.mp3\" clipBegin=\"0s\" clipEnd=\"1.5s\"/></par>"
             "</seq></body></smil>");
  book.Write(
      "book.xml",
      "<?xml version=\"1.0\"?>\n<dtbook xmlns=\"http://www.daisy.org/z3986/2005/dtbook/\" xml:lang=\"es\">"
      "<book><bodymatter><level1>"
      "<h1 id=\"hd1\">Uno</h1>"
      "<p id=\"p1\"><sent id=\"s1\">Primera frase, con el Sr. Pérez.</sent> "
      "<sent id=\"s2\"><em>Segunda</em> frase.</sent><sent id=\"s3\"> </sent></p>"
      "<h1 id=\"hd2\">Dos</h1>"
      "<p id=\"p2\">Sin frases marcadas. Pero dos.</p>"
      "<h1 id=\"hd3\">Tres</h1>"
      "</level1></bodymatter></book></dtbook>\n");
  BookVolume* volume = OpenBuiltVolume(book.Path() + "/book.opf");
  ASSERT_NE(volume, nullptr);
  std::vector<std::vector<Clip>> headings;
  for (SectionNode* node = volume->root->FirstChild(); node; node = node->NextSibling()) {
    (void)LoadSectionClips(node);
    headings.push_back(ClipsOf(*node->clips));
  }
  // The title node first: nothing lies before the first heading.
  ASSERT_EQ(headings.size(), 4u);
  EXPECT_TRUE(headings[0].empty());
  EXPECT_EQ(headings[1],
            (std::vector<Clip>{Whole("book.xml#hd1"), Whole("book.xml#s1"), Whole("book.xml#s2")}));
  EXPECT_EQ(headings[2], (std::vector<Clip>{Whole("book.xml#hd2"), Part("book.xml#p2", 0, 20),
                                            Part("book.xml#p2", 21, 30)}));
  ASSERT_EQ(headings[3].size(), 1u);
  EXPECT_EQ(headings[3][0].kind, ClipKindAudio);
  EXPECT_DOUBLE_EQ(volume->root->FirstChild()->NextSibling()->clips->ClipAt(2)->clipEnd, 32 / 14.0);
}

// A text of more phrases than a heading numbers keeps the first 65,535, marks the list cut
// and names the file in a warning.
TEST_F(TextClipsTest, ATextOfMorePhrasesThanAHeadingNumbersIsCut) {
  std::string paragraphs;
  for (int i = 0; i < 35000; ++i) paragraphs += "<p>Uno. Dos.</p>";
  SectionNode* heading =
      FirstHeading("es", TextOnlySmil({"texto.html#todo", "texto.html#luego"}),
                   Html("<div id=\"todo\">" + paragraphs + "</div><p id=\"luego\">Fin.</p>"));
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->clips->count, 0xFFFF);
  EXPECT_TRUE(heading->clips->cut);
  EXPECT_EQ(heading->clips->tail->text, "texto.html#todo");
  const bool named = std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) {
    return w.find(heading->smilRef + " holds more than 65535 clips") != std::string::npos;
  });
  EXPECT_TRUE(named);
}

// The headings of a book that follow one another through a text file read it once; a
// file changed since is read again.
TEST(TextClipMakerTest, KeepsTheDocumentsItReadUntilTheyChange) {
  TempFolder book;
  const std::string path = book.Write("texto.html", Html("<p id=\"a\">Uno.</p><p id=\"b\">Dos. Tres.</p>"));
  const TextClipSource source{book.Path() + "/", "es", nullptr};
  TextClipMaker maker;
  ClipList first;
  ClipList second;
  maker.Append({"texto.html#a"}, "", source, first);
  maker.Append({"../texto.html#b"}, "sub/", source, second);
  EXPECT_EQ(ClipsOf(first), (std::vector<Clip>{Whole("texto.html#a")}));
  EXPECT_EQ(ClipsOf(second), (std::vector<Clip>{Part("texto.html#b", 0, 4), Part("texto.html#b", 5, 10)}));
  EXPECT_EQ(maker.DocumentsParsed(), 1u);

  book.Write("texto.html", Html("<p id=\"a\">Uno. Y otro más largo.</p>"));
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
  ClipList changed;
  maker.Append({"texto.html#a"}, "", source, changed);
  EXPECT_EQ(ClipsOf(changed), (std::vector<Clip>{Part("texto.html#a", 0, 4), Part("texto.html#a", 5, 23)}));
  EXPECT_EQ(maker.DocumentsParsed(), 2u);
}

}  // namespace
