#include "book/book_loader.h"

#include <sys/stat.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "book/ascii_text.h"
#include "book/book_bytes.h"
#include "book/book_files.h"
#include "book/book_text_lines.h"
#include "book/daisy3_volume.h"
#include "book/declared_charset.h"
#include "book/markup_scanner.h"
#include "book/markup_tokenizer.h"
#include "book/smil_time.h"
#include "book/unicode_bom.h"
#include "logging/log.h"

VolumeList* CurrentVolumeList = nullptr;

namespace {

constexpr std::size_t kFingerprintBlock = 32768;

// Lists replaced as current by a later LoadBook; the navigator may still show one.
std::vector<std::unique_ptr<VolumeList>>& SupersededLists() {
  static std::vector<std::unique_ptr<VolumeList>> lists;
  return lists;
}

// Atomic as a book may be loaded beside the window and its failure read by the window.
std::atomic<BookLoadFailure> lastLoadFailure = BookLoadFailure::None;

// The list when the load gave a book, else none; either way the failure is noted.
VolumeList* Loaded(VolumeList* list, bool read) {
  lastLoadFailure = read ? BookLoadFailure::None : BookLoadFailure::Other;
  return read ? list : nullptr;
}

VolumeList* Loaded(VolumeList* list, PackageReading reading) {
  if (reading == PackageReading::NoNavigationFile) {
    lastLoadFailure = BookLoadFailure::NoNavigationFile;
    return nullptr;
  }
  return Loaded(list, reading == PackageReading::Read);
}

// The Dublin Core fields, in the order VolumeList::Append takes them, then the narrator
// most books write under the NCC's own name instead, then the book's length.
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
  kTotalTime,
  kMetaNames
};

constexpr const char* kMetaNameTexts[kMetaNames] = {
    "DC:CREATOR", "DC:DESCRIPTION", "DC:IDENTIFIER", "DC:LANGUAGE",  "DC:SOURCE",
    "DC:TITLE",   "DC:TYPE",        "DC:NARRATOR",   "NCC:NARRATOR", "NCC:TOTALTIME",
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
      if (title.size() > kMaxBookTextBytes) {
        title.resize(BoundedBookText(title).size());
        LogWarning(LogArea::Book, "the title element is longer than " + std::to_string(kMaxBookTextBytes) +
                                      " bytes; the book's title is cut there");
        return title;
      }
    }
  }
  return title;
}

// DC:TITLE, else the NCC's title element, else the book folder's name: a book always
// shows some title.
std::string VolumeTitle(const std::string& dcTitle, std::string_view ncc, std::string_view bookFolder) {
  if (!IsBlank(dcTitle)) return dcTitle;
  std::string title = HeadTitle(ncc);
  return title.empty() ? FolderName(bookFolder) : title;
}

// Reads the NCC once: its fields, fingerprint and charset here, its headings later from
// the bytes the first volume keeps for BuildSectionTree (later volumes are not shown, and
// a library of thousands would hold every NCC).
bool ReadVolume(VolumeList& list, const std::string& nccPath) {
  std::optional<std::string> bytes = ReadBookBytes(nccPath);
  if (!bytes) return false;
  // Every byte of the file counts, as written; the readers see it as UTF-8.
  NccPrints prints;
  if (bytes->size() < kMaxBookFileBytes) {
    prints.Add(*bytes);
  } else {
    prints = PrintsOfFile(nccPath).value_or(NccPrints{0, 0});
  }
  const bool marked = HasUnicodeBom(*bytes);
  *bytes = Utf8FromUnicodeBom(std::move(*bytes));
  auto meta = std::make_unique<std::array<MetaField, kMetaNames>>();
  for (int m = 0; m < kMetaNames; ++m) (*meta)[m].name = kMetaNameTexts[m];
  BookTextLines ncc(*bytes);
  // One pass gives each field what MetaContent would, without a read per field.
  MetaContents(ncc, meta->data(), meta->size(), "CONTENT");
  for (const MetaField& cut : *meta) {
    if (!cut.cut) continue;
    LogWarning(LogArea::Book, std::string(cut.name) + " of " + nccPath + " is longer than " +
                                  std::to_string(kMaxBookTextBytes) + " bytes; it is cut there");
  }
  auto field = [&meta](MetaName m) { return (*meta)[m].value.c_str(); };
  const std::string title = VolumeTitle((*meta)[kTitle].value, *bytes, list.folder);
  const char* narrator = IsBlank(field(kNarrator)) ? field(kNccNarrator) : field(kNarrator);
  auto* root = new SectionNode(0, 0, SectionKindRoot, title, std::string());
  if (list.Append(root, nccPath, prints.hash, field(kCreator), field(kDescription), field(kIdentifier),
                  field(kLanguage), field(kSource), title.c_str(), field(kType), narrator) != 1) {
    return false;
  }
  BookVolume* volume = list.tail;
  volume->legacyFingerprint = prints.sum;
  volume->bookFolder = list.folder;
  volume->totalTime = DeclaredTime(field(kTotalTime));
  // A byte-order mark says more than any declaration, as browsers take it.
  volume->charset = marked ? "utf-8" : DeclaredCharset(*bytes);
  if (volume == list.head) volume->nccBytes = std::move(bytes);
  return true;
}

