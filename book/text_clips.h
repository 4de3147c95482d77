// The clips of a heading that has no audio at all: one per phrase of its text, for a
// synthetic voice to read. A maker belongs to one thread; it keeps the content documents it
// read last for the next headings, so that a walk over a book's headings parses each once.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_model.h"
#include "book/content_text.h"
#include "book/sentence_breaks.h"

// Characters a voice reads in a second at normal speed: a text clip's length is its
// characters at this rate, and at least kMinTextClipSeconds.
constexpr double kTextCharactersPerSecond = 14.0;
constexpr double kMinTextClipSeconds = 0.5;

// Where a heading's text links lead.
struct TextClipSource {
  // The folder the links are made relative to (text_link.h), ending in "/": the content
  // documents are read inside it only.
  std::string linkFolder;
  // The book's dc:language, for an element whose document gives it none; empty for none.
  std::string language;
  // The heading's volume, whose NCC no clip's text may name; none: no link is taken for it.
  const BookVolume* volume = nullptr;
};

class TextClipMaker {
 public:
  TextClipMaker();
  ~TextClipMaker();
  TextClipMaker(const TextClipMaker&) = delete;
  TextClipMaker& operator=(const TextClipMaker&) = delete;

  // Appends to clips one ClipKindText clip per phrase of each text element, in order: the
  // links as the SMIL writes them (references decoded), from the folder inside
  // source.linkFolder (ending in "/", empty for that folder itself). An element holding
  // DTBook sentences gives one clip per sentence, its link naming the sentence's id and
  // speaking all of it; any other is split into sentences (SentenceSplitter) by the rules of
  // its own language (xml:lang or lang), else the book's, each clip speaking its bytes of
  // the element's text, one of a single sentence all of it. Links
  // that are empty, name the NCC or no element of a readable document give none, and so
  // do blank texts. Past kMaxTolerantClips clips the rest are left out and clips.cut is set.
  void Append(const std::vector<std::string>& written, std::string_view from, const TextClipSource& source,
              ClipList& clips);

  // Lets go of the documents kept, as when their book is closed.
  void Forget() { documents.clear(); }

  // How many times a content document has been read and parsed, failed readings included.
  [[nodiscard]] std::size_t DocumentsParsed() const { return parsed; }

 private:
  struct Document {
    std::string path;
    std::string folder;
    std::optional<std::string> stamp;         // the file's size and change time as read; none: it was missing
    std::shared_ptr<const ContentText> text;  // null when the file could not be read or parsed
  };
  const ContentText* DocumentAt(const std::string& path, const std::string& folder);
  // False once clips can hold no more.
  bool AddClip(ClipList& clips, const std::string& link, std::string_view spoken, ByteRange bytes);
  SentenceSplitter& SplitterFor(const std::string& language);

  std::list<Document> documents;  // most recent first
  std::size_t parsed = 0;
  // One for each language met, as a bilingual book moves between them.
  std::map<std::string, std::unique_ptr<SentenceSplitter>, std::less<>> splitters;
};
