// Huge and hostile book files: a library of 70,000 volumes whose links differ in letter
// case from the files, an NCC of 1,000,000 headings, an NCC of one 50 MB line and a SMIL
// file of one 50 MB line. Each is loaded as the player loads it and reported as the
// inspector reports it; "s_per_MB" divides the time of one run by the input's megabytes,
// so a reading that stays linear keeps it flat whatever the size.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "book/book_loader.h"
#include "book/clip_reader.h"
#include "book/section_tree.h"
#include "logging/log.h"
#include "quick_mode.h"
#include "tools/report/book_report.h"

namespace {

const int kVolumes = FullOrQuick(70000, 700);
const int kHeadings = FullOrQuick(1000000, 10000);
const std::size_t kLineBytes = FullOrQuick<std::size_t>(50u << 20, 1u << 20);

struct HugeInputs {
  HugeInputs();
  ~HugeInputs() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::string root;
};

std::string Head(const char* title) {
  return std::string("<html><head>\n<meta name=\"dc:title\" content=\"") + title + "\" />\n</head>\n<body>\n";
}

// Volume links in upper case, files in lower case: each link is matched by letter case in
// a folder of 70,000 names.
void WriteLibrary(const std::string& folder) {
  std::filesystem::create_directories(folder + "/vols");
  std::ofstream discinfo(folder + "/discinfo.html", std::ios::binary);
  discinfo << Head("Biblioteca");
  for (int i = 0; i < kVolumes; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "v%05d.html", i);
    std::ofstream(folder + "/vols/" + name, std::ios::binary)
        << Head("Tomo") << "<h1><a href=\"a.smil#1\">Uno</a></h1>\n</body></html>\n";
    std::snprintf(name, sizeof name, "V%05d.HTML", i);
    discinfo << "<a href=\"VOLS/" << name << "\">Tomo</a>\n";
  }
  discinfo << "</body></html>\n";
}

void WriteManyHeadings(const std::string& folder) {
  std::filesystem::create_directories(folder);
  std::ofstream ncc(folder + "/ncc.html", std::ios::binary);
  ncc << Head("Muchos");
  for (int i = 0; i < kHeadings; ++i) {
    const int level = i % 10 == 0 ? 1 : 2;
    ncc << "<h" << level << "><a href=\"s" << (i % 1000) << ".smil#p" << i << "\">T" << i << "</a></h"
        << level << ">\n";
  }
  ncc << "</body></html>\n";
}

// Headings and audio elements one after another without a line end.
void WriteOneLineFiles(const std::string& folder) {
  std::filesystem::create_directories(folder);
  std::string ncc = Head("Una linea");
  ncc.pop_back();
  const std::string heading = "<h1><a href=\"a.smil#p\">Cap</a></h1>";
  while (ncc.size() < kLineBytes) ncc += heading;
  std::ofstream(folder + "/ncc.html", std::ios::binary) << ncc << "</body></html>";
  std::string smil = "<smil><body><seq>";
  const std::string audio = "<audio src=\"a.mp3\" clip-begin=\"npt=1.5s\" clip-end=\"npt=2.5s\"/>";
  while (smil.size() < kLineBytes) smil += audio;
  std::ofstream(folder + "/a.smil", std::ios::binary) << smil << "</seq></body></smil>";
}

HugeInputs::HugeInputs() {
  SetLogHandler([](LogArea, std::string_view) {});
  std::string pattern = (std::filesystem::temp_directory_path() / "parlavoz-huge-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  root = pattern;
  WriteLibrary(root + "/library");
  WriteManyHeadings(root + "/headings");
  WriteOneLineFiles(root + "/oneline");
}

const std::string& Root() {
  static const HugeInputs inputs;
  return inputs.root;
}

// The bytes the run reads: the input files of the case, NCCs of a library included.
double InputMegabytes(const std::string& folder) {
  std::uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

const char* const kCases[] = {"library", "headings", "oneline"};

std::string CaseFolder(const benchmark::State& state) {
  return Root() + "/" + kCases[state.range(0)];
}

void ReportSecondsPerMegabyte(benchmark::State& state, double megabytes) {
  state.counters["MB"] = megabytes;
  state.counters["s_per_MB"] = benchmark::Counter(
      megabytes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// What the player does on opening: the load, then the first volume's tree.
void BM_PlayerLoad(benchmark::State& state) {
  const std::string folder = CaseFolder(state);
  for (auto _ : state) {
    VolumeList* list = LoadBook(folder);
    if (list && list->head) benchmark::DoNotOptimize(BuildSectionTree(list->head, nullptr));
    UnloadBook();
    ReleaseSupersededBooks();
  }
  ReportSecondsPerMegabyte(state, InputMegabytes(folder));
}
BENCHMARK(BM_PlayerLoad)->ArgName("case")->DenseRange(0, 2)->Unit(benchmark::kSecond)->Iterations(1);

// The inspector's report with every section's clips.
void BM_InspectWithClips(benchmark::State& state) {
  const std::string folder = CaseFolder(state);
  for (auto _ : state) benchmark::DoNotOptimize(InspectBook(folder, true));
  ReportSecondsPerMegabyte(state, InputMegabytes(folder));
}
BENCHMARK(BM_InspectWithClips)->ArgName("case")->DenseRange(0, 2)->Unit(benchmark::kSecond)->Iterations(1);

void BM_LoadOneLineSmil(benchmark::State& state) {
  const std::string path = Root() + "/oneline/a.smil";
  for (auto _ : state) {
    SectionNode node(1, 1, SectionKindHeading, "h", path);
    benchmark::DoNotOptimize(LoadSectionClips(&node));
  }
  ReportSecondsPerMegabyte(state, static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0));
}
BENCHMARK(BM_LoadOneLineSmil)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
