/*
 * Makes the text clips a voice reads for a heading without audio. Append resolves each link to a
 * document and an element, then cuts the element into the document's own marked sentences or,
 * where it has none, into those a SentenceSplitter finds; AddClip estimates each one's length.
 * Documents and splitters are kept between calls in small caches.
 */
#include "book/text_clips.h"

#include <algorithm>

#include "book/ascii_text.h"
#include "book/book_files.h"
#include "book/content_cache.h"
#include "book/daisy3_text.h"
#include "book/text_link.h"
#include "book/tolerant_smil.h"

namespace {

// The documents a run of headings moves between; most books keep one text file.
constexpr std::size_t kKeptDocuments = 4;
// The languages a book's text moves between; past them the splitters are made afresh.
constexpr std::size_t kKeptLanguages = 8;

// Counts the bytes that begin a UTF-8 character by passing over continuation bytes (10xxxxxx):
// "año" is 4 bytes but 3 characters.
std::size_t Characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool Blank(std::string_view text) {
  return TrimAsciiSpace(text).empty();
}

}  // namespace

TextClipMaker::TextClipMaker() = default;

TextClipMaker::~TextClipMaker() = default;

// The result may be null, and a failed reading is kept like any other until the file's stamp
// changes. The pointer holds only while its entry is kept; a fresh or reused entry moves to the
// front, so the one dropped is the least recently used.
const ContentText* TextClipMaker::DocumentAt(const std::string& path, const std::string& folder) {
  std::optional<std::string> stamp = ContentFileStamp(path);
  for (auto kept = documents.begin(); kept != documents.end(); ++kept) {
    if (kept->path != path || kept->folder != folder || kept->stamp != stamp) continue;
    documents.splice(documents.begin(), documents, kept);
    return documents.front().text.get();
  }
  documents.push_front(Document{path, folder, std::move(stamp), SharedContentText(path, folder)});
  ++parsed;
  if (documents.size() > kKeptDocuments) documents.pop_back();
  return documents.front().text.get();
}

// The reference holds until a call for a language not kept finds the cache full, which clears
// every splitter; use it at once.
SentenceSplitter& TextClipMaker::SplitterFor(const std::string& language) {
  if (auto kept = splitters.find(language); kept != splitters.end()) return *kept->second;
  if (splitters.size() == kKeptLanguages) splitters.clear();
  return *splitters.emplace(language, std::make_unique<SentenceSplitter>(language)).first->second;
}

bool TextClipMaker::AddClip(ClipList& clips, const std::string& link, std::string_view spoken,
                            ByteRange bytes) {
  if (clips.count == kMaxTolerantClips) {
    clips.cut = true;
    return false;
  }
  // 70 characters give 5 seconds; 3 characters would give about 0.21 and are raised to 0.5.
  const double seconds =
      std::max(kMinTextClipSeconds, static_cast<double>(Characters(spoken)) / kTextCharactersPerSecond);
  if (!clips.Append(ClipKindText, "", 0.0, seconds)) return false;
  clips.tail->text = link;
  clips.tail->textBegin = bytes.begin;
  clips.tail->textEnd = bytes.end;
  return true;
}

void TextClipMaker::Append(const std::vector<std::string>& written, std::string_view from,
                           const TextClipSource& source, ClipList& clips) {
  // A heading's elements mostly lie in one document: it is looked up once for them.
  std::string lastPath;
  // Stays null for a document that could not be read, so further links to the same path are
  // skipped without another lookup.
  const ContentText* document = nullptr;
  for (const std::string& each : written) {
    const std::string link = BookTextLink(each, from);
    if (link.empty() || (source.volume && LinksTheNavigation(*source.volume, link))) continue;
    std::string fragment;
    const std::string local = Daisy3LinkPath(link, &fragment);
    const std::optional<std::string> path = ConfineBookLink(source.linkFolder, local);
    if (!path) continue;
    if (*path != lastPath) {
      lastPath = *path;
      document = DocumentAt(*path, source.linkFolder);
    }
    if (!document) continue;
    const std::optional<TextRange> range = document->RangeOf(fragment);
    if (!range) continue;
    const std::vector<std::string> sentences = document->SentencesIn(*range);
    if (!sentences.empty()) {
      // Keeps the "#": "a.html#p1" gives "a.html#", to which each sentence's id is added.
      const std::string file = link.substr(0, link.find('#') + 1);
      for (const std::string& id : sentences) {
        const std::string spoken = document->TextIn(*document->RangeOf(id));
        if (!Blank(spoken) && !AddClip(clips, file + id, spoken, {})) return;
      }
      continue;
    }
    const std::string text = document->TextIn(*range);
    const std::string language = document->LanguageAt(range->begin);
    const std::vector<ByteRange> parts =
        SplitterFor(language.empty() ? source.language : language).Split(text);
    for (const ByteRange& part : parts) {
      const std::string_view spoken = std::string_view(text).substr(part.begin, part.end - part.begin);
      // An empty range stands for the whole element, so a single sentence needs no offsets. A
      // refused clip ends the whole call, not just this element.
      if (!AddClip(clips, link, spoken, parts.size() == 1 ? ByteRange{} : part)) return;
    }
  }
}
