#include "tools/report/book_report.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>

#include "book/book_files.h"
#include "book/book_finding.h"
#include "book/book_loader.h"
#include "book/clip_reader.h"
#include "book/clip_text.h"
#include "book/display_text.h"
#include "book/reading_choice.h"
#include "book/section_tree.h"
#include "book/text_link.h"
#include "book/zip_book.h"
#include "book/zip_cache.h"
#include "navigator/heading_text_decoder.h"
#include "tools/report/json_writer.h"

namespace {

// JsonWriter::String copies bytes from 0x20 upwards as they are and so needs UTF-8; DisplayText
// makes stored bytes fit for it.
void Text(JsonWriter& json, const char* key, std::string_view bytes) {
  json.Key(key);
  json.String(DisplayText(bytes));
}

// Normal leaves the switch by break, so a value outside the enumerators also comes out as
// "normal". Without a default label a compiler can still warn about a kind added later.
const char* PageKindName(PageKind kind) {
  switch (kind) {
    case PageKind::Front:
      return "front";
    case PageKind::Special:
      return "special";
    case PageKind::Normal:
      break;
  }
  return "normal";
}

void Pages(JsonWriter& json, const BookVolume& volume) {
  json.Key("pages");
  json.BeginArray();
  for (const PageTarget& page : volume.pages) {
    json.BeginObject();
    json.Key("label");
    json.String(ShownNccText(page.label, volume.charset));
    json.Key("kind");
    json.String(PageKindName(page.kind));
    // An empty link stays empty instead of becoming a lone "#"; a.smil with fragment p5 gives
    // a.smil#p5.
    Text(json, "smilRef", page.smilRef.empty() ? std::string() : page.smilRef + "#" + page.fragment);
    json.EndObject();
  }
  json.EndArray();
}

void Volume(JsonWriter& json, const BookVolume& volume) {
  json.BeginObject();
  Text(json, "nccPath", volume.nccPath);
  json.Key("format");
  json.String(volume.format);
  json.Key("navLists");
  // Number is overloaded for double and both 64-bit integers, so a plain int would be ambiguous
  // without the cast.
  json.Number(static_cast<std::int64_t>(volume.navLists));
  json.Key("fingerprint");
  json.Number(volume.fingerprint);
  Text(json, "creator", volume.creator);
  Text(json, "description", volume.description);
  Text(json, "identifier", volume.identifier);
  Text(json, "language", volume.language);
  Text(json, "source", volume.source);
  Text(json, "title", volume.title);
  Text(json, "type", volume.type);
  Text(json, "narrator", volume.narrator);
  Pages(json, volume);
  json.EndObject();
}

void Reading(JsonWriter& json, const char* key, const ReadingChoice& choice) {
  json.Key(key);
  json.BeginObject();
  json.Key("reader");
  json.String(ReaderName(choice.reader));
  json.Key("line");
  json.Number(static_cast<std::int64_t>(choice.lineCount));
  json.Key("tolerant");
  json.Number(static_cast<std::int64_t>(choice.tolerantCount));
  json.EndObject();
}

// The first node in NCC order that names each SMIL file, by its path.
using SmilReaders = std::unordered_map<std::string, std::uint32_t>;

// A parent is entered before its children and try_emplace keeps the first entry: if nodes 2 and 5
// both name a.smil, the map holds 2.
void FindSmilReaders(const SectionNode& node, SmilReaders& readers) {
  // A DAISY 3 heading reads its own range, however many share its first file.
  if (!node.smilRef.empty() && !node.range) readers.try_emplace(node.smilRef, node.id);
  for (const SectionNode* child = node.FirstChild(); child; child = child->NextSibling())
    FindSmilReaders(*child, readers);
}

// The first characters a text shows, whole UTF-8 sequences.
constexpr std::size_t kTextStartCharacters = 60;

std::string TextStart(const std::string& text) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (startsCharacter && characters++ == kTextStartCharacters) return text.substr(0, i);
  }
  return text;
}

// The clip's text link and how its text begins (a text clip's: its phrase's); null when the
// link gives no text.
void ClipText(JsonWriter& json, const AudioClip& clip, ClipTextReader& texts) {
  Text(json, "text", clip.text);
  json.Key("textStart");
  std::optional<std::string> text = clip.text.empty() ? std::nullopt : texts.TextOf(clip.text);
  if (text && clip.textEnd > clip.textBegin) {
    text = clip.textBegin < text->size() ? text->substr(clip.textBegin, clip.textEnd - clip.textBegin)
                                         : std::string();
  }
  if (text) {
    json.String(TextStart(*text));
  } else {
    json.Null();
  }
}

// What each node lists of its clips; texts is none without their texts.
struct ClipDetail {
  const SmilReaders& readers;
  ClipTextReader* texts;
};

