/*
 * Checks the tolerant SMIL reading in two steps: ParseClipTime turns one written time into
 * seconds, and ReadTolerantClips lists the audio elements of a whole file with their times. The
 * file tests work on strings alone. They cover mixed layouts, files without audio, an element cut
 * off by the end of the text, and the upper limit on clips.
 */
#include <gtest/gtest.h>

#include <string>

#include "book/clip_time.h"
#include "book/tolerant_smil.h"

namespace {

TEST(ParseClipTimeTest, ReadsEveryWrittenForm) {
  // Clock parts count from the right: 01:02.5 is 1 * 60 + 2.5 = 62.5, and a bare number is
  // seconds. A negative, unreadable or overflowing time gives 0.0, so a caller cannot tell these
  // from a written zero.
  struct Case {
    const char* value;
    double seconds;
  } cases[] = {
      {"npt=12.3s", 12.3}, {"12.3s", 12.3},   {"npt=0:01:02.5", 62.5},
      {"0s", 0.0},         {"NPT=1.5S", 1.5}, {" npt = 4.25s ", 4.25},
      {"12.3", 12.3},      {"01:02.5", 62.5}, {"1:00:00", 3600.0},
      {"1.5min", 90.0},    {"500ms", 0.5},    {"0.5h", 1800.0},
      {"npt=.5s", 0.5},    {"+2s", 2.0},      {"npt=-3s", 0.0},
      {"inf", 0.0},        {"nan", 0.0},      {"1e999s", 0.0},
      {"", 0.0},           {"npt=", 0.0},     {"1:2:3:4", 0.0},
      {"1::2", 0.0},       {"a:1", 0.0},      {"abc", 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseClipTime(c.value), c.seconds) << c.value;
}

// The layouts of the common production tools, in one file: audio in bare seq blocks,
// audio directly in par, a note group in a bare seq, a seq with attributes, an element
// over several lines and several on one line.
constexpr const char* kMixedLayouts = R"(<?xml version="1.0" encoding="utf-8"?>
<smil><head><meta name="dc:title" content="t"/></head>
<body>
<seq dur="30.0s">
  <par endsync="last"><text src="c.html#a" id="a"/>
    <seq>
      <audio src="a.mp3" clip-begin="npt=0.000s" clip-end="npt=2.5s" id="r1"/>
    </seq>
  </par>
  <par endsync="last" id="p2">
    <text src="c.html#b"/>
    <audio src="a.mp3" clip-begin="npt=2.5s" clip-end="npt=4s" id="r2" />
  </par>
  <seq><!--Note reference-->
    <par><text src="c.html#n"/><audio src="note.mp3" clipBegin="1s" clipEnd="0:00:02.25"/></par>
  </seq>
  <!-- <audio src="commented.mp3" clip-begin="npt=9s"/> -->
  <par><AUDIO
        SRC='b&amp;c.mp3'
        CLIP-END='npt=7s'
        CLIP-BEGIN='npt=6s'/><audio clip-begin="npt=8s"/></par>
  <par><text src="c.html#only-text"/></par>
</seq>
</body></smil>
)";

TEST(ReadTolerantClipsTest, ReadsEveryAudioElementInDocumentOrder) {
  std::vector<TolerantClip> clips = ReadTolerantClips(kMixedLayouts);
  // The audio in the comment and the par with text alone add nothing. An element without src or
  // clip-end still counts, with an empty src and an end of 0.0.
  struct Expected {
    const char* src;
    double begin;
    double end;
  } expected[] = {
      {"a.mp3", 0.0, 2.5},   {"a.mp3", 2.5, 4.0}, {"note.mp3", 1.0, 2.25},
      {"b&c.mp3", 6.0, 7.0}, {"", 8.0, 0.0},
  };
  // Stops the test on a wrong count, because the loop below uses the index of clips for expected
  // as well.
  ASSERT_EQ(clips.size(), std::size(expected));
  for (std::size_t i = 0; i < clips.size(); ++i) {
    EXPECT_EQ(clips[i].src, expected[i].src) << i;
    EXPECT_DOUBLE_EQ(clips[i].clipBegin, expected[i].begin) << i;
    EXPECT_DOUBLE_EQ(clips[i].clipEnd, expected[i].end) << i;
  }
}

TEST(ReadTolerantClipsTest, FilesWithoutAudioGiveNoClips) {
  using namespace std::string_literals;
  // The audiofile case shows that the whole element name must match, not just its beginning. The s
  // suffix keeps the NUL that starts the third text.
  for (const std::string& smil :
       {""s, "<smil><body><seq><par><text src=\"a.html#x\"/></par></seq></body></smil>"s,
        "\x00\xff<<<>>>\"'"s, "<audiofile src=\"x.mp3\"/>"s}) {
    EXPECT_TRUE(ReadTolerantClips(smil).empty()) << smil;
  }
  EXPECT_EQ(ReadTolerantClips("<audio src=\"x.mp3").size(), 1u);  // cut off by the end, still an element
}

TEST(ReadTolerantClipsTest, StopsAtTheClipListsCapacity) {
  std::string smil;
  // Two elements over the limit: the surplus is dropped, and the clips up to the limit are still
  // returned.
  for (std::size_t i = 0; i < kMaxTolerantClips + 2; ++i) smil += "<audio src=\"a.mp3\"/>";
  EXPECT_EQ(ReadTolerantClips(smil).size(), kMaxTolerantClips);
}

}  // namespace
