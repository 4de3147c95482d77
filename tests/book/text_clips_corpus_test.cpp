// The corpus's text-only books are read by their text, phrase by phrase; every heading
// with audio, in every book, keeps the clips its audio gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "book/book_bytes.h"
#include "book/book_loader.h"
#include "book/clip_reader.h"
#include "book/clip_text.h"
#include "book/daisy3_smil.h"
#include "book/section_tree.h"
#include "book/text_link.h"
#include "book/zip_book.h"
#include "temp_folder.h"

namespace {

// Loads corpus books through the real loader and checks the clips that LoadSectionClips gives
// their headings. BookFolder turns a corpus entry into a folder that LoadBook can take,
// BuildSectionTree gives a volume its tree, and Collect flattens that tree depth first, each
// parent before its children and the root left out. One test pins the text clips of two text-only
// books; the other compares each heading's clips with the separate count of AudioClipsOf. The
// collected nodes are used only while their book is loaded, so each book is unloaded after its
// checks.
void Collect(SectionNode* node, std::vector<SectionNode*>* nodes) {
  for (SectionNode* child = node->FirstChild(); child; child = child->NextSibling()) {
    nodes->push_back(child);
    Collect(child, nodes);
  }
}

// The book in the corpus folder, unzipped into cache when the folder holds its zip.
std::string BookFolder(const std::filesystem::path& folder, const TempFolder& cache) {
  // The first zip met decides the result. One that does not open gives an empty name, not the
  // folder itself, so it is not taken for an unpacked book.
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    if (file.path().extension() != ".zip") continue;
    const ZipBook zip = OpenZipBook(file.path().string(), cache.Path());
    return zip.outcome == ZipOutcome::Opened ? zip.folder : std::string();
  }
  return folder.string();
}

// The audio clips the heading's stretch gives, read apart from LoadSectionClips.
std::uint16_t AudioClipsOf(const SectionNode& node) {
  ClipList clips;
  // A heading with a range is read through that range, any other through the file its smilRef
  // names. A file that cannot be read leaves the list empty, and the caller takes the resulting 0
  // as a heading without audio.
  if (node.range) {
    ReadRangeClips(*node.range, clips);
  } else if (std::optional<std::string> bytes = ReadBookText(node.smilRef)) {
    (void)ReadSmilClips(*bytes, clips);
  }
  return clips.count;
}

class TextClipsCorpusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(PARLAVOZ_CORPUS_DIR))
      GTEST_SKIP() << "no corpus at " << PARLAVOZ_CORPUS_DIR;
  }
  // This runs even when an ASSERT leaves a test early, so the next test does not start with a book
  // still loaded.
  void TearDown() override {
    UnloadBook();
    ReleaseSupersededBooks();
  }

  // Holds the unpacked zips. Members are destroyed after TearDown, so the books are unloaded
  // before this goes.
  TempFolder cache;
};

TEST_F(TextClipsCorpusTest, TextOnlyBooksAreReadByTheirTextFromTheirFirstHeading) {
  struct Case {
    const char* book;
    std::size_t firstClips;  // of the first heading
    const char* firstLink;
    const char* firstText;
  } cases[] = {
      {"d3-mathml-textonly", 1, "MathML_Sample2.xml#ghGen2", "278"},
      {"wipo-treaty-d202-zip", 3, "WIPOTreatyForVisuallyImpaired.html#h1classtitle",
       "WIPO Treaty for the Visually Impaired"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.book);
    const std::string folder = BookFolder(std::string(PARLAVOZ_CORPUS_DIR) + "/" + c.book, cache);
    VolumeList* list = LoadBook(folder);
    ASSERT_NE(list, nullptr);
    BookVolume* volume = list->head;
    ASSERT_EQ(BuildSectionTree(volume, nullptr), 1);
    std::vector<SectionNode*> nodes;
    Collect(volume->root, &nodes);
    ClipTextReader texts(TextLinkFolder(*volume));
    std::size_t headingsWithText = 0;
    for (SectionNode* node : nodes) {
      // The clips are loaded here first; the loop below walks the list this call fills.
      if (LoadSectionClips(node) > 0) ++headingsWithText;
      for (const AudioClip* clip = node->clips->head; clip; clip = clip->next) {
        SCOPED_TRACE(clip->text);
        EXPECT_EQ(clip->kind, ClipKindText);
        EXPECT_EQ(clip->src, "");
        // Half a second is the floor of a text clip's estimate: the 3 characters of "278" at 14 a
        // second would be about 0.21 s.
        EXPECT_GE(clip->clipEnd, 0.5);
        const std::optional<std::string> text = texts.TextOf(clip->text);
        ASSERT_TRUE(text.has_value());
        // Equal offsets are allowed, since a clip that takes its whole element has 0 for both.
        // Offsets count bytes, which is why the end is held against size().
        EXPECT_LE(clip->textBegin, clip->textEnd);
        EXPECT_LE(clip->textEnd, text->size());
      }
    }
    // Every heading here has text of its own.
    EXPECT_EQ(headingsWithText, nodes.size());
    const ClipList& first = *nodes.front()->clips;
    EXPECT_EQ(first.count, c.firstClips);
    ASSERT_NE(first.head, nullptr);
    EXPECT_EQ(first.head->text, c.firstLink);
    EXPECT_EQ(texts.TextOf(first.head->text), c.firstText);
    UnloadBook();
  }
}

// Every heading of every corpus book whose stretch has audio has exactly its audio clips.
TEST_F(TextClipsCorpusTest, HeadingsWithAudioKeepTheirAudioClips) {
  // Counted so that the test cannot pass on a corpus where no heading had audio to compare.
  std::size_t audioHeadings = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PARLAVOZ_CORPUS_DIR)) {
    if (!entry.is_directory()) continue;
    const std::string folder = BookFolder(entry.path(), cache);
    VolumeList* list = LoadBook(folder);
    ASSERT_NE(list, nullptr) << folder;
    for (BookVolume* volume = list->head; volume; volume = volume->next) {
      ASSERT_EQ(BuildSectionTree(volume, nullptr), 1) << volume->nccPath;
      std::vector<SectionNode*> nodes;
      Collect(volume->root, &nodes);
      for (SectionNode* node : nodes) {
        const std::uint16_t audio = AudioClipsOf(*node);
        const std::uint16_t count = LoadSectionClips(node);
        // A heading without audio may hold text clips instead, so its count is not compared.
        if (audio == 0) continue;
        ++audioHeadings;
        EXPECT_EQ(count, audio) << node->smilRef;
        for (const AudioClip* clip = node->clips->head; clip; clip = clip->next)
          EXPECT_EQ(clip->kind, ClipKindAudio) << node->smilRef;
      }
    }
    UnloadBook();
    ReleaseSupersededBooks();
  }
  EXPECT_GT(audioHeadings, 0u);
}

}  // namespace
