/*
 * Checks the in-memory model of a book: the numbered list of clips, the tree of section nodes and
 * the list of volumes. Each test builds a small structure by hand and reads back both the counters
 * and the raw links, because a wrong link can hide behind a right count. Nodes made with new are
 * handed to a parent or to a volume list and are not deleted here, while roots and lone leaves
 * live on the stack.
 */
#include "book/book_model.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The node comes from the heap because its caller hands it on through AddChild or InsertAfter; one
// that is not attached would leak.
SectionNode* NewNode(std::uint32_t id) {
  return new SectionNode(id, 1, SectionKindHeading, "t", "x.smil");
}

// Follows the forward links only, so the ids come out in sibling order; prevSibling and lastChild
// need checks of their own.
std::vector<std::uint32_t> ChildIds(const SectionNode& parent) {
  std::vector<std::uint32_t> ids;
  for (SectionNode* child = parent.FirstChild(); child; child = child->NextSibling())
    ids.push_back(child->id);
  return ids;
}

// Positions start at one, which leaves 0 free to mean "not in this list" in IndexOf and "not
// added" in Append.
TEST(ClipListTest, ClipAtAndIndexOfCountFromOneAndRejectOutsiders) {
  ClipList empty;
  EXPECT_EQ(empty.ClipAt(0), nullptr);
  EXPECT_EQ(empty.ClipAt(1), nullptr);

  ClipList clips;
  // Clip i runs from i to i + 1, so the clip at position n begins at n - 1: position 5 begins at
  // 4.0.
  for (int i = 0; i < 12; ++i) ASSERT_EQ(clips.Append(ClipKindAudio, "a.mp3", i, i + 1), 1);
  ASSERT_EQ(clips.count, 12);
  EXPECT_EQ(clips.ClipAt(0), nullptr);
  EXPECT_EQ(clips.ClipAt(13), nullptr);
  EXPECT_EQ(clips.ClipAt(1), clips.head);
  EXPECT_DOUBLE_EQ(clips.ClipAt(5)->clipBegin, 4.0);
  EXPECT_EQ(clips.IndexOf(clips.ClipAt(12)), 12);
  EXPECT_EQ(clips.ClipAt(12)->next, nullptr);
  EXPECT_EQ(clips.ClipAt(12)->prev, clips.ClipAt(11));

  // This clip stands first in its own list, yet the answer must be 0: IndexOf looks for the clip
  // itself among its own and does not trust a position held elsewhere.
  ClipList other;
  other.Append(ClipKindAudio, "b.mp3", 0, 0);
  EXPECT_EQ(clips.IndexOf(other.head), 0);
  EXPECT_EQ(clips.IndexOf(nullptr), 0);
}

TEST(ClipListTest, ClearEmptiesAndAppendStartsAgain) {
  ClipList clips;
  clips.Append(ClipKindAudio, "a.mp3", 0, 1);
  clips.Append(ClipKindAudio, "b.mp3", 1, 2);
  clips.Clear();
  EXPECT_EQ(clips.head, nullptr);
  EXPECT_EQ(clips.count, 0);
  // The first clip after Clear must become the head again; a tail kept from before would show up
  // here as its prev.
  clips.Append(ClipKindAudio, "c.mp3", 2, 3);
  EXPECT_EQ(clips.ClipAt(1)->src, "c.mp3");
  EXPECT_EQ(clips.ClipAt(1)->prev, nullptr);
}

TEST(ClipListTest, FullListRefusesInsteadOfWrapping) {
  ClipList clips;
  for (int i = 0; i < 0xFFFF; ++i) clips.Append(ClipKindAudio, "", 0, 0);
  // 0xFFFF is the largest 16-bit number. One more clip would wrap the count to 0 and make a full
  // list look empty, so Append answers 0 and leaves the count as it was.
  EXPECT_EQ(clips.Append(ClipKindAudio, "", 0, 0), 0);
  EXPECT_EQ(clips.count, 0xFFFF);
}

TEST(AudioClipTest, FileNameIsKeptWholeHoweverLong) {
  for (std::size_t length : {259u, 260u, 300u, 5000u}) {
    const std::string name(length, 'a');
    EXPECT_EQ(AudioClip(ClipKindAudio, name.c_str(), 0, 0).src, name) << length;
  }
  EXPECT_EQ(AudioClip(ClipKindAudio, nullptr, 0, 0).src, "");
  AudioClip empty;
  EXPECT_EQ(empty.kind, ClipKindNone);
  EXPECT_EQ(empty.src, "");
}