constexpr int kMaxLibraryDepth = 16;

// One file's identity (device and inode), whatever path or letter case names it.
using FileId = std::pair<dev_t, ino_t>;

std::optional<FileId> IdOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileId{status.st_dev, status.st_ino};
}

bool NamesLibrary(std::string_view path) {
  return EqualsIgnoringAsciiCase(path.substr(path.rfind('/') + 1), "DISCINFO.HTML");
}

// Reads a library's volumes into the list, passing over (logged, and named in
// unreadVolumes) each one that cannot be read. A volume that is itself a DISCINFO.HTML is
// read as a library in turn; each library file is read once, so one that lists itself or
// a library above it adds nothing the second time. Every link is confined to the list's
// folder, the top library's.
class LibraryReader {
 public:
  explicit LibraryReader(VolumeList& volumes) : list(volumes) {}

  // False when the DISCINFO.HTML has no body to read links from.
  bool Read(const std::string& discinfoPath, const std::string& relativeFolder, int depth) {
    if (std::optional<FileId> id = IdOf(discinfoPath)) readLibraries.insert(*id);
    std::optional<std::string> bytes = ReadBookText(discinfoPath);
    if (!bytes) return false;
    BookTextLines discinfo(*bytes);
    if (!RewindAndSeekLine(discinfo, "<BODY>")) return false;
    char line[kTextCapacity];
    while (discinfo.ReadLine(line) && !FindInLine(line, "</BODY>")) {
      std::string_view link = TagAttribute(line, "<A", "HREF");
      // A line without a link names no volume: text between the links.
      if (link.empty()) continue;
      ReadLinked(discinfoPath, std::string(link), relativeFolder, depth);
    }
    return true;
  }

 private:
  // relativeFolder: the folder of the DISCINFO.HTML that holds the link, inside the list's.
  void ReadLinked(const std::string& discinfoPath, const std::string& written,
                  const std::string& relativeFolder, int depth) {
    std::optional<std::string> path = ConfineBookLink(list.folder, written, relativeFolder);
    if (!path) return PassOver(discinfoPath, written, "leaves the library's folder");
    if (list.count == 0xFFFF)
      return PassOver(discinfoPath, written, "is past the most volumes a library holds");
    if (!NamesLibrary(*path)) {
      if (!ReadVolume(list, *path))
        PassOver(discinfoPath, written, "is missing, no regular file or unreadable");
      return;
    }
    std::optional<std::string> found = FindBookFile(*path);
    std::optional<FileId> id = found ? IdOf(*found) : std::nullopt;
    if (!id) return PassOver(discinfoPath, written, "is missing, no regular file or unreadable");
    if (readLibraries.contains(*id)) {
      return PassOver(discinfoPath, written, "is a library read already: the libraries loop");
    }
    if (depth >= kMaxLibraryDepth) return PassOver(discinfoPath, written, "lies too many libraries deep");
    if (!Read(*found, FolderOf(*path).substr(list.folder.size()), depth + 1))
      PassOver(discinfoPath, written, "is a library without a body");
  }

  void PassOver(const std::string& discinfoPath, const std::string& written, const char* why) {
    LogWarning(LogArea::Book,
               "the library volume " + written + " of " + discinfoPath + " " + why + "; passed over");
    list.unreadVolumes.push_back(written);
  }

  VolumeList& list;
  std::set<FileId> readLibraries;
};

bool LoadSingleBook(VolumeList& list) {
  return ReadVolume(list, list.folder + "NCC.HTML");
}

