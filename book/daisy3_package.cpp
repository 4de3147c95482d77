/*
 * Reads the package file's tokens once, gathering metadata, manifest items and spine ids, and
 * joins them at the end. Take passes each start tag on by its name without the namespace prefix,
 * while field points at the string that the following text tokens fill until an end tag. Items and
 * spine entries are only stored as they come; Finish looks the spine's ids up in the manifest, so
 * the two may stand in either order.
 */
#include "book/daisy3_package.h"

#include <deque>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "book/ascii_text.h"
#include "book/book_model.h"
#include "book/daisy3_text.h"
#include "book/markup_tokenizer.h"
#include "logging/log.h"

namespace {

struct ManifestItem {
  std::string href;
  std::string mediaType;
};

// The name after its namespace prefix: "dc:Title" is "Title".
std::string_view LocalName(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The extension counts only when no media type is given: "a.smil" declared as text/xml is not
// taken. Daisy3LinkPath drops a fragment first, so "a.smil#x" still ends in .smil.
bool IsSmil(const ManifestItem& item) {
  return EqualsIgnoringAsciiCase(item.mediaType, "application/smil") ||
         EqualsIgnoringAsciiCase(item.mediaType, "application/smil+xml") ||
         (item.mediaType.empty() && EndsWithIgnoringAsciiCase(Daisy3LinkPath(item.href), ".smil"));
}

// Unlike a SMIL item, one ending in .ncx is taken whatever its media type says.
bool IsNcx(const ManifestItem& item) {
  return EqualsIgnoringAsciiCase(item.mediaType, "application/x-dtbncx+xml") ||
         EndsWithIgnoringAsciiCase(Daisy3LinkPath(item.href), ".ncx");
}

// A missing attribute reads as an empty one, so callers need to test for emptiness only.
std::string Value(const MarkupToken& token, std::string_view name) {
  return std::string(token.Attribute(name).value_or(std::string_view()));
}

class PackageReader {
 public:
  Daisy3Package Read(std::string_view opf) {
    MarkupTokenizer tokenizer(opf);
    MarkupToken token;
    while (tokenizer.Next(&token)) Take(token);
    Finish();
    if (!cutTexts.empty()) {
      LogWarning(LogArea::Book, "texts of a package file (.opf) longer than " +
                                    std::to_string(kMaxBookTextBytes) + " bytes are cut there: " + cutTexts);
    }
    return std::move(package);
  }

 private:
  void Take(const MarkupToken& token) {
    const bool start = token.kind == MarkupTokenKind::StartTag;
    const bool end = token.kind == MarkupTokenKind::EndTag;
    if (token.kind == MarkupTokenKind::Text) {
      // Text outside an open field is passed over, such as the blanks between elements.
      if (field && !fieldCut && !AppendCollapsed(token.text, field)) Cut(LocalName(fieldName));
      return;
    }
    if (!start && !end) return;
    const std::string_view local = LocalName(token.name);
    // The first end tag ends the open field, whatever its name, and is not looked at further.
    if (field && end) {
      TrimCollapsed(field);
      field = nullptr;
      fieldCut = false;
      return;
    }
    if (!start) {
      if (EqualsIgnoringAsciiCase(local, "metadata")) inMetadata = false;
      return;
    }
    if (EqualsIgnoringAsciiCase(local, "package")) uniqueId = Value(token, "unique-identifier");
    // An empty metadata element has no content to wait for, so it does not set the flag.
    if (EqualsIgnoringAsciiCase(local, "metadata")) inMetadata = !token.selfClosing;
    if (inMetadata) TakeMetadata(token, local);
    if (EqualsIgnoringAsciiCase(local, "item")) TakeItem(token);
    if (EqualsIgnoringAsciiCase(local, "spine")) toc = Value(token, "toc");
    if (EqualsIgnoringAsciiCase(local, "itemref")) spineIds.push_back(Value(token, "idref"));
  }

  // An element without a prefix, such as a dc-metadata wrapper, is passed over here, yet the
  // elements inside it still come through, since inMetadata lasts until metadata itself ends.
  void TakeMetadata(const MarkupToken& token, std::string_view local) {
    if (token.NameIs("meta")) {
      const std::string_view name = token.Attribute("name").value_or(std::string_view());
      std::string* meta = EqualsIgnoringAsciiCase(name, "dtb:narrator")    ? &package.narrator
                          : EqualsIgnoringAsciiCase(name, "dtb:totalTime") ? &package.totalTime
                                                                           : nullptr;
      // Empty means not given so far: a first meta with empty content leaves room for a later one.
      if (meta && meta->empty()) {
        if (!AppendCollapsed(token.Attribute("content").value_or(std::string_view()), meta)) Cut(name);
        TrimCollapsed(meta);
      }
      return;
    }
    // Dublin Core elements carry their namespace's prefix ("dc:Title").
    if (token.name.find(':') == std::string_view::npos) return;
    struct Named {
      std::string_view name;
      std::string* text;
    };
    const Named fields[] = {
        {"title", &package.title},       {"creator", &package.creator}, {"description", &package.description},
        {"language", &package.language}, {"source", &package.source},   {"type", &package.type}};
    if (EqualsIgnoringAsciiCase(local, "identifier")) {
      // Each identifier is kept, because Finish settles which one counts. Both lists grow
      // together, for a self-closing element too, so an index means the same identifier in each.
      identifiers.emplace_back();
      identifierIds.push_back(Value(token, "id"));
      Open(token, &identifiers.back());
      return;
    }
    for (const Named& named : fields) {
      if (EqualsIgnoringAsciiCase(local, named.name) && named.text->empty()) return Open(token, named.text);
    }
  }

  void Open(const MarkupToken& token, std::string* text) {
    // An element that can hold no text must not open a field, or text that follows it could land
    // there.
    if (token.selfClosing) return;
    field = text;
    fieldName = std::string(token.name);
  }

  // The text did not fit: it ends where it was cut, nothing more is added, and the log says so.
  void Cut(std::string_view name) {
    fieldCut = true;
    cutTexts += (cutTexts.empty() ? "" : ", ") + std::string(name);
  }

  void TakeItem(const MarkupToken& token) {
    std::string id = Value(token, "id");
    // The first item with an id wins, and one without an id could not be named by the spine. As no
    // empty id gets in, an empty toc finds nothing in Finish.
    if (id.empty() || manifest.contains(id)) return;
    // Has to come before the emplace, which moves id away.
    itemOrder.push_back(id);
    manifest.emplace(std::move(id), ManifestItem{Value(token, "href"), Value(token, "media-type")});
  }

  void Finish() {
    for (std::size_t i = 0; i < identifiers.size(); ++i) {
      if (!uniqueId.empty() && identifierIds[i] == uniqueId) package.identifier = identifiers[i];
    }
    // Also reached when the element that unique-identifier names held no text.
    if (package.identifier.empty() && !identifiers.empty()) package.identifier = identifiers.front();
    std::unordered_set<std::string> listed;
    for (const std::string& id : spineIds) {
      auto item = manifest.find(id);
      // A spine id with no item, or with one that is not SMIL, is passed over.
      if (item == manifest.end() || !IsSmil(item->second)) continue;
      // Compared by decoded path: "a%20b.smil" and "a b.smil" are one file, listed once with the
      // href that came first.
      if (listed.insert(Daisy3LinkPath(item->second.href)).second) package.spine.push_back(item->second.href);
    }
    // A toc that names no item, or one that is not an NCX, falls through to the search below.
    if (auto item = manifest.find(toc); item != manifest.end() && IsNcx(item->second)) {
      package.navigation = item->second.href;
      return;
    }
    // The manifest's order is the file's; the map's is not.
    for (const std::string& id : itemOrder) {
      // The lookup cannot fail, as TakeItem adds each id to itemOrder and manifest together.
      if (IsNcx(manifest.at(id))) {
        package.navigation = manifest.at(id).href;
        return;
      }
    }
  }

  Daisy3Package package;
  std::string* field = nullptr;  // the element whose text is being read
  std::string fieldName;
  bool fieldCut = false;
  std::string cutTexts;  // the names of the texts cut, for the log
  bool inMetadata = false;
  std::string uniqueId;
  std::deque<std::string> identifiers;  // a deque: field may point at the last one while more come
  std::vector<std::string> identifierIds;
  std::unordered_map<std::string, ManifestItem> manifest;
  std::vector<std::string> itemOrder;
  std::string toc;
  std::vector<std::string> spineIds;
};

}  // namespace

Daisy3Package ReadDaisy3Package(std::string_view opf) {
  return PackageReader().Read(opf);
}