TEST(SectionNodeTest, AddChildKeepsOrderAndLinks) {
  SectionNode root(0, 0, SectionKindRoot, "Libro", "");
  SectionNode* a = NewNode(1);
  SectionNode* b = NewNode(2);
  SectionNode* c = NewNode(3);
  root.AddChild(a);
  root.AddChild(b);
  root.AddChild(c);
  EXPECT_EQ(root.ChildCount(), 3);
  EXPECT_EQ(ChildIds(root), (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(root.lastChild, c);
  EXPECT_EQ(c->prevSibling, b);
  EXPECT_EQ(b->prevSibling, a);
  EXPECT_EQ(a->prevSibling, nullptr);
  EXPECT_EQ(b->Parent(), &root);
}

TEST(SectionNodeTest, InsertAfterLastAndMiddleChild) {
  SectionNode root(0, 0, SectionKindRoot, "Libro", "");
  SectionNode* first = NewNode(1);
  SectionNode* last = NewNode(2);
  root.AddChild(first);
  root.AddChild(last);

  SectionNode* afterLast = NewNode(3);
  // Inserting after the last child has to move the parent's lastChild as well, which would
  // otherwise still name node 2.
  last->InsertAfter(afterLast);
  EXPECT_EQ(root.lastChild, afterLast);
  EXPECT_EQ(afterLast->prevSibling, last);
  EXPECT_EQ(afterLast->Parent(), &root);
  EXPECT_EQ(root.ChildCount(), 3);

  SectionNode* middle = NewNode(4);
  // The order goes from 1, 2, 3 to 1, 4, 2, 3. The node that now follows must have its prevSibling
  // turned to the new one, while lastChild stays.
  first->InsertAfter(middle);
  EXPECT_EQ(ChildIds(root), (std::vector<std::uint32_t>{1, 4, 2, 3}));
  EXPECT_EQ(last->prevSibling, middle);
  EXPECT_EQ(root.lastChild, afterLast);
  EXPECT_EQ(root.ChildCount(), 4);
}

TEST(SectionNodeTest, DestroyChildrenCountsDescendantsAndDropsClips) {
  SectionNode root(0, 0, SectionKindRoot, "Libro", "");
  std::uint32_t id = 1;
  for (int chapter = 0; chapter < 3; ++chapter) {
    SectionNode* c = NewNode(id++);
    root.AddChild(c);
    c->AddChild(NewNode(id++));
    c->AddChild(NewNode(id++));
    c->clips->Append(ClipKindAudio, "a.mp3", 0, 1);
  }
  // Three chapters with two sections each give 3 + 3 * 2 = 9; the node it is called on is not
  // counted.
  EXPECT_EQ(root.DestroyChildren(), 9);
  EXPECT_EQ(root.FirstChild(), nullptr);
  EXPECT_EQ(root.lastChild, nullptr);
  EXPECT_EQ(root.ChildCount(), 0);
  // The node's own clip list goes too and the pointer is left null, so clips must not be used
  // after this without a test. The leaf below shows that it happens even with no children.
  EXPECT_EQ(root.clips, nullptr);

  SectionNode leaf(1, 1, SectionKindHeading, "hoja", "a.smil");
  leaf.clips->Append(ClipKindAudio, "a.mp3", 0, 1);
  EXPECT_EQ(leaf.DestroyChildren(), 0);
  EXPECT_EQ(leaf.clips, nullptr);
}

TEST(SectionNodeTest, TitleKeepsTheGivenBytesWholeUpToTheMemoryBound) {
  const std::string longer(kTextCapacity + 100, 'y');
  SectionNode whole(1, 1, SectionKindHeading, longer, "a.smil");
  EXPECT_EQ(std::string(whole.title), longer);
  // A title of megabytes is cut at the bound, before a UTF-8 sequence that would not fit.
  const std::string huge = std::string(kMaxBookTextBytes - 1, 'z') + "\xE3\x81\x94" + std::string(1000, 'z');
  SectionNode cut(4, 1, SectionKindHeading, huge, "d.smil");
  // After kMaxBookTextBytes - 1 single-byte letters there is room for one byte, but the next
  // character takes three, so it is dropped whole and the title ends one byte short of the bound.
  EXPECT_EQ(std::string(cut.title), huge.substr(0, kMaxBookTextBytes - 1));
  // A title taken from the middle of a line ends where its bytes end.
  const std::string line = "<a>Cap&iacute;tulo</a>";
  // Offset 3 skips the opening tag, and 3 + 8 + 4 = 15 bytes cover "Cap", the entity and "tulo".
  // The view has no null after it, so the node must end its title itself.
  SectionNode part(2, 1, SectionKindHeading, std::string_view(line).substr(3, 15), "b.smil");
  EXPECT_STREQ(part.title, "Cap&iacute;tulo");
  SectionNode empty(3, 1, SectionKindHeading, "", "c.smil");
  EXPECT_STREQ(empty.title, "");
}

TEST(BookVolumeTest, TextsAreKeptWholeUpToTheMemoryBound) {
  std::string full(kTextCapacity + 100, 'x');
  std::string longer(kMaxBookTextBytes + 100, 'y');
  VolumeList list;
  ASSERT_EQ(
      list.Append(new SectionNode(0, 0, SectionKindRoot, full.c_str(), ""), "/b/NCC.HTML", 7, full.c_str(),
                  full.c_str(), full.c_str(), full.c_str(), full.c_str(), longer.c_str(), "", ""),
      1);
  ASSERT_EQ(list.Append(new SectionNode(0, 0, SectionKindRoot, "", ""), "/c/NCC.HTML", 8, "", "", "", "", "",
                        "", "", ""),
            1);
  BookVolume* volume = list.head;
  EXPECT_EQ(std::string(volume->creator), full);
  EXPECT_EQ(std::string(volume->source), full);
  // Single-byte text can be cut exactly at the bound, so all of the first kMaxBookTextBytes bytes
  // remain.
  EXPECT_EQ(std::string(volume->title), longer.substr(0, kMaxBookTextBytes));
  EXPECT_EQ(std::string(volume->root->title), full);
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(volume->next->prev, volume);
  EXPECT_EQ(volume->next->nccPath, "/c/NCC.HTML");
  list.Clear();
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.count, 0);
}

}  // namespace