// A library that gives no volume leaves the NCC.HTML beside it to be read.
bool LoadLibraryOrBookBeside(VolumeList& list, const std::string& discinfoPath) {
  if (!LibraryReader(list).Read(discinfoPath, std::string(), 0)) {
    LogWarning(LogArea::Book,
               discinfoPath + " has no body to read volumes from; reading the NCC.HTML beside it");
  } else if (list.count > 0) {
    return true;
  } else {
    LogWarning(LogArea::Book,
               discinfoPath + " gives no volume that can be read; reading the NCC.HTML beside it");
  }
  return LoadSingleBook(list);
}

VolumeList* NewCurrentList(std::string folder) {
  if (CurrentVolumeList) SupersededLists().emplace_back(CurrentVolumeList);
  auto* list = new VolumeList;
  CurrentVolumeList = list;
  list->folder = std::move(folder);
  if (list->folder.empty() || list->folder.back() != '/') list->folder += '/';
  return list;
}

}  // namespace

VolumeList* LoadBook(const std::string& folder) {
  // DISCINFO.HTML and NCC.HTML are looked for in the same folder, which may hold
  // 100,000 files: it is read once.
  BookFolderListings listings;
  VolumeList* list = NewCurrentList(folder);
  std::optional<std::string> discinfoPath = FindBookFile(list->folder + "DISCINFO.HTML");
  if (discinfoPath) return Loaded(list, LoadLibraryOrBookBeside(*list, *discinfoPath));
  if (!BookFileExists(list->folder + "NCC.HTML")) {
    if (std::optional<std::string> package = FirstFileEndingIn(list->folder, ".opf"))
      return Loaded(list, ReadPackageVolume(*list, *package, std::string()));
  }
  return Loaded(list, LoadSingleBook(*list));
}

VolumeList* LoadPackageBook(const std::string& path) {
  BookFolderListings listings;
  const std::string folder = FolderOf(path);
  VolumeList* list = NewCurrentList(folder.empty() ? "./" : folder);
  std::optional<std::string> found = FindBookFile(list->folder + path.substr(folder.size()));
  if (!found) return Loaded(list, false);
  const std::string_view name = *found;
  const bool navigation = EndsWithIgnoringAsciiCase(name, ".ncx");
  std::string package = *found;
  if (navigation) package = FirstFileEndingIn(list->folder, ".opf").value_or(std::string());
  return Loaded(list, ReadPackageVolume(*list, package, navigation ? *found : std::string()));
}

bool NamesPackageBook(std::string_view path) {
  if (path.size() < 5 || path[path.size() - 5] == '/') return false;
  return EndsWithIgnoringAsciiCase(path, ".opf") || EndsWithIgnoringAsciiCase(path, ".ncx");
}

VolumeList* LoadBookAt(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return LoadBook(path);
  const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
  if (EqualsIgnoringAsciiCase(name, "NCC.HTML")) return LoadNccBook(path);
  if (NamesLibrary(path)) return LoadBook(FolderOf(path).empty() ? "./" : FolderOf(path));
  if (NamesPackageBook(path)) return LoadPackageBook(path);
  return Loaded(nullptr, false);
}

std::uint64_t BytesFingerprint(std::string_view bytes) {
  NccPrints prints;
  prints.Add(bytes);
  return prints.hash;
}

VolumeList* LoadNccBook(const std::string& nccPath) {
  BookFolderListings listings;
  const std::string folder = FolderOf(nccPath);
  VolumeList* list = NewCurrentList(folder.empty() ? "./" : folder);
  return Loaded(list, ReadVolume(*list, list->folder + nccPath.substr(folder.size())));
}

std::uint64_t BookFingerprint(const std::string& path) {
  std::optional<NccPrints> prints = PrintsOfFile(path);
  return prints ? prints->hash : 0;
}

std::uint32_t LegacyBookFingerprint(const std::string& path) {
  std::optional<NccPrints> prints = PrintsOfFile(path);
  return prints ? prints->sum : 0;
}

BookLoadFailure LastBookLoadFailure() {
  return lastLoadFailure;
}

void ForgetBookLoadFailure() {
  lastLoadFailure = BookLoadFailure::None;
}

int UnloadBook() {
  delete CurrentVolumeList;
  CurrentVolumeList = nullptr;
  return 1;
}

void ReleaseSupersededBooks() {
  SupersededLists().clear();
}
