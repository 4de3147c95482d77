// The corpus books play: the first clips of the first sections with audio, and whole
// sections whose SMIL files the line reader misread (audio directly in par, note groups
// in a bare seq), each clip for its own length. The output is captured, not clocked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "audio_capture.h"
#include "book/book_files.h"
#include "book/book_loader.h"
#include "book/clip_reader.h"
#include "book/section_tree.h"
#include "main_context.h"
#include "playback/section_player.h"
#include "temp_folder.h"
#include "tone_files.h"

namespace {

struct PlayedBook {
  const char* folder;
  const char* smilPlayedThrough;  // file name of a section played to its end; "" for none
};

void PrintTo(const PlayedBook& book, std::ostream* out) {
  *out << book.folder;
}

void Collect(SectionNode* node, std::vector<SectionNode*>* nodes) {
  for (SectionNode* child = node->FirstChild(); child; child = child->NextSibling()) {
    nodes->push_back(child);
    Collect(child, nodes);
  }
}

class BookPlaybackTest : public ::testing::Test {
 protected:
  void TearDown() override {
    UnloadBook();
    ReleaseSupersededBooks();
  }

  // As the controller does: each clip's end steps to the next clip. Plays clips 1 to
  // last; false when an end does not come.
  bool PlayClips(SectionPlayer& player, std::uint16_t last) {
    if (player.Player().Play() != S_OK) return false;
    for (;;) {
      bool ended = RunMainContextUntil([&] { return player.GetEndState() != EndNone; }, 20.0);
      if (!ended) return false;
      if (player.GetEndState() == EndOfSection || player.CurrentClipIndex() >= last) return true;
      if (player.SelectClip(static_cast<std::uint16_t>(player.CurrentClipIndex() + 1)) != S_OK) return false;
    }
  }

  // Plays the section's first clips and checks that each sounded for its own length.
  void ExpectClipsPlay(SectionPlayer& player, SectionNode* node, std::uint16_t last) {
    SCOPED_TRACE(node->smilRef);
    // Unclocked, the capture would also take the clips queued after the last one asked for.
    player.Player().SetLookahead({});
    capture.Clear();
    ASSERT_EQ(player.SelectSection(node), S_OK);
    ASSERT_EQ(player.SelectClip(1), S_OK);  // the section may be current already
    ASSERT_TRUE(PlayClips(player, last));
    double seconds = 0.0;
    for (std::uint16_t i = 1; i <= last; ++i) {
      const AudioClip* clip = node->clips->ClipAt(i);
      seconds += clip->clipEnd - clip->clipBegin;
    }
    double heard = static_cast<double>(capture.SampleCount()) / kToneSampleRate;
    EXPECT_NEAR(heard, seconds, 0.02 * seconds + 0.05 * last);
    player.Player().Stop();
  }

  // Before the player: every pipeline it builds sends its sound here, unclocked.
  AudioCapture capture{false};
};

class CorpusPlaybackTest : public BookPlaybackTest, public ::testing::WithParamInterface<PlayedBook> {};

// A name of 300 bytes (folders within folders, each a name the file system takes) is
// kept whole from the SMIL line to the player, and its clip sounds.
TEST_F(BookPlaybackTest, AudioFileNameOf300BytesPlays) {
  TempFolder book;
  const std::string name = "audio/" + std::string(150, 'd') + "/" + std::string(139, 'f') + ".wav";
  ASSERT_EQ(name.size(), 300u);
  std::filesystem::create_directories(std::filesystem::path(book.Path() + "/" + name).parent_path());
  ASSERT_TRUE(WriteToneWav(book.Path() + "/" + name, 2.0));
  book.Write("a.smil", "<smil><body><seq>\r\n<audio src=\"" + name +
                           "\" clip-begin=\"npt=0.000s\" clip-end=\"npt=1.000s\" id=\"a1\"/>\r\n"
                           "</seq></body></smil>\r\n");
  book.Write("ncc.html",
             "<html><head><meta name=\"dc:title\" content=\"Largo\"/></head>\r\n<body>\r\n"
             "<h1 id=\"h\"><a href=\"a.smil#a1\">Uno</a></h1>\r\n</body></html>\r\n");
  VolumeList* list = LoadBook(book.Path());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(BuildSectionTree(list->head, nullptr), 1);
  SectionNode* node = list->head->root->FirstChild();
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(LoadSectionClips(node), 1);
  EXPECT_EQ(node->clips->head->src, name);
  SectionPlayer player(nullptr);
  ASSERT_EQ(player.SetBookFolder(book.Path()), S_OK);
  ExpectClipsPlay(player, node, 1);
  EXPECT_GT(capture.SampleCount(), 0u);
}

TEST_P(CorpusPlaybackTest, FirstClipsAndMisreadSectionsPlay) {
  const PlayedBook& book = GetParam();
  if (!std::filesystem::is_directory(PARLAVOZ_CORPUS_DIR))
    GTEST_SKIP() << "no corpus at " << PARLAVOZ_CORPUS_DIR;
  VolumeList* list = LoadBook(std::string(PARLAVOZ_CORPUS_DIR) + "/" + book.folder);
  ASSERT_NE(list, nullptr);
  BookVolume* volume = list->head;
  ASSERT_EQ(BuildSectionTree(volume, nullptr), 1);
  std::vector<SectionNode*> nodes;
  Collect(volume->root, &nodes);

  SectionPlayer player(nullptr);
  std::string folder = FolderOf(volume->nccPath);
  folder.pop_back();
  ASSERT_EQ(player.SetBookFolder(folder), S_OK);

  int sectionsPlayed = 0;
  for (SectionNode* node : nodes) {
    if (sectionsPlayed == 2) break;
    std::uint16_t count = LoadSectionClips(node);
    if (count == 0) continue;
    ExpectClipsPlay(player, node, std::min<std::uint16_t>(count, 3));
    ++sectionsPlayed;
  }
  EXPECT_EQ(sectionsPlayed, 2);

  if (*book.smilPlayedThrough == '\0') return;
  for (SectionNode* node : nodes) {
    if (FolderOf(node->smilRef) + book.smilPlayedThrough != node->smilRef) continue;
    ASSERT_GT(LoadSectionClips(node), 0);
    ExpectClipsPlay(player, node, node->clips->count);
    EXPECT_EQ(player.GetEndState(), EndOfSection);
    return;
  }
  ADD_FAILURE() << "no section reads " << book.smilPlayedThrough;
}

// nlb-612923 is left out: its audio files are empty placeholders.
INSTANTIATE_TEST_SUITE_P(Books, CorpusPlaybackTest,
                         ::testing::Values(PlayedBook{"atdo-gongitsune-ja", ""},
                                           PlayedBook{"amis-help-arabic", ""},
                                           PlayedBook{"mountains-skip", "bagw0008.smil"},
                                           PlayedBook{"p1-dontworrybehappy", "speechgen0002.smil"},
                                           PlayedBook{"d3-dontworrybehappy", "speechgen0002.smil"},
                                           PlayedBook{"d3-are-you-ready", "speechgen0002.smil"}),
                         [](const ::testing::TestParamInfo<PlayedBook>& param) {
                           std::string name = param.param.folder;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
