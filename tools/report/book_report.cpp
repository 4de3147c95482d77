#include "tools/report/book_report.h"

#include "book/book_loader.h"
#include "book/clip_reader.h"
#include "book/display_text.h"
#include "book/reading_choice.h"
#include "book/section_tree.h"
#include "navigator/heading_text_decoder.h"
#include "tools/report/json_writer.h"

namespace {

void Text(JsonWriter& json, const char* key, std::string_view bytes) {
  json.Key(key);
  json.String(DisplayText(bytes));
}

void Volume(JsonWriter& json, const BookVolume& volume) {
  json.BeginObject();
  Text(json, "nccPath", volume.nccPath);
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

void Clips(JsonWriter& json, SectionNode& node) {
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
    json.EndObject();
    if (index == 0xFFFF) break;
  }
  json.EndArray();
  Reading(json, "clipReading", choice);
}

void Node(JsonWriter& json, SectionNode& node, const std::string& charset, bool withClips) {
  char decoded[kTextCapacity];
  CopyBounded(decoded, sizeof decoded, node.title);
  DecodeHeadingText(decoded);

  json.BeginObject();
  json.Key("id");
  json.Number(static_cast<std::int64_t>(node.id));
  json.Key("level");
  json.Number(static_cast<std::int64_t>(node.level));
  json.Key("kind");
  json.Number(static_cast<std::int64_t>(node.kind));
  Text(json, "title", node.title);
  json.Key("displayTitle");
  json.String(DisplayTitle(decoded, charset));
  Text(json, "smilRef", node.smilRef);
  json.Key("children");
  json.BeginArray();
  for (SectionNode* child = node.FirstChild(); child; child = child->NextSibling())
    Node(json, *child, charset, withClips);
  json.EndArray();
  if (withClips) Clips(json, node);
  json.EndObject();
}

}  // namespace

std::string InspectBook(const std::string& folder, bool withClips) {
  VolumeList* loaded = LoadBook(folder);
  const VolumeList& list = *CurrentVolumeList;

  JsonWriter json;
  json.BeginObject();
  Text(json, "folder", list.folder);
  json.Key("loaded");
  json.Bool(loaded != nullptr);
  json.Key("volumes");
  json.BeginArray();
  for (const BookVolume* volume = list.head; volume; volume = volume->next) Volume(json, *volume);
  json.EndArray();
  json.Key("tree");
  if (loaded && loaded->head) {
    ReadingChoice choice;
    int built = BuildSectionTree(loaded->head, nullptr, &choice);
    json.BeginObject();
    json.Key("built");
    json.Number(static_cast<std::int64_t>(built));
    Reading(json, "headingReading", choice);
    json.Key("root");
    Node(json, *loaded->head->root, loaded->head->charset, withClips);
    json.EndObject();
  } else {
    json.Null();
  }
  json.EndObject();

  UnloadBook();
  ReleaseSupersededBooks();
  return json.Text();
}
