// The in-memory form of an opened book: volumes, their heading trees and each
// heading's clips. Plain records linked by pointers; every list owns what it holds.
// Built and read on the UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/daisy3_range.h"
#include "book/page_target.h"

// The line reader's buffer, counting the terminating zero byte.
constexpr std::size_t kTextCapacity = 512;
// The most a title or field of a book keeps: far more than any real one holds, it only
// keeps a file of megabytes in one text out of memory. Readers that cut say so in the log.
constexpr std::size_t kMaxBookTextBytes = 64u << 10;

enum SectionKind : std::int16_t {
  SectionKindRoot = 0,
  SectionKindTitle = 1,
  SectionKindHeading = 2,
};

enum ClipKind : std::int16_t {
  ClipKindNone = 0,
  ClipKindAudio = 3,
  // No audio (an empty src): the text its link names is spoken by a synthetic voice.
  ClipKindText = 4,
};

// The text's first kMaxBookTextBytes bytes, cut before a UTF-8 sequence that would not
// fit whole; the text itself when it is shorter.
[[nodiscard]] std::string_view BoundedBookText(std::string_view text);

// A volume's text (title, creator, ...), kept whole up to BoundedBookText. It reads as a
// zero-terminated text, as a view and as a string, for callers written for either.
class BookText {
 public:
  BookText() = default;
  explicit BookText(std::string_view text) : bytes(BoundedBookText(text)) {}

  operator const char*() const { return bytes.c_str(); }
  operator std::string_view() const { return bytes; }
  [[nodiscard]] const std::string& Bytes() const { return bytes; }
  friend bool operator==(const BookText& text, std::string_view other) { return text.bytes == other; }

 private:
  std::string bytes;
};

struct AudioClip {
  AudioClip() = default;
  // The file name is kept whole; none gives an empty one: the clip then plays nothing.
  AudioClip(std::int16_t clipKind, const char* fileName, double begin, double end);

  std::int16_t kind = ClipKindNone;
  std::string src;
  double clipBegin = 0.0;
  double clipEnd = 0.0;
  // The text the clip speaks, as "file#fragment" relative to the volume's text link folder
  // (text_link.h); empty when its par names none inside that folder.
  std::string text;
  // A text clip's bytes of its element's text (ContentText::TextIn of the link's range)
  // that it speaks; both 0: all of it.
  std::uint32_t textBegin = 0;
  std::uint32_t textEnd = 0;
  AudioClip* prev = nullptr;
  AudioClip* next = nullptr;
};

struct ClipList {
  ClipList() = default;
  ClipList(const ClipList&) = delete;
  ClipList& operator=(const ClipList&) = delete;
  ~ClipList() { Clear(); }

  int Append(std::int16_t kind, const char* fileName, double begin, double end);
  void Clear();
  // 1-based; none for 0 or past the end.
  [[nodiscard]] AudioClip* ClipAt(std::uint16_t index) const;
  // 1-based position, 0 when the clip is not in this list.
  [[nodiscard]] std::uint16_t IndexOf(const AudioClip* clip) const;

  AudioClip* head = nullptr;
  std::uint16_t count = 0;
  AudioClip* tail = nullptr;  // makes Append constant time
  // The file held more clips than a list can number; the rest were left out.
  bool cut = false;
};

// A heading's title in exactly the bytes it needs: the text (BoundedBookText) and its
// terminator. It reads as a zero-terminated text; the heading decoder
// rewrites it in place, which only ever shortens it.
class SectionTitle {
 public:
  explicit SectionTitle(std::string_view text);

  operator char*() { return bytes.get(); }
  operator const char*() const { return bytes.get(); }
  operator std::string_view() const { return bytes.get(); }

 private:
  std::unique_ptr<char[]> bytes;
};

struct SectionNode {
  SectionNode(std::uint32_t nodeId, std::int16_t nodeLevel, std::int16_t nodeKind, std::string_view nodeTitle,
              std::string smilPath);
  SectionNode(const SectionNode&) = delete;
  SectionNode& operator=(const SectionNode&) = delete;
  ~SectionNode();

