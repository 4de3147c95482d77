// A DAISY 3 book (its title the first heading, as a DAISY 2.02 title heading is) read by the controller as a
// DAISY 2.02 book is: it plays from its first heading with sound, steps its clips, goes to its pages and
// skips along its time; a book without audio shows its tree and says once that it has nothing to play.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/navigator/navigator_fixture.h"
#include "tests/support/main_context.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tone_files.h"

namespace {

// One par a clip of five seconds, ids as given; no audio name gives text-only pars.
std::string SmilOf(const std::vector<std::string>& ids, const std::string& audio) {
  std::string smil = "<?xml version=\"1.0\"?>\n<smil><body><seq id=\"main\">\n";
  for (std::size_t k = 0; k < ids.size(); ++k) {
    smil += "<par id=\"" + ids[k] + "\"><text src=\"b.xml#x" + std::to_string(k) + "\"/>";
    if (!audio.empty()) {
      smil += "<audio src=\"" + audio + "\" clipBegin=\"0:00:" + std::to_string(5 * k) + ".000\" clipEnd=\"" +
              std::to_string(5 * (k + 1)) + "s\"/>";
    }
    smil += "</par>\n";
  }
  return smil + "</seq></body></smil>\n";
}

// «Libro»: heading A (s1.smil p0, p1), its subheading A.1 (p2, p3), heading B (s2.smil r0, r1);
// clips of 5 s, 30 s in all; page 1 at p1, page 2 at r1.
void WriteBook(const TempFolder& folder, bool withAudio) {
  if (withAudio) {
    EXPECT_TRUE(WriteToneWav(folder.Path() + "/a.wav", 20.0, 0));
    EXPECT_TRUE(WriteToneWav(folder.Path() + "/b.wav", 10.0, 20));
  }
  folder.Write(
      "libro.opf",
      "<?xml version=\"1.0\"?>\n<package unique-identifier=\"uid\"><metadata><dc-metadata>"
      "<dc:Title>Libro</dc:Title><dc:Creator>Ana</dc:Creator><dc:Identifier id=\"uid\">X</dc:Identifier>"
      "</dc-metadata><x-metadata><meta name=\"dtb:totalTime\" content=\"0:00:30\"/></x-metadata>"
      "</metadata>\n<manifest>\n"
      "<item id=\"ncx\" href=\"libro.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
      "<item id=\"s1\" href=\"s1.smil\" media-type=\"application/smil\"/>\n"
      "<item id=\"s2\" href=\"s2.smil\" media-type=\"application/smil\"/>\n"
      "</manifest>\n<spine><itemref idref=\"s1\"/><itemref idref=\"s2\"/></spine></package>\n");
  folder.Write(
      "libro.ncx",
      "<?xml version=\"1.0\"?>\n<ncx version=\"2005-1\"><head/><docTitle><text>Libro</text></docTitle>"
      "<navMap>"
      "<navPoint id=\"a\" playOrder=\"1\"><navLabel><text>A</text></navLabel><content src=\"s1.smil#p0\"/>"
      "<navPoint id=\"a1\" playOrder=\"3\"><navLabel><text>A.1</text></navLabel>"
      "<content src=\"s1.smil#p2\"/></navPoint></navPoint>"
      "<navPoint id=\"b\" playOrder=\"4\"><navLabel><text>B</text></navLabel><content src=\"s2.smil#r0\"/>"
      "</navPoint></navMap>"
      "<pageList><pageTarget type=\"normal\" value=\"1\" playOrder=\"2\"><navLabel><text>1</text>"
      "</navLabel><content src=\"s1.smil#p1\"/></pageTarget>"
      "<pageTarget type=\"normal\" value=\"2\" playOrder=\"5\"><navLabel><text>2</text></navLabel>"
      "<content src=\"s2.smil#r1\"/></pageTarget></pageList></ncx>\n");
  folder.Write("s1.smil", SmilOf({"p0", "p1", "p2", "p3"}, withAudio ? "a.wav" : ""));
  folder.Write("s2.smil", SmilOf({"r0", "r1"}, withAudio ? "b.wav" : ""));
}

class Daisy3ReadingTest : public NavigatorTest {};

TEST_F(Daisy3ReadingTest, PlaysStepsGoesToPagesAndSkipsAlongItsTime) {
  TempFolder folder;
  WriteBook(folder, true);
  ASSERT_EQ(controller->Opening().OnPlayerStart(folder.Path()), S_OK);
  EXPECT_EQ(services.TreeOutline(), "Libro\n  Libro\n  A\n    A.1\n  B\n");
  EXPECT_EQ(view.titleText, "Libro (de Ana)");
  EXPECT_EQ(Standing(), "1;2;2");
  EXPECT_EQ(Said(), std::vector<std::string>{"Libro, de Ana. A, nivel 1"});
  ASSERT_TRUE(RunMainContextUntil([this] { return view.timeText.find(" de ") != std::string::npos; }, 10.0));
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  Said();

  controller->Moves().OnNextClip();
  EXPECT_EQ(Standing(), "2;2;2");
  controller->Moves().OnNextClip();
  EXPECT_EQ(Standing(), "2;2;2");
  controller->Moves().OnNextPage();
  EXPECT_EQ(Standing(), "2;2;4");
  EXPECT_EQ(view.pageText, "2 de 2");
  services.textAnswers.push_back("1");
  controller->Moves().OnGoToPage();
  EXPECT_EQ(Standing(), "2;2;2");
  EXPECT_EQ(view.pageText, "1 de 2");
  // From page 1 (A's clip 2, 5 s into the book) 12 s on: 2 s into A.1's second clip.
  controller->Moves().SeekBy(12.0);
  EXPECT_EQ(Standing(), "2;2;3");
  EXPECT_NEAR(navigator->Sections().ClipOffset(), 2.0, 0.01);
  EXPECT_EQ(view.timeText, "0:00:17 de 0:00:30");
  EXPECT_EQ(Said(), (std::vector<std::string>{"Párrafo 2 de 2", "Último párrafo", "B, nivel 1. Página 2",
                                              "A, nivel 1. Página 1", "A.1, nivel 2. 0:00:17"}));
  // Resumed where it was left.
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  ASSERT_EQ(controller->Playback().TogglePlay(), S_OK);
  Restart();
  ASSERT_EQ(controller->Opening().OnPlayerStart(folder.Path()), S_OK);
  EXPECT_EQ(Standing(), "2;2;3");
  EXPECT_NEAR(navigator->Sections().ClipOffset(), 2.0, 0.5);
}

TEST_F(Daisy3ReadingTest, ABookWithoutAudioShowsItsTreeAndSaysSoOnce) {
  TempFolder folder;
  WriteBook(folder, false);
  EXPECT_EQ(controller->Opening().OnPlayerStart(folder.Path()), E_FAIL);
  EXPECT_EQ(services.TreeOutline(), "Libro\n  Libro\n  A\n    A.1\n  B\n");
  ASSERT_TRUE(
      RunMainContextUntil([this] { return !view.laterMessages.empty() || !controller->Playback().IsPlaying(); }, 10.0));
  RunMainContextFor(0.5);
  EXPECT_EQ(view.laterMessages, std::vector<int>{128});
  EXPECT_FALSE(controller->Playback().IsPlaying());
  controller->Playback().TogglePlay();
  RunMainContextFor(0.5);
  EXPECT_EQ(view.laterMessages, std::vector<int>{128});
}

// A package whose navigation file is gone says so, wherever the opening's failure is told; a later
// failure of another kind, as a zip that holds no book, says only that it could not be opened.
TEST_F(Daisy3ReadingTest, APackageWithoutItsNavigationFileSaysWhyItCannotBeOpened) {
  TempFolder folder;
  WriteBook(folder, true);
  std::filesystem::remove(folder.Path() + "/libro.ncx");
  const std::string noNavigation =
      "No se ha podido abrir el libro: no se encuentra su archivo de navegación (.ncx).";
  for (const std::string& argument : {folder.Path(), folder.Path() + "/libro.opf"}) {
    SCOPED_TRACE(argument);
    services.messages.clear();
    EXPECT_EQ(controller->Opening().OnPlayerStart(argument), E_FAIL);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, noNavigation);
  }
  const std::string notAZip = folder.Write("roto.zip", "PK no zip");
  EXPECT_EQ(navigator->OpenBookFolder(notAZip.c_str()), E_FAIL);
  EXPECT_EQ(navigator->OpenFailureMessage(), "No se ha podido abrir el libro.");
  EXPECT_EQ(navigator->OpenBookFolder(folder.Path().c_str()), E_FAIL);
  EXPECT_EQ(navigator->OpenFailureMessage(), noNavigation);
  TempFolder empty;
  EXPECT_EQ(navigator->OpenBookFolder(empty.Path().c_str()), E_FAIL);
  EXPECT_EQ(navigator->OpenFailureMessage(), "No se ha podido abrir el libro.");
}

}  // namespace
