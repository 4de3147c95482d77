#include "book/smil_fragments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/tolerant_smil.h"
#include "temp_folder.h"

namespace {

// Clips 1 to 5, in pars with the audio after the text and before it, outside any par,
// and a commented-out par that holds none.
const char kSmil[] =
    "<?xml version=\"1.0\"?>\n<smil><head><layout><region id=\"txt\"/></layout></head>\n<body><seq>\n"
    "<par id=\"par1\"><text src=\"t.html#a\" id=\"t1\"/>\n"
    "  <seq><audio src=\"a.mp3\" id=\"a1\"/><audio src=\"a.mp3\" id=\"a2\"/></seq></par>\n"
    "<!-- <par id=\"commented\"><audio src=\"x.mp3\" id=\"c1\"/></par> -->\n"
    "<PAR ID='par2'><AUDIO SRC='a.mp3' ID='a3'/><TEXT SRC='t.html#b' ID='t2'/></PAR>\n"
    "<audio src=\"a.mp3\" id=\"a4\"/>\n"
    "<text src=\"t.html#c\" id=\"t3\"/>\n"
    "<par id=\"par3\"><text src=\"t.html#d\" id=\"t4\"/></par>\n"
    "<seq id=\"s5\"><audio src=\"a.mp3\" id=\"a&amp;5\"/></seq>\n"
    "<text src=\"t.html#e\" id=\"last\"/>\n"
    "</seq></body></smil>\n";

TEST(SmilFragmentsTest, ClipWhereEachElementBegins) {
  struct Case {
    const char* fragment;
    std::uint16_t clip;
  } cases[] = {
      {"par1", 1},
      {"t1", 1},
      // Audio inside a par begins where its par does.
      {"a2", 1},
      {"par2", 3},
      // The audio before the text in the par.
      {"t2", 3},
      {"a4", 4},
      // Outside any par: the next audio element.
      {"t3", 5},
      {"txt", 1},
      // A par without audio: the first audio after it.
      {"t4", 5},
      {"par3", 5},
      {"s5", 5},
      {"a&5", 5},
      // Past the last audio element.
      {"last", 0},
      // Unknown, commented out, or differing in letter case.
      {"nada", 0},
      {"commented", 0},
      {"c1", 0},
      {"PAR1", 0},
      {"", 0},
  };
  std::vector<std::string> fragments;
  for (const Case& c : cases) fragments.emplace_back(c.fragment);
  // Asked twice, a fragment gets its answer in both places.
  fragments.emplace_back("t2");
  const std::vector<std::uint16_t> clips = ClipIndexesOfFragments(kSmil, fragments);
  ASSERT_EQ(clips.size(), fragments.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(clips[i], cases[i].clip) << cases[i].fragment;
  EXPECT_EQ(clips.back(), 3);
  // The numbering is the clip reader's.
  EXPECT_EQ(ReadTolerantClips(kSmil).size(), 5u);
}

TEST(SmilFragmentsTest, CutOffAndEmptyInput) {
  const std::string smil = kSmil;
  EXPECT_TRUE(ClipIndexesOfFragments(smil, {}).empty());
  for (std::size_t size = 0; size <= smil.size(); ++size) {
    const std::vector<std::uint16_t> clips = ClipIndexesOfFragments(smil.substr(0, size), {"t2", "t4"});
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_TRUE(clips[0] == 0 || clips[0] == 3) << size;
    EXPECT_TRUE(clips[1] == 0 || clips[1] == 5) << size;
  }
}

TEST(SmilFragmentsTest, FileFormMatchesNamesInAnyCaseAndFailsEmpty) {
  TempFolder folder;
  const std::string path = folder.Write("Uno.SMIL", kSmil);
  EXPECT_EQ(ResolveFragmentClips(folder.Path() + "/uno.smil", {"t3", "a1"}),
            (std::vector<std::uint16_t>{5, 1}));
  EXPECT_TRUE(ResolveFragmentClips(folder.Path() + "/otro.smil", {"t3"}).empty());
  EXPECT_TRUE(ResolveFragmentClips(folder.Path(), {"t3"}).empty());
}

}  // namespace
