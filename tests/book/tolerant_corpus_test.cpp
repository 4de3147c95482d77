// Real books made by the common production tools read completely: every heading of the
// NCC is in the tree, every audio element of a section's SMIL file is one of its clips,
// and titles show the right characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "book/book_loader.h"
#include "book/clip_reader.h"
#include "book/display_text.h"
#include "book/section_tree.h"
#include "book/zip_book.h"
#include "temp_folder.h"

namespace {

// Reads real books whole and holds the result against figures written down beforehand. Each
// CorpusBook row is loaded, its tree built and flattened by Collect, and each heading's clips
// counted against a plain text search of the same SMIL file, so the readers are not checked by
// their own count. A second test walks all the book folders in the corpus and asks only for
// titles. Loading a book changes state the tests share, so each book is unloaded and superseded
// ones released before the next is loaded.
std::string Corpus(const std::string& book) {
  return std::string(PARLAVOZ_CORPUS_DIR) + "/" + book;
}

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, so
// AudioElements counts 0 for it.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Occurrences of "<audio" in any letter case: what the file holds, counted apart from the reader.
std::size_t AudioElements(const std::string& path) {
  std::string bytes = FileBytes(path);
  // Only A to Z are lowered, whatever the locale; the bytes of multi-byte characters stay as they
  // are.
  std::transform(bytes.begin(), bytes.end(), bytes.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  std::size_t count = 0;
  for (std::size_t at = bytes.find("<audio"); at != std::string::npos; at = bytes.find("<audio", at + 1))
    ++count;
  return count;
}

// Depth first, each parent before its children, and the root is not added. The test below relies
// on this order: the node at index i must have id i + 1.
void Collect(SectionNode* node, std::vector<SectionNode*>* nodes) {
  for (SectionNode* child = node->FirstChild(); child; child = child->NextSibling()) {
    nodes->push_back(child);
    Collect(child, nodes);
  }
}

// What one book must give. The figures describe its first volume, the only one the parameterized
// test reads.
struct CorpusBook {
  const char* folder;
  std::size_t headings;
  BookReader nccReader;
  // Distinct files, however many headings name the same one.
  std::size_t smilFilesReadTolerantly;
  std::size_t clipsOfAllFiles;  // audio elements of all the SMIL files the headings name
  // Keyed by node id, with 0 for the root; only the titles listed are checked.
  std::map<std::uint32_t, std::string> displayTitles;
};

// GoogleTest finds this by argument-dependent lookup and prints the folder name in place of the
// struct's raw bytes.
void PrintTo(const CorpusBook& book, std::ostream* out) {
  *out << book.folder;
}

class TolerantCorpusTest : public ::testing::TestWithParam<CorpusBook> {
 protected:
  void TearDown() override {
    UnloadBook();
    ReleaseSupersededBooks();
  }
};

TEST_P(TolerantCorpusTest, ReadsEveryHeadingEveryClipAndEveryTitle) {
  const CorpusBook& book = GetParam();
  if (!std::filesystem::is_directory(PARLAVOZ_CORPUS_DIR))
    GTEST_SKIP() << "no corpus at " << PARLAVOZ_CORPUS_DIR;
  VolumeList* list = LoadBook(Corpus(book.folder));
  ASSERT_NE(list, nullptr);
  BookVolume* volume = list->head;
  ReadingChoice nccChoice;
  ASSERT_EQ(BuildSectionTree(volume, nullptr, &nccChoice), 1);
  EXPECT_EQ(nccChoice.reader, book.nccReader);

  std::vector<SectionNode*> nodes;
  Collect(volume->root, &nodes);
  // A wrong count stops the test here, before the checks that tie ids and titles to positions in
  // the list.
  ASSERT_EQ(nodes.size(), book.headings);
  std::map<std::string, std::size_t> clipsPerFile;
  std::size_t readTolerantly = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    SectionNode* node = nodes[i];
    EXPECT_EQ(node->id, i + 1);
    ReadingChoice clipChoice;
    std::uint16_t count = LoadSectionClips(node, &clipChoice);
    // The whole file is counted, so headings that share a SMIL file must each have all of its
    // clips.
    EXPECT_EQ(count, AudioElements(node->smilRef)) << node->smilRef;
    for (const AudioClip* clip = node->clips->head; clip; clip = clip->next) {
      EXPECT_NE(clip->src[0], '\0') << node->smilRef;
      EXPECT_GE(clip->clipEnd, clip->clipBegin) << node->smilRef;
    }
    // The insertion succeeds only the first time a file is met, so two headings on one file of 10
    // clips add 10 to the total, not 20, and the file counts once as read tolerantly.
    if (clipsPerFile.emplace(node->smilRef, count).second && clipChoice.reader == BookReader::Tolerant) {
      ++readTolerantly;
    }
  }
  EXPECT_EQ(readTolerantly, book.smilFilesReadTolerantly);
  std::size_t allClips = 0;
  for (const auto& [file, count] : clipsPerFile) allClips += count;
  EXPECT_EQ(allClips, book.clipsOfAllFiles);

  for (const auto& [id, title] : book.displayTitles) {
    // Ids start at 1 and the list at 0, so id 3 is nodes[2]; at() throws on an id beyond the list.
    const SectionNode* node = id == 0 ? volume->root : nodes.at(id - 1);
    // The title is compared as shown, after DisplayTitle has applied the volume's charset, not as
    // stored in the node.
    EXPECT_EQ(DisplayTitle(node->title, volume->charset), title) << id;
  }
}

// The reader is chosen for each file on its own: "p1-dontworrybehappy" has its NCC read by line
// but 7 SMIL files tolerantly, while "mountains-skip" has a tolerant NCC and just one such SMIL
// file.
INSTANTIATE_TEST_SUITE_P(
    Books, TolerantCorpusTest,
    ::testing::Values(
        CorpusBook{"atdo-gongitsune-ja",
                   26,
                   BookReader::Line,
                   0,
                   215,
                   {{0, "ごんぎつね"}, {1, "ごん狐"}, {3, "1-2"}}},
        CorpusBook{"amis-help-arabic",
                   56,
                   BookReader::Line,
                   0,
                   258,
                   {{1, "AMIS"}, {2, "ما المقصود بنظام تهيئة الوسائط المتعددة (AMIS)؟"}}},
        CorpusBook{
            "p1-dontworrybehappy", 7, BookReader::Line, 7, 62, {{1, "Don't Worry, Be Happy"}, {7, "Notes"}}},
        CorpusBook{"mountains-skip",
                   8,
                   BookReader::Tolerant,
                   1,
                   61,
                   {{1, "Climbing the Highest Mountain"}, {5, "1.3 The «Galdhøpiggen»"}}},
        CorpusBook{"nlb-612923", 12, BookReader::Line, 0, 1113, {{0, "HAMLON"}, {2, "Lydbokavtalen"}}}),
    [](const ::testing::TestParamInfo<CorpusBook>& param) {
      // GoogleTest takes only letters, digits and underscores in these names, so "nlb-612923"
      // becomes "nlb_612923".
      std::string name = param.param.folder;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

// An empty title is blank too, since all_of is true of an empty range. The unsigned char parameter
// matters: isspace is undefined for the negative values that bytes above 127 can have as plain
// char.
bool IsBlankTitle(std::string_view title) {
  return std::all_of(title.begin(), title.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Every book of the corpus, whatever new ones it gains: each heading of each volume
// carries a title, however its NCC or navigation file wraps or lengthens the line.
TEST(CorpusTitlesTest, EveryHeadingOfEveryBookHasATitle) {
  if (!std::filesystem::is_directory(PARLAVOZ_CORPUS_DIR))
    GTEST_SKIP() << "no corpus at " << PARLAVOZ_CORPUS_DIR;
  // Declared outside the loop so that one folder serves the zips of all the books.
  TempFolder cache;
  std::size_t books = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PARLAVOZ_CORPUS_DIR)) {
    if (!entry.is_directory()) continue;
    std::string folder = entry.path().string();
    // A book kept as a library distributes it: the folder holds its zip alone.
    for (const auto& file : std::filesystem::directory_iterator(entry.path())) {
      // Without a zip the entry's own folder is loaded; with one, the folder it was unpacked into
      // takes its place.
      if (file.path().extension() != ".zip") continue;
      const ZipBook zip = OpenZipBook(file.path().string(), cache.Path());
      ASSERT_EQ(zip.outcome, ZipOutcome::Opened) << file.path();
      folder = zip.folder;
    }
    VolumeList* list = LoadBook(folder);
    ASSERT_NE(list, nullptr) << folder;
    ++books;
    for (BookVolume* volume = list->head; volume; volume = volume->next) {
      ASSERT_EQ(BuildSectionTree(volume, nullptr), 1) << volume->nccPath;
      std::vector<SectionNode*> nodes;
      Collect(volume->root, &nodes);
      // Untitled headings are counted rather than failed one by one, so a book gives a single
      // message with the number and the total.
      const auto untitled = std::count_if(nodes.begin(), nodes.end(),
                                          [](const SectionNode* node) { return IsBlankTitle(node->title); });
      EXPECT_EQ(untitled, 0) << volume->nccPath << ": " << untitled << " of " << nodes.size()
                             << " headings without a title";
      EXPECT_FALSE(IsBlankTitle(volume->title)) << volume->nccPath;
    }
    UnloadBook();
    ReleaseSupersededBooks();
  }
  // An empty corpus folder would otherwise pass without a single title checked.
  EXPECT_GT(books, 0u);
}

}  // namespace
