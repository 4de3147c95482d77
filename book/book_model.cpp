/*
 * Links volumes, headings and clips into the owned structure that stands for an opened book, and
 * takes it apart again. A volume list owns its volumes, a volume owns its root heading, and a
 * heading owns its children and one clip list, so deleting from the top releases everything below.
 * Appending is refused with 0 once a list is full. Texts taken in as titles or volume fields are
 * cut to a common byte limit that respects UTF-8 boundaries.
 */
#include "book/book_model.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Counts are 16-bit; a list that is full refuses further elements instead of wrapping.
constexpr std::uint16_t kMaxListCount = 0xFFFF;

// Volumes and clips are doubly linked lists that own their records.
template <typename Record>
void LinkLast(Record*& head, Record* last, Record* added) {
  // The caller still has to move its tail to the added record, whose next must already be null.
  added->prev = last;
  if (last) {
    last->next = added;
  } else {
    head = added;
  }
}

template <typename Record>
void DestroyFromHead(Record*& head) {
  while (head) {
    Record* old = head;
    // The head moves on before the delete, because the old record holds the only link to the rest.
    head = old->next;
    if (head) head->prev = nullptr;
    delete old;
  }
}

}  // namespace

std::string_view BoundedBookText(std::string_view text) {
  if (text.size() <= kMaxBookTextBytes) return text;
  std::size_t length = kMaxBookTextBytes;
  // Step back over continuation bytes to the start of the sequence that does not fit.
  for (std::size_t back = 0; back < 3 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80; ++back)
    --length;
  // Three steps back without finding a lead byte means this is not UTF-8, so the cut returns to
  // the full limit. With a three-byte character starting at 65535, one step back from 65536 is
  // enough and 65535 bytes are kept.
  if ((static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) length = kMaxBookTextBytes;
  return text.substr(0, length);
}

namespace {

BookText BookTextOf(const char* text) {
  return text ? BookText(text) : BookText();
}

}  // namespace

AudioClip::AudioClip(std::int16_t clipKind, const char* fileName, double begin, double end)
    : kind(clipKind), src(fileName ? fileName : ""), clipBegin(begin), clipEnd(end) {}

int ClipList::Append(std::int16_t kind, const char* fileName, double begin, double end) {
  if (count == kMaxListCount) return 0;
  auto* clip = new AudioClip(kind, fileName, begin, end);
  LinkLast(head, tail, clip);
  tail = clip;
  ++count;
  return 1;
}

void ClipList::Clear() {
  DestroyFromHead(head);
  tail = nullptr;
  count = 0;
  cut = false;
}

AudioClip* ClipList::ClipAt(std::uint16_t index) const {
  // Positions run from 1 to at most 65535, the limit Append keeps, so index 0 matches no clip.
  std::uint16_t position = 1;
  for (AudioClip* clip = head; clip; clip = clip->next, ++position) {
    if (position == index) return clip;
  }
  return nullptr;
}

std::uint16_t ClipList::IndexOf(const AudioClip* clip) const {
  std::uint16_t position = 1;
  for (const AudioClip* c = head; c; c = c->next, ++position) {
    if (c == clip) return position;
  }
  return 0;
}

SectionTitle::SectionTitle(std::string_view text) {
  const std::size_t length = BoundedBookText(text).size();
  bytes = std::make_unique_for_overwrite<char[]>(length + 1);
  text.copy(bytes.get(), length);
  bytes[length] = '\0';
}

SectionNode::SectionNode(std::uint32_t nodeId, std::int16_t nodeLevel, std::int16_t nodeKind,
                         std::string_view nodeTitle, std::string smilPath)
    : id(nodeId),
      level(nodeLevel),
      kind(nodeKind),
      title(nodeTitle),
      smilRef(std::move(smilPath)),
      clips(new ClipList) {}

SectionNode::~SectionNode() {
  DestroyChildren();
}

void SectionNode::AddChild(SectionNode* child) {
  child->prevSibling = lastChild;
  if (lastChild) lastChild->nextSibling = child;
  child->parent = this;
  lastChild = child;
  if (!firstChild) firstChild = child;
  ++childCount;
}

// The node must not be linked elsewhere, since its parent and sibling links are overwritten.
// Without a parent only the sibling links change.
void SectionNode::InsertAfter(SectionNode* node) {
  node->parent = parent;
  node->nextSibling = nextSibling;
  if (nextSibling) nextSibling->prevSibling = node;
  node->prevSibling = this;
  nextSibling = node;
  if (parent) {
    if (!node->nextSibling) parent->lastChild = node;
    ++parent->childCount;
  }
}

int SectionNode::DestroyChildren() {
  int destroyed = 0;
  SectionNode* child = firstChild;
  while (child) {
    SectionNode* next = child->nextSibling;
    // Counts the child and its descendants, not this node: two children, one with a child of its
    // own, give 2 + 1 = 3. The delete below runs DestroyChildren again through the destructor,
    // which then finds nothing left.
    destroyed += child->DestroyChildren() + 1;
    delete child;
    child = next;
  }
  delete clips;
  clips = nullptr;
  firstChild = nullptr;
  lastChild = nullptr;
  childCount = 0;
  return destroyed;
}

BookVolume::BookVolume(SectionNode* rootNode, const std::string& ncc, std::uint64_t print,
                       const char* dcCreator, const char* dcDescription, const char* dcIdentifier,
                       const char* dcLanguage, const char* dcSource, const char* dcTitle, const char* dcType,
                       const char* dcNarrator)
    : root(rootNode),
      nccPath(ncc),
      fingerprint(print),
      creator(BookTextOf(dcCreator)),
      description(BookTextOf(dcDescription)),
      identifier(BookTextOf(dcIdentifier)),
      language(BookTextOf(dcLanguage)),
      source(BookTextOf(dcSource)),
      title(BookTextOf(dcTitle)),
      type(BookTextOf(dcType)),
      narrator(BookTextOf(dcNarrator)) {}

BookVolume::~BookVolume() {
  delete root;
}

int VolumeList::Append(SectionNode* root, const std::string& nccPath, std::uint64_t fingerprint,
                       const char* creator, const char* description, const char* identifier,
                       const char* language, const char* source, const char* title, const char* type,
                       const char* narrator) {
  if (count == kMaxListCount) {
    // The list owns root even when it refuses it, so the caller must not use or delete root after
    // a 0.
    delete root;
    return 0;
  }
  auto* volume = new BookVolume(root, nccPath, fingerprint, creator, description, identifier, language,
                                source, title, type, narrator);
  LinkLast(head, tail, volume);
  tail = volume;
  ++count;
  return 1;
}

// The folder and unreadVolumes stay as they are.
void VolumeList::Clear() {
  DestroyFromHead(head);
  tail = nullptr;
  count = 0;
}
