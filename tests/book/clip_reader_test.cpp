/*
 * Checks how the clips of a heading are read from its SMIL file. The fixture writes the SMIL text
 * to a temporary folder and ties a node to it; LoadSectionClips then fills the node's clip list
 * and returns how many clips it holds. Two readings compete, one by lines and a tolerant one by
 * elements, and a ReadingChoice tells what each found and which one stood. The tests cover that
 * choice, files that are missing or unfinished, long names and the limit of 65,535 clips.
 */
#include "book/clip_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "logging/log.h"
#include "temp_folder.h"

namespace {

// The line break at the end matters: it puts each element on a line of its own, and lines are what
// the line reader counts.
std::string Audio(const std::string& src, const std::string& begin, const std::string& end) {
  return "<audio src=\"" + src + "\" clip-begin=\"npt=" + begin + "s\" clip-end=\"npt=" + end +
         "s\" id=\"r\"/>\r\n";
}

class ClipReaderTest : public ::testing::Test {
 protected:
  // A heading node whose SMIL file holds these bytes.
  SectionNode& Section(const std::string& smil) {
    std::string path = book.Write("a.smil", smil);
    // This replaces the node of the previous call, so a reference that Section returned earlier is
    // dead. The new node has no clips read yet, which the loops over cases need because clips are
    // read only once per node.
    node = std::make_unique<SectionNode>(1, 1, SectionKindHeading, "h", path);
    return *node;
  }

