#include "book/book_loader.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "book/ascii_text.h"
#include "book/book_bytes.h"
#include "book/book_files.h"
#include "book/book_text_lines.h"
#include "book/declared_charset.h"
#include "book/markup_scanner.h"
#include "book/markup_tokenizer.h"

VolumeList* CurrentVolumeList = nullptr;

namespace {

constexpr std::size_t kFingerprintBlock = 32768;

// Lists replaced as current by a later LoadBook; the navigator may still show one.
std::vector<std::unique_ptr<VolumeList>>& SupersededLists() {
  static std::vector<std::unique_ptr<VolumeList>> lists;
  return lists;
}

// The Dublin Core fields, in the order VolumeList::Append takes them, then the narrator
// most books write under the NCC's own name instead.
enum MetaName {
  kCreator,
  kDescription,
  kIdentifier,
  kLanguage,
  kSource,
  kTitle,
  kType,
  kNarrator,
  kNccNarrator,
  kMetaNames
};

constexpr const char* kMetaNameTexts[kMetaNames] = {
    "DC:CREATOR", "DC:DESCRIPTION", "DC:IDENTIFIER", "DC:LANGUAGE",  "DC:SOURCE",
    "DC:TITLE",   "DC:TYPE",        "DC:NARRATOR",   "NCC:NARRATOR",
};

constexpr std::uint64_t kFnvOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Both prints of the same bytes, taken in one pass: FNV-1a 64, which the order of the
// bytes changes, and the byte sum that named books before it (every byte XOR 0xA001,
// modulo 2 to the power 32), still needed to find their settings.
struct NccPrints {
  std::uint64_t hash = kFnvOffsetBasis;
  std::uint32_t sum = 0;

  void Add(std::string_view bytes) {
    for (char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      hash = (hash ^ byte) * kFnvPrime;
      sum += byte ^ 0xA001u;
    }
  }
};

// None when the file cannot be opened.
std::optional<NccPrints> PrintsOfFile(const std::string& path) {
  std::FILE* file = OpenBookFile(path, "rb");
  if (!file) return std::nullopt;
  std::vector<char> block(kFingerprintBlock);
  NccPrints prints;
  std::size_t got;
  while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
    prints.Add(std::string_view(block.data(), got));
  }
  std::fclose(file);
  return prints;
}

bool IsBlank(std::string_view text) {
  return TrimAsciiSpace(text).empty();
}

// The text of the title element before the body, blanks collapsed, entities kept as
// the file writes them; empty when there is none. Tags inside it are left out.
std::string HeadTitle(std::string_view ncc) {
  MarkupTokenizer tokenizer(ncc);
  MarkupToken token;
  std::string title;
  bool inside = false;
  bool blankPending = false;
  while (tokenizer.Next(&token)) {
    const bool start = token.kind == MarkupTokenKind::StartTag;
    const bool end = token.kind == MarkupTokenKind::EndTag;
    if ((start && token.NameIs("body")) || (end && token.NameIs("head"))) break;
    if (!inside) {
      inside = start && token.NameIs("title") && !token.selfClosing;
      continue;
    }
    if (end && token.NameIs("title")) break;
    if (token.kind != MarkupTokenKind::Text) continue;
    for (char c : token.text) {
      if (IsAsciiSpace(c)) {
        blankPending = !title.empty();
        continue;
      }
      if (blankPending) title.push_back(' ');
      blankPending = false;
      title.push_back(c);
      // The volume keeps no more than this.
      if (title.size() >= kTextCapacity - 1) {
        title.resize(kTextCapacity - 1);
        return title;
      }
    }
  }
  return title;
}

// The last name of the folder, which ends in "/"; empty for the file system's root.
std::string FolderName(std::string_view folder) {
  while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  return std::string(folder.substr(folder.rfind('/') + 1));
}

// DC:TITLE, else the NCC's title element, else the book folder's name: a book always
// shows some title.
std::string VolumeTitle(const char* dcTitle, std::string_view ncc, std::string_view bookFolder) {
  if (!IsBlank(dcTitle)) return dcTitle;
  std::string title = HeadTitle(ncc);
  return title.empty() ? FolderName(bookFolder) : title;
}

