// parlavoz-report [--clips] [--text] FOLDER: prints what the player sees in a book folder (or a
// book's file, or its zip) as one JSON object. parlavoz-report --settings: prints the whole settings store
// instead. Exit status 0, also when the book cannot be loaded; 1 when the settings store is there but cannot
// be read (damaged), which the inspector reports and leaves as it is; 2 for a usage error.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/report/book_report.h"
#include "tools/report/settings_report.h"

namespace {

constexpr int kUnreadableStore = 1;
constexpr int kUsageError = 2;

int Usage() {
  std::fputs("usage: parlavoz-report [--clips] [--text] FOLDER\n       parlavoz-report --settings\n", stderr);
  return kUsageError;
}

int Print(const std::string& report) {
  std::fwrite(report.data(), 1, report.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--settings") {
    bool readable = true;
    const int printed = Print(SettingsReport(&readable) + '\n');
    return printed != 0 || readable ? printed : kUnreadableStore;
  }
  bool withClips = false;
  bool withText = false;
  bool folderGiven = false;
  bool optionsEnded = false;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (!optionsEnded && arg == "--clips") {
      withClips = true;
    } else if (!optionsEnded && arg == "--text") {
      withText = true;
    } else if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
      return Usage();
    } else if (folderGiven) {
      return Usage();
    } else {
      folder = arg;
      folderGiven = true;
    }
  }
  if (!folderGiven) return Usage();

  return Print(InspectBook(folder, withClips, withText) + '\n');
}
