/*
 * Turns a DAISY 3 package and its navigation file into one volume at the end of the list.
 * ReadPackageVolume reads the package, finds the navigation file, settles title and creator, and
 * appends the volume under a bare root node. The remaining fields are set on the list's tail
 * afterwards. Headings are not built here: BuildDaisy3Tree does that later from the navigation
 * path, the spine and, for the first volume, the bytes kept in nccBytes.
 */
#include "book/daisy3_volume.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "book/ascii_text.h"
#include "book/book_bytes.h"
#include "book/book_files.h"
#include "book/book_loader.h"
#include "book/daisy3_ncx.h"
#include "book/daisy3_package.h"
#include "book/daisy3_text.h"
#include "book/declared_charset.h"
#include "book/smil_time.h"
#include "book/unicode_bom.h"
#include "logging/log.h"

namespace {

std::optional<std::string> NavigationPath(const VolumeList& list, const std::string& opfPath,
                                          const Daisy3Package& package) {
  if (!package.navigation.empty()) {
    std::optional<std::string> path =
        ConfineBookLink(list.folder, Daisy3LinkPath(package.navigation), FolderInside(list.folder, opfPath));
    // A link that is refused and one that leads to no file end alike: a warning, then the search
    // beside the package.
    if (path) {
      if (std::optional<std::string> found = FindBookFile(*path)) return found;
    }
    LogWarning(LogArea::Book, "the navigation file " + package.navigation + " of " + opfPath +
                                  " cannot be found; looking for one beside it");
  }
  return FirstFileEndingIn(FolderOf(opfPath), ".ncx");
}

std::shared_ptr<const SmilSpine> SpineOf(const VolumeList& list, const std::string& opfPath,
                                         const Daisy3Package& package) {
  auto spine = std::make_shared<SmilSpine>();
  spine->bookFolder = list.folder;
  const std::string from = FolderInside(list.folder, opfPath);
  for (const std::string& href : package.spine) {
    // A refused link leaves no gap, so a file's index in the spine counts only the files kept and
    // may be lower than its place in the package.
    if (std::optional<std::string> path = ConfineBookLink(list.folder, Daisy3LinkPath(href), from))
      spine->files.push_back(std::move(*path));
  }
  if (spine->files.size() < package.spine.size()) {
    LogWarning(LogArea::Book, std::to_string(package.spine.size() - spine->files.size()) +
                                  " spine files of " + opfPath + " lie outside the book's folder; left out");
  }
  return spine;
}

}  // namespace

// Directory order is unspecified, so every entry is looked at and the smallest name in byte order
// wins: "a.ncx" before "b.ncx", but "B.ncx" before both. A folder that cannot be opened gives
// none; an error midway ends the search with the best name so far.
std::optional<std::string> FirstFileEndingIn(const std::string& folder, std::string_view extension) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
  std::optional<std::string> first;
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    // A name that is nothing but the extension, such as ".ncx", does not count.
    if (name.size() <= extension.size() || !EndsWithIgnoringAsciiCase(name, extension)) continue;
    // Kept apart from the loop's error, so that an entry whose kind cannot be told is skipped
    // without ending the search.
    std::error_code kindError;
    if (!entries->is_regular_file(kindError)) continue;
    if (!first || name < *first) first = name;
  }
  if (!first) return std::nullopt;
  return folder + *first;
}

// Every return before Append leaves the list as it was. With opfPath empty the package stays
// blank, so title and creator come from the navigation file.
PackageReading ReadPackageVolume(VolumeList& list, const std::string& opfPath, const std::string& ncxPath) {
  Daisy3Package package;
  std::optional<std::string> opfBytes;
  if (!opfPath.empty()) {
    opfBytes = ReadBookBytes(opfPath);
    if (!opfBytes) return PackageReading::Unreadable;
    package = ReadDaisy3Package(Utf8FromUnicodeBom(*opfBytes));
  }
  // A given ncxPath is the only one tried: when it is not found, no other navigation file is
  // looked for.
  std::optional<std::string> navigation =
      !ncxPath.empty() ? FindBookFile(ncxPath) : NavigationPath(list, opfPath, package);
  if (!navigation) {
    LogWarning(LogArea::Book, opfPath + " has no navigation file (.ncx) to read headings from");
    return PackageReading::NoNavigationFile;
  }
  std::optional<std::string> ncxRaw = ReadBookBytes(*navigation);
  if (!ncxRaw) return PackageReading::Unreadable;
  // The mark and the fingerprint are taken from the raw bytes, before the conversion below
  // consumes them.
  const bool marked = HasUnicodeBom(*ncxRaw);
  const std::uint64_t fingerprint = BytesFingerprint(opfBytes ? *opfBytes : *ncxRaw);
  std::string ncx = Utf8FromUnicodeBom(std::move(*ncxRaw));

  // A title of blanks alone counts as none; any other is kept as written, outer blanks included.
  std::string title = TrimAsciiSpace(package.title).empty() ? std::string() : package.title;
  std::string creator = package.creator;
  // The navigation file is parsed here only when the package leaves one of the two open; a title
  // still empty then becomes the folder's name.
  if (title.empty() || creator.empty()) {
    const Daisy3Ncx heads = ReadDaisy3Ncx(ncx);
    if (title.empty()) title = heads.docTitle;
    if (creator.empty()) creator = heads.docAuthor;
  }
  if (title.empty()) title = FolderName(list.folder);

  auto* root = new SectionNode(0, 0, SectionKindRoot, title, std::string());
  const std::string& volumePath = opfPath.empty() ? *navigation : opfPath;
  if (list.Append(root, volumePath, fingerprint, creator.c_str(), package.description.c_str(),
                  package.identifier.c_str(), package.language.c_str(), package.source.c_str(), title.c_str(),
                  package.type.c_str(), package.narrator.c_str()) != 1) {
    return PackageReading::Unreadable;
  }
  BookVolume* volume = list.tail;
  volume->format = "daisy3";
  volume->legacyFingerprint = 0;
  volume->bookFolder = list.folder;
  volume->navigationPath = *navigation;
  volume->totalTime = DeclaredTime(package.totalTime);
  // Without a package the spine stays unset, which makes BuildDaisy3Tree derive one from the
  // navigation links.
  if (!opfPath.empty()) volume->spine = SpineOf(list, opfPath, package);
  // Marked text has been converted to UTF-8 above, so an encoding it declares no longer describes
  // these bytes.
  volume->charset = marked ? "utf-8" : DeclaredCharset(ncx);
  if (volume->charset.empty()) volume->charset = "utf-8";
  // Moved last, since the charset is read from it. Other volumes keep no bytes, and
  // BuildDaisy3Tree reads their navigation file again.
  if (volume == list.head) volume->nccBytes = std::move(ncx);
  return PackageReading::Read;
}