  void AddChild(SectionNode* child);
  void InsertAfter(SectionNode* node);
  // Destroys all descendants and this node's clip list; returns the number of nodes destroyed.
  int DestroyChildren();
  std::int32_t ChildCount() const { return childCount; }
  SectionNode* Parent() const { return parent; }
  SectionNode* FirstChild() const { return firstChild; }
  SectionNode* NextSibling() const { return nextSibling; }

  std::uint32_t id;
  std::int16_t level;
  std::int16_t kind;
  SectionTitle title;
  std::string smilRef;  // full path of the section's SMIL file; empty for a volume's root
  std::int32_t childCount = 0;
  SectionNode* parent = nullptr;
  SectionNode* firstChild = nullptr;
  SectionNode* lastChild = nullptr;
  SectionNode* prevSibling = nullptr;
  SectionNode* nextSibling = nullptr;
  ClipList* clips;  // owned; none after DestroyChildren
  // A DAISY 3 heading's clips, read instead of smilRef's whole file (smilRef then names
  // the file its range begins in); none for a DAISY 2.02 heading.
  std::shared_ptr<const SmilRange> range;
};

struct BookVolume {
  // Takes ownership of root; copies the texts (each BoundedBookText; none gives an empty one).
  BookVolume(SectionNode* rootNode, const std::string& ncc, std::uint64_t print, const char* dcCreator,
             const char* dcDescription, const char* dcIdentifier, const char* dcLanguage,
             const char* dcSource, const char* dcTitle, const char* dcType, const char* dcNarrator);
  BookVolume(const BookVolume&) = delete;
  BookVolume& operator=(const BookVolume&) = delete;
  ~BookVolume();

  SectionNode* root;
  std::string nccPath;
  std::uint64_t fingerprint;
  // The byte sum of the same NCC bytes, under which older settings may still be kept.
  std::uint32_t legacyFingerprint = 0;
  BookText creator;
  BookText description;
  BookText identifier;
  BookText language;
  BookText source;
  BookText title;
  BookText type;
  BookText narrator;
  // The folder no file of the volume may lie outside, ending in "/": the library's for a
  // library's volume, else the book's own; empty: the NCC's folder.
  std::string bookFolder;
  std::string charset;  // the NCC's declared character set, ASCII lower case; empty when none
  // The NCC's ncc:totalTime in seconds; negative when absent or unreadable.
  double totalTime = -1.0;
  // The NCC's bytes as LoadBook read them, kept until BuildSectionTree takes them, so
  // that opening a book reads its NCC once.
  std::optional<std::string> nccBytes;
  // The printed pages, in NCC order; filled with the heading tree.
  std::vector<PageTarget> pages;
  // "daisy202", or "daisy3" for a package (nccPath then names the .opf, or the .ncx read
  // alone, and nccBytes holds the navigation file's bytes).
  std::string format = "daisy202";
  std::string navigationPath;              // DAISY 3: the .ncx; empty for DAISY 2.02
  std::shared_ptr<const SmilSpine> spine;  // DAISY 3: the SMIL files in reading order
  std::size_t navLists = 0;  // DAISY 3: the navigation file's lists beside its pages (notes, ...)
  BookVolume* prev = nullptr;
  BookVolume* next = nullptr;
};

struct VolumeList {
  VolumeList() = default;
  VolumeList(const VolumeList&) = delete;
  VolumeList& operator=(const VolumeList&) = delete;
  ~VolumeList() { Clear(); }

  int Append(SectionNode* root, const std::string& nccPath, std::uint64_t fingerprint, const char* creator,
             const char* description, const char* identifier, const char* language, const char* source,
             const char* title, const char* type, const char* narrator);
  void Clear();

  BookVolume* head = nullptr;
  BookVolume* tail = nullptr;  // makes Append constant time
  std::uint16_t count = 0;
  std::string folder;  // the book folder as opened, always ending in "/"
  // The library's volumes that could not be read, each as its DISCINFO.HTML links it.
  std::vector<std::string> unreadVolumes;
};

// The list of the book loaded last; none before the first load. Owned by the loader.
extern VolumeList* CurrentVolumeList;