void Clips(JsonWriter& json, SectionNode& node, const ClipDetail& detail) {
  const SmilReaders& readers = detail.readers;
  // Headings that share a SMIL file share its clips: listed once, the report stays as
  // long as the book, however many headings name one file.
  if (!node.smilRef.empty() && !node.range) {
    const std::uint32_t first = readers.at(node.smilRef);
    if (first != node.id) {
      json.Key("clipsAsNode");
      json.Number(static_cast<std::int64_t>(first));
      return;
    }
  }
  ReadingChoice choice;
  std::uint16_t count = LoadSectionClips(&node, &choice);
  json.Key("clips");
  json.BeginArray();
  for (std::uint16_t index = 1; count > 0 && index <= count; ++index) {
    const AudioClip* clip = node.clips->ClipAt(index);
    json.BeginObject();
    json.Key("kind");
    json.Number(static_cast<std::int64_t>(clip->kind));
    Text(json, "src", clip->src);
    json.Key("begin");
    json.Number(clip->clipBegin);
    json.Key("end");
    json.Number(clip->clipEnd);
    if (clip->kind == ClipKindText) {
      // The bytes of its element's text the phrase speaks; both 0: all of it.
      json.Key("textBegin");
      json.Number(static_cast<std::int64_t>(clip->textBegin));
      json.Key("textEnd");
      json.Number(static_cast<std::int64_t>(clip->textEnd));
    }
    if (detail.texts) ClipText(json, *clip, *detail.texts);
    json.EndObject();
    if (index == 0xFFFF) break;
  }
  json.EndArray();
  Reading(json, "clipReading", choice);
  json.Key("clipsCut");
  json.Bool(node.clips != nullptr && node.clips->cut);
}

// detail is none without clips.
void Node(JsonWriter& json, SectionNode& node, const std::string& charset, const ClipDetail* detail) {
  json.BeginObject();
  json.Key("id");
  json.Number(static_cast<std::int64_t>(node.id));
  json.Key("level");
  json.Number(static_cast<std::int64_t>(node.level));
  json.Key("kind");
  json.Number(static_cast<std::int64_t>(node.kind));
  Text(json, "title", node.title);
  json.Key("displayTitle");
  json.String(ShownNccText(node.title, charset));
  Text(json, "smilRef", node.smilRef);
  json.Key("children");
  json.BeginArray();
  for (SectionNode* child = node.FirstChild(); child; child = child->NextSibling())
    Node(json, *child, charset, detail);
  json.EndArray();
  if (detail) Clips(json, node, *detail);
  json.EndObject();
}

}  // namespace

std::string InspectBook(const std::string& folder, bool withClips, bool withText) {
  withClips = withClips || withText;
  // The SMIL files of a large book lie in a few folders, each read once for all of them.
  BookFolderListings listings;
  std::error_code error;
  const bool fileGiven = std::filesystem::is_regular_file(folder, error);
  // A zip is inspected as the player opens it: extracted into the cache folder, or found there.
  const bool zipGiven = IsZipFile(folder);
  const ZipBook zip = zipGiven ? OpenZipBook(folder, ZipCacheFolder()) : ZipBook{};
  VolumeList* loaded = nullptr;
  if (!zipGiven) {
    loaded = fileGiven ? LoadBookAt(folder) : LoadBook(folder);
  } else if (zip.outcome == ZipOutcome::Opened) {
    loaded = LoadBook(zip.folder);
  }
  static const VolumeList kNothingLoaded;
  const VolumeList& list = CurrentVolumeList != nullptr ? *CurrentVolumeList : kNothingLoaded;
  // Every volume's pages are listed, so every volume's tree is built; the first one's is shown.
  ReadingChoice choice;
  int built = 0;
  for (BookVolume* volume = loaded ? loaded->head : nullptr; volume; volume = volume->next) {
    const bool shown = volume == loaded->head;
    const int volumeBuilt = BuildSectionTree(volume, nullptr, shown ? &choice : nullptr);
    if (shown) built = volumeBuilt;
  }

  JsonWriter json;
  json.BeginObject();
  Text(json, "folder", zipGiven && !loaded ? folder : list.folder);
  json.Key("source");
  json.String(zipGiven ? "zip" : "folder");
  if (zipGiven) {
    json.Key("zip");
    json.String(ZipOutcomeName(zip.outcome));
  }
  json.Key("loaded");
  json.Bool(loaded != nullptr);
  json.Key("volumes");
  json.BeginArray();
  for (const BookVolume* volume = list.head; volume; volume = volume->next) Volume(json, *volume);
  json.EndArray();
  json.Key("unreadVolumes");
  json.BeginArray();
  for (const std::string& link : list.unreadVolumes) json.String(DisplayText(link));
  json.EndArray();
  json.Key("tree");
  if (loaded && loaded->head) {
    json.BeginObject();
    json.Key("built");
    json.Number(static_cast<std::int64_t>(built));
    Reading(json, "headingReading", choice);
    json.Key("root");
    SmilReaders readers;
    if (withClips) FindSmilReaders(*loaded->head->root, readers);
    ClipTextReader texts(TextLinkFolder(*loaded->head));
    const ClipDetail detail{readers, withText ? &texts : nullptr};
    Node(json, *loaded->head->root, loaded->head->charset, withClips ? &detail : nullptr);
    json.EndObject();
  } else {
    json.Null();
  }
  json.EndObject();

  UnloadBook();
  ReleaseSupersededBooks();
  return json.Text();
}