// Reads the NCC once: its fields, fingerprint and charset here, its headings later from
// the bytes the volume keeps for BuildSectionTree.
bool ReadVolume(VolumeList& list, const std::string& nccPath) {
  std::optional<std::string> bytes = ReadBookBytes(nccPath);
  if (!bytes) return false;
  auto meta = std::make_unique<std::array<MetaField, kMetaNames>>();
  for (int m = 0; m < kMetaNames; ++m) (*meta)[m].name = kMetaNameTexts[m];
  BookTextLines ncc(*bytes);
  // One pass gives each field what MetaContent would, without a read per field.
  MetaContents(ncc, meta->data(), meta->size(), "CONTENT");
  // A file cut at the size limit may hold more, and every byte counts.
  NccPrints prints;
  if (bytes->size() < kMaxBookFileBytes) {
    prints.Add(*bytes);
  } else {
    prints = PrintsOfFile(nccPath).value_or(NccPrints{0, 0});
  }
  auto field = [&meta](MetaName m) { return (*meta)[m].value; };
  const std::string title = VolumeTitle(field(kTitle), *bytes, list.folder);
  const char* narrator = IsBlank(field(kNarrator)) ? field(kNccNarrator) : field(kNarrator);
  auto* root = new SectionNode(0, 0, SectionKindRoot, title, std::string());
  if (list.Append(root, nccPath, prints.hash, field(kCreator), field(kDescription), field(kIdentifier),
                  field(kLanguage), field(kSource), title.c_str(), field(kType), narrator) != 1) {
    return false;
  }
  BookVolume* volume = list.head;
  while (volume->next) volume = volume->next;
  volume->legacyFingerprint = prints.sum;
  volume->charset = DeclaredCharset(*bytes);
  volume->nccBytes = std::move(bytes);
  return true;
}

bool LoadLibrary(VolumeList& list, const std::string& discinfoPath) {
  std::optional<std::string> bytes = ReadBookBytes(discinfoPath);
  if (!bytes) return false;
  BookTextLines discinfo(*bytes);
  if (!RewindAndSeekLine(discinfo, "<BODY>")) return false;
  char line[kTextCapacity];
  while (discinfo.ReadLine(line)) {
    if (FindInLine(line, "</BODY>")) return true;
    std::string link = JoinBookLink(std::string(), TagAttribute(line, "<A", "HREF"));
    if (link.rfind("./", 0) == 0) link.erase(0, 2);
    // A line without a link names the folder itself, which is no volume either.
    if (!ReadVolume(list, list.folder + link)) return false;
  }
  return true;
}

bool LoadSingleBook(VolumeList& list) {
  return ReadVolume(list, list.folder + "NCC.HTML");
}

}  // namespace

VolumeList* LoadBook(const std::string& folder) {
  // DISCINFO.HTML and NCC.HTML are looked for in the same folder, which may hold
  // 100,000 files: it is read once.
  BookFolderListings listings;
  if (CurrentVolumeList) SupersededLists().emplace_back(CurrentVolumeList);
  auto* list = new VolumeList;
  CurrentVolumeList = list;
  list->folder = folder;
  if (list->folder.empty() || list->folder.back() != '/') list->folder += '/';

  std::optional<std::string> discinfoPath = FindBookFile(list->folder + "DISCINFO.HTML");
  bool loaded = discinfoPath ? LoadLibrary(*list, *discinfoPath) : LoadSingleBook(*list);
  return loaded ? list : nullptr;
}

std::uint64_t BookFingerprint(const std::string& path) {
  std::optional<NccPrints> prints = PrintsOfFile(path);
  return prints ? prints->hash : 0;
}

std::uint32_t LegacyBookFingerprint(const std::string& path) {
  std::optional<NccPrints> prints = PrintsOfFile(path);
  return prints ? prints->sum : 0;
}

int UnloadBook() {
  delete CurrentVolumeList;
  CurrentVolumeList = nullptr;
  return 1;
}

void ReleaseSupersededBooks() {
  SupersededLists().clear();
}
