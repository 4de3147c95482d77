// Feeds arbitrary bytes to the book reader as NCC.HTML, a SMIL file and DISCINFO.HTML.
// The input is split at its first two zero bytes: NCC, then SMIL ("a.smil"), then
// DISCINFO (written only when not empty). Every volume's tree is built and every
// node's clips are read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "book/book_loader.h"
#include "book/clip_reader.h"
#include "book/display_text.h"
#include "book/section_tree.h"
#include "fuzz_folder.h"
#include "logging/log.h"

namespace {

const std::string& Folder() {
  return FuzzFolder::Path("parlavoz-fuzz-XXXXXX");
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// The next part of the input, up to a zero byte or the end.
std::string_view NextPart(std::string_view& rest) {
  std::size_t end = rest.find('\0');
  std::string_view part = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return part;
}

void ReadClips(SectionNode* node, const std::string& charset) {
  (void)LoadSectionClips(node);
  if (node->clips && node->clips->head) (void)DisplayText(node->clips->head->src);
  (void)DisplayTitle(node->title, charset);
  for (SectionNode* child = node->FirstChild(); child; child = child->NextSibling())
    ReadClips(child, charset);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Nearly every input is read tolerantly; a warning each time would only slow the run.
  SetLogHandler([](LogArea, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string_view ncc = NextPart(rest);
  std::string_view smil = NextPart(rest);
  std::string_view discinfo = rest;

  const std::string& folder = Folder();
  WriteFile(folder + "/ncc.html", ncc);
  WriteFile(folder + "/a.smil", smil);
  std::error_code ignored;
  if (discinfo.empty()) {
    std::filesystem::remove(folder + "/DISCINFO.HTML", ignored);
  } else {
    WriteFile(folder + "/DISCINFO.HTML", discinfo);
  }

  // A failed load keeps the volumes read before the failure: they are read on as well.
  (void)LoadBook(folder);
  for (BookVolume* volume = CurrentVolumeList->head; volume; volume = volume->next) {
    BuildSectionTree(volume, nullptr);
    ReadClips(volume->root, volume->charset);
  }
  UnloadBook();
  ReleaseSupersededBooks();
  return 0;
}
