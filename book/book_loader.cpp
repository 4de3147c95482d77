#include "book/book_loader.h"

#include <array>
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

// The Dublin Core fields, in the order VolumeList::Append takes them.
enum DublinCoreField {
  kCreator,
  kDescription,
  kIdentifier,
  kLanguage,
  kSource,
  kTitle,
  kType,
  kNarrator,
  kFields
};

constexpr const char* kFieldNames[kFields] = {"DC:CREATOR", "DC:DESCRIPTION", "DC:IDENTIFIER", "DC:LANGUAGE",
                                              "DC:SOURCE",  "DC:TITLE",       "DC:TYPE",       "DC:NARRATOR"};

bool ReadVolume(VolumeList& list, const std::string& nccPath) {
  auto core = std::make_unique<std::array<MetaField, kFields>>();
  for (int f = 0; f < kFields; ++f) (*core)[f].name = kFieldNames[f];
  {
    BookTextFile ncc(nccPath);
    if (!ncc.IsOpen()) return false;
    // One pass gives each field what MetaContent would, without a read per field.
    MetaContents(ncc, core->data(), core->size(), "CONTENT");
  }
  std::uint32_t fingerprint = BookFingerprint(nccPath);
  auto field = [&core](DublinCoreField f) { return (*core)[f].value; };
  auto* root = new SectionNode(0, 0, SectionKindRoot, field(kTitle), std::string());
  if (list.Append(root, nccPath, fingerprint, field(kCreator), field(kDescription), field(kIdentifier),
                  field(kLanguage), field(kSource), field(kTitle), field(kType), field(kNarrator)) != 1) {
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
