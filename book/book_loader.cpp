#include "book/book_loader.h"

#include <memory>
#include <optional>
#include <vector>

#include "book/book_bytes.h"
#include "book/book_files.h"
#include "book/book_text_file.h"
#include "book/declared_charset.h"
#include "book/markup_scanner.h"

VolumeList* CurrentVolumeList = nullptr;

namespace {

constexpr std::size_t kFingerprintBlock = 32768;

// Lists replaced as current by a later LoadBook; the navigator may still show one.
std::vector<std::unique_ptr<VolumeList>>& SupersededLists() {
  static std::vector<std::unique_ptr<VolumeList>> lists;
  return lists;
}

struct DublinCore {
  char creator[kTextCapacity];
  char description[kTextCapacity];
  char identifier[kTextCapacity];
  char language[kTextCapacity];
  char source[kTextCapacity];
  char title[kTextCapacity];
  char type[kTextCapacity];
  char narrator[kTextCapacity];
};

bool ReadVolume(VolumeList& list, const std::string& nccPath) {
  auto core = std::make_unique<DublinCore>();
  {
    BookTextFile ncc(nccPath);
    if (!ncc.IsOpen()) return false;
    CopyBounded(core->creator, kTextCapacity, MetaContent(ncc, "DC:CREATOR", "CONTENT"));
    CopyBounded(core->description, kTextCapacity, MetaContent(ncc, "DC:DESCRIPTION", "CONTENT"));
    CopyBounded(core->identifier, kTextCapacity, MetaContent(ncc, "DC:IDENTIFIER", "CONTENT"));
    CopyBounded(core->language, kTextCapacity, MetaContent(ncc, "DC:LANGUAGE", "CONTENT"));
    CopyBounded(core->source, kTextCapacity, MetaContent(ncc, "DC:SOURCE", "CONTENT"));
    CopyBounded(core->title, kTextCapacity, MetaContent(ncc, "DC:TITLE", "CONTENT"));
    CopyBounded(core->type, kTextCapacity, MetaContent(ncc, "DC:TYPE", "CONTENT"));
    CopyBounded(core->narrator, kTextCapacity, MetaContent(ncc, "DC:NARRATOR", "CONTENT"));
  }
  std::uint32_t fingerprint = BookFingerprint(nccPath);
  auto* root = new SectionNode(0, 0, SectionKindRoot, core->title, std::string());
  if (list.Append(root, nccPath, fingerprint, core->creator, core->description, core->identifier,
                  core->language, core->source, core->title, core->type, core->narrator) != 1) {
    return false;
  }
  BookVolume* volume = list.head;
  while (volume->next) volume = volume->next;
  if (std::optional<std::string> bytes = ReadBookBytes(nccPath)) volume->charset = DeclaredCharset(*bytes);
  return true;
}

bool LoadLibrary(VolumeList& list, const std::string& discinfoPath) {
  BookTextFile discinfo(discinfoPath);
  if (!discinfo.IsOpen() || !RewindAndSeekLine(discinfo, "<BODY>")) return false;
  char line[kTextCapacity];
  while (discinfo.ReadLine(line)) {
    if (FindInLine(line, "</BODY>")) return true;
    std::string link = JoinBookLink(std::string(), TagAttribute(line, "<A", "HREF"));
    if (link.rfind("./", 0) == 0) link.erase(0, 2);
    std::string volumePath = list.folder + link;
    if (!BookFileExists(volumePath) || !ReadVolume(list, volumePath)) return false;
  }
  return true;
}

bool LoadSingleBook(VolumeList& list) {
  std::string nccPath = list.folder + "NCC.HTML";
  return BookFileExists(nccPath) && ReadVolume(list, nccPath);
}

}  // namespace

VolumeList* LoadBook(const std::string& folder) {
  if (CurrentVolumeList) SupersededLists().emplace_back(CurrentVolumeList);
  auto* list = new VolumeList;
  CurrentVolumeList = list;
  list->folder = folder;
  if (list->folder.empty() || list->folder.back() != '/') list->folder += '/';

  std::string discinfoPath = list->folder + "DISCINFO.HTML";
  bool loaded = BookFileExists(discinfoPath) ? LoadLibrary(*list, discinfoPath) : LoadSingleBook(*list);
  return loaded ? list : nullptr;
}

std::uint32_t BookFingerprint(const std::string& path) {
  std::FILE* file = OpenBookFile(path, "rb");
  if (!file) return 0;
  std::vector<unsigned char> block(kFingerprintBlock);
  std::uint32_t sum = 0;
  std::size_t got;
  while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
    for (std::size_t i = 0; i < got; ++i) sum += block[i] ^ 0xA001u;
  }
  std::fclose(file);
  return sum;
}

int UnloadBook() {
  delete CurrentVolumeList;
  CurrentVolumeList = nullptr;
  return 1;
}

void ReleaseSupersededBooks() {
  SupersededLists().clear();
}
