// The book's length as its NCC declares it, read with the NCC's other fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "book/book_bytes.h"
#include "book/book_loader.h"
#include "book/smil_time.h"
#include "temp_folder.h"

namespace {

// Reads the length from the first volume of a loaded book, so the loader is covered along with the
// time's written forms.
class TotalTimeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    UnloadBook();
    ReleaseSupersededBooks();
  }

  // -2 when the book does not load.
  double TotalTimeOf(const std::string& folder) {
    VolumeList* list = LoadBook(folder);
    // A loaded book without a readable length has -1.0. The separate -2.0 keeps a failed load from
    // passing as that case.
    return list && list->head ? list->head->totalTime : -2.0;
  }
};

TEST_F(TotalTimeTest, WrittenFormsAbsentAndGarbled) {
  // Three parts are hours, minutes and seconds: 01:59:16 is 3600 + 59 * 60 + 16 = 7156. Two are
  // minutes and seconds: 05:27 is 327. A declared zero stays 0.0, apart from the -1.0 for an
  // absent or garbled length.
  struct Case {
    const char* name;
    std::string meta;
    double seconds;
  } cases[] = {
      {"hh:mm:ss", "<meta name=\"ncc:totalTime\" content=\"01:59:16\" />", 7156.0},
      {"hh:mm:ss.sss, name in upper case", "<meta name=\"NCC:TOTALTIME\" content=\"0:15:07.250\" />", 907.25},
      {"mm:ss, after other attributes", "<meta scheme=\"mm:ss\" name=\"ncc:totalTime\" content=\"05:27\"/>",
       327.0},
      {"seconds", "<meta name=\"ncc:totalTime\" content=\"182\" />", 182.0},
      {"zero", "<meta name=\"ncc:totalTime\" content=\"00:00:00\" />", 0.0},
      {"absent", "<meta name=\"ncc:timeInThisSmil\" content=\"00:01:00\" />", -1.0},
      {"garbled", "<meta name=\"ncc:totalTime\" content=\"unknown\" />", -1.0},
      {"no content", "<meta name=\"ncc:totalTime\" />", -1.0},
  };
  for (const Case& c : cases) {
    // A folder of its own for each case, so no NCC of an earlier case can be read.
    TempFolder book;
    book.Write("ncc.html",
               "<html><head>\r\n<meta name=\"dc:title\" content=\"T\" />\r\n" + c.meta +
                   "\r\n</head>\r\n<body>\r\n<h1><a href=\"a.smil#t\">T</a></h1>\r\n</body></html>\r\n");
    EXPECT_DOUBLE_EQ(TotalTimeOf(book.Path()), c.seconds) << c.name;
  }
}

TEST_F(TotalTimeTest, CorpusBooks) {
  const std::filesystem::path corpus = PARLAVOZ_CORPUS_DIR;
  // Tested before the loop, since directory_iterator throws on a folder that does not exist.
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  struct Case {
    const char* folder;
    double seconds;
  } cases[] = {
      {"amis-help-arabic", 15 * 60 + 7},   {"atdo-gongitsune-ja", 22 * 60 + 56},
      {"mountains-skip", 5 * 60 + 27},     {"nlb-612923", 3600 + 59 * 60 + 16},
      {"p1-dontworrybehappy", 3 * 60 + 2},
  };
  for (const Case& c : cases) {
    const std::filesystem::path folder = corpus / c.folder;
    EXPECT_DOUBLE_EQ(TotalTimeOf(folder.string()), c.seconds) << c.folder;
    // The book's SMIL files play that long, to the second it is written in.
    double played = 0.0;
    // Adds up every .smil file in the folder, whether or not the NCC links to it; the order does
    // not matter for a sum.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".smil")
        played += ReadSmilTime(*ReadBookText(entry.path().string())).duration;
    }
    // The tolerance is for the whole sum, so small deviations in many files add up against it.
    EXPECT_NEAR(played, c.seconds, 1.0) << c.folder;
  }
}

}  // namespace
