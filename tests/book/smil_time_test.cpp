/*
 * Checks the times read from a SMIL file's text: the seconds its clips play, the number of clips
 * without a usable end, and the times the file declares. Small helpers build SMIL text, and tables
 * of cases feed it to ReadSmilTime, or single values to DeclaredTime. The last test walks a folder
 * of books and holds ReadSmilTime against the clips that LoadSectionClips gives for the same file,
 * so the two readings have to change together. A declared time of -1 means absent or unreadable,
 * because 0 is a valid time.
 */
#include "book/smil_time.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "book/book_bytes.h"
#include "book/book_model.h"
#include "book/clip_reader.h"

namespace {

// Each element ends its own line, which matters because the outcome of several cases depends on
// how the elements are spread over lines.
std::string Audio(const std::string& begin, const std::string& end) {
  return "<audio src=\"a.mp3\" clip-begin=\"" + begin + "\" clip-end=\"" + end + "\"/>\r\n";
}

// A non-empty head or body must bring its own line end. An empty one adds no blank line, which
// could change which reading handles the file.
std::string Smil(const std::string& head, const std::string& body) {
  return "<smil>\r\n<head>\r\n" + head + "</head>\r\n<body>\r\n" + body + "</body>\r\n</smil>\r\n";
}

std::string Meta(const std::string& name, const std::string& content) {
  return "<meta name=\"" + name + "\" content=\"" + content + "\"/>\r\n";
}

// The duration is the sum of end minus begin over clips that name a file and end after they begin:
// 4 to 3 and 3 to 3 add nothing, 3 to 4 adds 1. The same clock values, 0:00:01.5 to 0:00:04, add
// nothing under the line reader but 2.5 under the tolerant reading.
TEST(SmilTimeTest, DurationIsWhatThePlayerPlays) {
  struct Case {
    const char* name;
    std::string body;
    double duration;
    // Counts clips that name a file but whose end is missing or read as 0. They play to the end of
    // the file, a length unknown here, so they add nothing to the duration.
    std::size_t openEnded;
  } cases[] = {
      {"bare seq, one audio a line",
       "<seq>\r\n" + Audio("npt=0.000s", "npt=3.456s") + Audio("npt=3.456s", "npt=10S") + "</seq>\r\n", 10.0,
       0},
      // The line reader stands and reads a clock value as 0: the clip plays to the end of its file.
      {"clock values the line reader reads",
       "<seq>\r\n" + Audio("npt=0:00:01.5", "npt=0:00:04") + Audio("npt=4s", "npt=6s") + "</seq>\r\n", 2.0,
       1},
      {"clock values read tolerantly, audio in par",
       "<par>\r\n" + Audio("npt=0:00:01.5", "npt=0:00:04") + "</par>\r\n<par>" + Audio("1:00", "1:30.25") +
           "</par>\r\n",
       2.5 + 30.25, 0},
      {"missing clip-end",
       "<seq>\r\n<audio src=\"a.mp3\" clip-begin=\"npt=5s\"/>\r\n" + Audio("npt=0s", "npt=1.25s") +
           "</seq>\r\n",
       1.25, 1},
      {"several audio on one line",
       "<seq>\r\n<audio src=\"a.mp3\" clip-begin=\"npt=0s\" clip-end=\"npt=1s\"/><audio src=\"a.mp3\" "
       "clip-begin=\"npt=1s\" clip-end=\"npt=3s\"/>\r\n</seq>\r\n",
       3.0, 0},
      {"an empty line in the block hands the file to the tolerant reading",
       "<seq>\r\n" + Audio("npt=0s", "npt=2s") + "\r\n" + Audio("npt=2s", "npt=5s") + "</seq>\r\n", 5.0, 0},
      {"an end not after the begin plays nothing",
       "<seq>\r\n" + Audio("npt=4s", "npt=3s") + Audio("npt=3s", "npt=3s") + Audio("npt=3s", "npt=4s") +
           "</seq>\r\n",
       1.0, 0},
      {"an audio element without a file plays nothing",
       "<par>\r\n<audio clip-begin=\"npt=0s\" clip-end=\"npt=9s\"/>\r\n<audio "
       "clip-begin=\"npt=1s\"/>\r\n</par>\r\n",
       0.0, 0},
      {"no audio", "<seq dur=\"3s\">\r\n<par>\r\n<text src=\"t.html#1\"/>\r\n</par>\r\n</seq>\r\n", 0.0, 0},
  };
  for (const Case& c : cases) {
    SmilTime time = ReadSmilTime(Smil("", c.body));
    EXPECT_DOUBLE_EQ(time.duration, c.duration) << c.name;
    EXPECT_EQ(time.openEnded, c.openEnded) << c.name;
  }
  EXPECT_DOUBLE_EQ(ReadSmilTime("").duration, 0.0);
}

// The elapsed time comes from its meta alone. The file's own time comes from its meta, else from
// the dur of the main seq, and a garbled meta counts as absent: "1:xx:00" falls back to 30.076.
TEST(SmilTimeTest, DeclaredTimesFromTheMetasElseTheMainSeq) {
  // The inner seq has no dur, so 30.076 can come only from the outer one. The row with both metas
  // expects 30.0, which shows that the meta wins over it.
  const std::string body = "<seq dur=\"30.076s\">\r\n<par>\r\n<seq>\r\n" + Audio("npt=0s", "npt=30.076s") +
                           "</seq>\r\n</par>\r\n</seq>\r\n";
  struct Case {
    const char* name;
    std::string head;
    std::string body;
    double totalElapsed;
    double declared;
  } cases[] = {
      {"both metas", Meta("ncc:totalElapsedTime", "0:01:02.5") + Meta("ncc:timeInThisSmil", "00:00:30"), body,
       62.5, 30.0},
      {"the first of the book starts at zero", Meta("ncc:totalElapsedTime", "00:00:00"), body, 0.0, 30.076},
      {"absent", "", body, -1.0, 30.076},
      {"garbled", Meta("ncc:totalElapsedTime", "n/a") + Meta("ncc:timeInThisSmil", "1:xx:00"), body, -1.0,
       30.076},
      {"names in any case, over several lines",
       "<meta\r\n name=\"NCC:TotalElapsedTime\"\r\n content=\"125\"/>\r\n" +
           Meta("Ncc:TimeInThisSmil", "02:05"),
       body, 125.0, 125.0},
      {"the first meta of a name stands",
       Meta("ncc:totalElapsedTime", "10") + Meta("ncc:totalElapsedTime", "20"), body, 10.0, 30.076},
      {"no main seq dur", "", "<seq>\r\n" + Audio("npt=0s", "npt=1s") + "</seq>\r\n", -1.0, -1.0},
      {"a meta without content", "<meta name=\"ncc:timeInThisSmil\"/>\r\n",
       "<seq dur=\"0:00:07.197\">\r\n</seq>\r\n", -1.0, 7.197},
  };
  for (const Case& c : cases) {
    SmilTime time = ReadSmilTime(Smil(c.head, c.body));
    EXPECT_DOUBLE_EQ(time.totalElapsed, c.totalElapsed) << c.name;
    EXPECT_DOUBLE_EQ(time.declared, c.declared) << c.name;
  }
}

// Fields count from the right as seconds, minutes and hours: 1:02:03 is 3600 + 120 + 3 = 3723.
// Outer blanks, "npt=" and a final "s" are accepted; a sign, a fourth field or letters give -1.
TEST(SmilTimeTest, DeclaredTimeForms) {
  struct Case {
    const char* value;
    double seconds;
  } cases[] = {
      {"1:02:03", 3723.0}, {"01:02:03.500", 3723.5}, {"02:03", 123.0}, {"75", 75.0},      {"75.5s", 75.5},
      {" npt=4s ", 4.0},   {"00:00:00", 0.0},        {"0", 0.0},       {"0.000s", 0.0},   {"", -1.0},
      {"abc", -1.0},       {"1:xx:00", -1.0},        {"-5", -1.0},     {"1:2:3:4", -1.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(DeclaredTime(c.value), c.seconds) << '"' << c.value << '"';
}

// What the timeline counts is what a section plays, and what the producer declared: every SMIL
// file of the real books.
TEST(SmilTimeTest, CorpusDurationsAgreeWithTheSectionsClips) {
  const std::filesystem::path corpus = PARLAVOZ_CORPUS_DIR;
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
    if (entry.path().extension() != ".smil") continue;
    const std::string path = entry.path().string();
    std::optional<std::string> bytes = ReadBookText(path);
    ASSERT_TRUE(bytes) << path;
    SectionNode section(1, 1, SectionKindHeading, "h", path);
    (void)LoadSectionClips(&section);
    double played = 0.0;
    std::size_t toTheEnd = 0;
    for (const AudioClip* clip = section.clips->head; clip; clip = clip->next) {
      // A clip without a file counts neither as played nor as open-ended, matching the table
      // above.
      if (clip->src[0] == '\0') continue;
      // An end of 0 means playing to the end of the file; the next condition then adds nothing for
      // it.
      if (clip->clipEnd == 0.0) ++toTheEnd;
      if (clip->clipEnd > clip->clipBegin) played += clip->clipEnd - clip->clipBegin;
    }
    SmilTime time = ReadSmilTime(*bytes);
    EXPECT_DOUBLE_EQ(time.duration, played) << path;
    EXPECT_EQ(time.openEnded, toTheEnd) << path;
    // The producers' own figure, in whole seconds; a master SMIL declares the book's time and plays nothing.
    if (time.duration > 0.0) {
      // A file that plays but declares no time has -1 here, which is more than 1.0 away from a
      // positive duration, so it fails as well.
      EXPECT_NEAR(time.duration, time.declared, 1.0) << path;
    }
    ++files;
  }
  // Keeps the test from passing on a folder that holds few or no SMIL files.
  EXPECT_GT(files, 100u);
}

}  // namespace