  TempFolder book;
  std::unique_ptr<SectionNode> node;
};

TEST_F(ClipReaderTest, OneBlockGivesOneClip) {
  SectionNode& section =
      Section("<smil><body>\r\n<seq>\r\n" + Audio("a01.mp3", "0.000", "3.456") + "</seq>\r\n");
  ASSERT_EQ(LoadSectionClips(&section), 1);
  AudioClip* clip = section.clips->ClipAt(1);
  EXPECT_EQ(clip->kind, ClipKindAudio);
  EXPECT_EQ(clip->src, "a01.mp3");
  EXPECT_DOUBLE_EQ(clip->clipBegin, 0.0);
  EXPECT_DOUBLE_EQ(clip->clipEnd, 3.456);

  // Read once: a second call answers from the list, even with the file gone.
  std::filesystem::remove(section.smilRef);
  EXPECT_EQ(LoadSectionClips(&section), 1);
}

TEST_F(ClipReaderTest, EveryLineOfEveryBareBlockIsAClipForTheLineReader) {
  SectionNode& section =
      Section("<seq>\r\n" + Audio("a.mp3", "0", "1") + Audio("a.mp3", "1", "2") + "\r\n" +
              Audio("a.mp3", "2", "3") + "</seq>\r\n<par>\r\n<text src=\"t.html#1\"/>\r\n" +
              "<seq dur=\"5s\">\r\n" + Audio("inside.mp3", "0", "1") + "</seq>\r\n" +
              "<seq>\r\n<audio src=\"b.mp3\" clip-begin=\"npt=0:01:02.5\"/>\r\n</seq>\r\n");
  ReadingChoice choice;
  ASSERT_EQ(LoadSectionClips(&section, &choice), 5);
  // The line reader takes the empty line as a clip and skips the block with attributes:
  // it saw less than the file holds, so the clips are the five audio elements instead,
  // and the clock time it read as 0 is 62.5 s.
  EXPECT_EQ(choice.lineCount, 5u);
  // The line reader counts four lines in the first block, the empty one included, and one in the
  // last. The tolerant reading counts three audio elements there, then inside.mp3 and b.mp3. Both
  // give 5 by coincidence, so equal totals do not show that the readings agree.
  EXPECT_EQ(choice.tolerantCount, 5u);
  EXPECT_EQ(choice.reader, BookReader::Tolerant);
  ClipList& clips = *section.clips;
  EXPECT_EQ(clips.ClipAt(3)->src, "a.mp3");
  EXPECT_EQ(clips.ClipAt(3)->kind, ClipKindAudio);
  EXPECT_DOUBLE_EQ(clips.ClipAt(3)->clipEnd, 3.0);
  EXPECT_EQ(clips.ClipAt(4)->src, "inside.mp3");
  EXPECT_EQ(clips.ClipAt(5)->src, "b.mp3");
  EXPECT_DOUBLE_EQ(clips.ClipAt(5)->clipBegin, 62.5);
  EXPECT_DOUBLE_EQ(clips.ClipAt(5)->clipEnd, 0.0);
}

TEST_F(ClipReaderTest, AudioOutsideBareBlocks) {
  // The line reader reads none of these; the tolerant reading reads every audio element.
  struct Case {
    const char* name;
    std::string smil;
    std::uint16_t clips;
  } cases[] = {
      {"only a seq with attributes", "<seq dur=\"5.000s\">\r\n" + Audio("a.mp3", "0", "1") + "</seq>\r\n", 1},
      {"audio on the seq lines", "<seq>" + Audio("a.mp3", "0", "1") + "</seq>" + Audio("a.mp3", "1", "2"), 2},
      {"no seq at all", Audio("a.mp3", "0", "1"), 1},
      {"no audio", "<seq>\r\n<par>\r\n<text src=\"t.html#1\"/>\r\n</par>\r\n</seq>\r\n", 0},
      {"empty file", "", 0},
  };
  for (const Case& c : cases) {
    SectionNode& section = Section(c.smil);
    EXPECT_EQ(LoadSectionClips(&section), c.clips) << c.name;
    // A file without clips leaves an empty list and not a null one, so the list can be used after
    // loading whatever the count.
    EXPECT_EQ(section.clips->head == nullptr, c.clips == 0) << c.name;
  }
}

TEST_F(ClipReaderTest, MissingSmilPathOrFileGivesNone) {
  // The root names no SMIL file, which is an ordinary case and gives an empty list.
  SectionNode root(0, 0, SectionKindRoot, "Libro", "");
  EXPECT_EQ(LoadSectionClips(&root), 0);
  EXPECT_EQ(root.clips->count, 0);
  SectionNode missing(1, 1, SectionKindHeading, "h", book.Path() + "/none.smil");
  EXPECT_EQ(LoadSectionClips(&missing), 0);
  EXPECT_EQ(LoadSectionClips(nullptr), 0);
}

TEST_F(ClipReaderTest, FileEndingInsideABlockKeepsItsClips) {
  // The closing tag is left out on purpose: the end of the file has to end the block without
  // losing what was read.
  SectionNode& section = Section("<seq>\n" + Audio("a.mp3", "0", "1") + Audio("a.mp3", "1", "2"));
  EXPECT_EQ(LoadSectionClips(&section), 2);
}

TEST_F(ClipReaderTest, FileNameIsFoundWhateverTheSmilNamesCase) {
  // Both the stem and the extension differ in case from the name the node asks for, so opening the
  // exact name would fail on a case-sensitive file system.
  book.Write("Parte.SMIL", "<seq>\n" + Audio("a.mp3", "0", "1") + "</seq>\n");
  SectionNode section(1, 1, SectionKindHeading, "h", book.Path() + "/parte.smil");
  EXPECT_EQ(LoadSectionClips(&section), 1);
}

TEST_F(ClipReaderTest, LongFileNameIsKeptWholeAndLongLinesDoNotOverrun) {
  std::string longName(300, 'n');
  std::string hugeAttribute(5000, 'q');
  SectionNode& section = Section("<seq>\n" + Audio(longName, "1", "2") + "<audio src=\"" + hugeAttribute +
                                 "\"/>\n" + "</seq>\n");
  std::uint16_t count = LoadSectionClips(&section);
  // Positions 1 and 2 are read below, and ClipAt gives null beyond the count.
  ASSERT_GE(count, 2);
  EXPECT_EQ(section.clips->ClipAt(1)->src, longName);
  EXPECT_DOUBLE_EQ(section.clips->ClipAt(1)->clipEnd, 2.0);
  // The line reader takes long lines in pieces of 511 bytes, so a name of 5,000 bytes comes out
  // whole only if the pieces are not taken for the name.
  EXPECT_EQ(section.clips->ClipAt(2)->src, hugeAttribute);
}

TEST_F(ClipReaderTest, ReadingStopsAt65535Clips) {
  std::string audioLines;
  for (int i = 0; i < 70000; ++i) audioLines += "<audio src=\"a.mp3\"/>\n";
  SectionNode& section = Section("<seq>\n" + audioLines);
  // A 16-bit count that wrapped would end at 70000 - 65536 = 4464, so the exact limit shows that
  // reading stopped.
  EXPECT_EQ(LoadSectionClips(&section), 0xFFFF);
  EXPECT_EQ(section.clips->count, 0xFFFF);
}

// Either reading that meets more clips than a section can number keeps the first 65,535,
// marks the list cut and names the file in a warning; exactly 65,535 is no cut.
TEST_F(ClipReaderTest, AFileOfMoreClipsThanASectionNumbersIsCutAndSaysSo) {
  const std::string audio = "<audio src=\"a.mp3\" clip-begin=\"npt=1s\" clip-end=\"npt=2s\"/>";
  auto lines = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += audio + "\n";
    return text;
  };
  // The seq around these lines has an attribute, so the line reader skips the block and the
  // tolerant reading has to stand.
  auto inPars = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "<par>" + audio + "</par>\n";
    return text;
  };
  auto oneLine = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += audio;
    return text;
  };
  struct Case {
    const char* name;
    std::string smil;
    BookReader reader;
    bool cut;
  } cases[] = {
      {"line reader, 65,535", "<seq>\n" + lines(65535) + "</seq>\n", BookReader::Line, false},
      {"line reader, 65,536", "<seq>\n" + lines(65536) + "</seq>\n", BookReader::Line, true},
      {"line reader, the extra clip in a later block",
       "<seq>\n" + lines(65535) + "</seq>\n<p/>\n<seq>\n" + lines(1) + "</seq>\n", BookReader::Line, true},
      {"line reader, only the block's end after the last",
       "<seq>\n" + lines(65535) + "</seq>\n<seq>\n</seq>\n", BookReader::Line, false},
      {"tolerant reading, 65,535", "<seq dur=\"1s\">\n" + inPars(65535) + "</seq>\n", BookReader::Tolerant,
       false},
      {"tolerant reading, 65,536", "<seq dur=\"1s\">\n" + inPars(65536) + "</seq>\n", BookReader::Tolerant,
       true},
      // The line reader takes one line of 70,000 audio elements as 511-byte pieces.
      {"one line of 70,000", "<smil><body><seq>" + oneLine(70000) + "</seq></body></smil>",
       BookReader::Tolerant, true},
  };
  std::vector<std::string> warnings;
  SetLogHandler([&warnings](LogArea, std::string_view text) { warnings.emplace_back(text); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    warnings.clear();
    SectionNode& section = Section(c.smil);
    ReadingChoice choice;
    // The count is the same in every case, so only the cut mark and the warning tell a full list
    // from one that lost clips.
    EXPECT_EQ(LoadSectionClips(&section, &choice), 0xFFFF);
    EXPECT_EQ(choice.reader, c.reader);
    EXPECT_EQ(section.clips->cut, c.cut);
    EXPECT_EQ(section.clips->ClipAt(0xFFFF)->src, "a.mp3");
    // Other warnings may be logged as well, so any one that holds the file's path followed by
    // these words will do.
    const bool named = std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) {
      return w.find(section.smilRef + " holds more than 65535 clips") != std::string::npos;
    });
    EXPECT_EQ(named, c.cut);
  }
  // The handler writes into a local vector; left in place, it would touch dead memory at the next
  // warning logged after this test.
  SetLogHandler(nullptr);
}

}  // namespace
