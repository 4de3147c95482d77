/*
 * Opens small generated books in the navigator and checks the tree shown, the search for a
 * heading, the walk through the headings, the start of playback and the single clip steps. A
 * typical test opens a BookFixture's folder, moves through the navigator, and compares the section
 * tree's current node, the caret of the tree and the stored string UltimoParrafo. That string
 * reads clip;clip count;heading id, so 1;2;1 is the first of two clips in heading 1. A book opened
 * with no stored position stands on its title item, id 0, which has no clip, so tests that need
 * one select a heading or start playback first.
 */
#include <cstring>

#include "settings/registry_store.h"
#include "tests/navigator/book_fixture.h"
#include "tests/navigator/navigator_fixture.h"

namespace {

using StructureTest = NavigatorTest;

// h1 A, h2 B, h3 C, h2 D, h1 E: ids 1 to 5.
std::vector<HeadingSpec> NestedHeadings() {
  // No clip count is given, so the fixture's default applies: two clips a heading, as the 1;2;1 of
  // the playback test below shows. Going from C (level 3) to D (level 2) and then to E (level 1)
  // makes the tree close one level and then another.
  return {{1, "Cap&iacute;tulo A"}, {2, "B"}, {3, "C"}, {2, "D"}, {1, "Ap&eacute;ndice E"}};
}

TEST_F(StructureTest, TreeMirrorsTheSectionTreeWithDecodedTitles) {
  BookFixture book("Mi &amp; libro", NestedHeadings());
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);

  EXPECT_EQ(services.treeTitle, "Estructura libro");
  EXPECT_EQ(services.TreeOutline(),
            "Mi & libro\n"
            "  Capítulo A\n"
            "    B\n"
            "      C\n"
            "    D\n"
            "  Apéndice E\n");
  const TreeItem top = services.TreeRoot();
  const TreeItem chapter = services.TreeChild(top);
  EXPECT_TRUE(services.ItemHasChildren(top));
  EXPECT_TRUE(services.ItemHasChildren(chapter));
  // The item after chapter A on its own level is E, not B: TreeNext goes to a sibling, TreeChild
  // goes down.
  EXPECT_FALSE(services.ItemHasChildren(services.TreeNext(chapter)));
  // The node keeps the decoded Windows-1252 bytes; only the tree shows UTF-8.
  SectionNode* node = nullptr;
  ASSERT_TRUE(services.TreeItemNode(chapter, &node));
  // The escape \xED ends at the t, which is no hex digit; a following letter from a to f would be
  // taken into it.
  EXPECT_STREQ(node->title, "Cap\xEDtulo A");
  // One progress message for each of the five headings. The depth of 0 further down shows that the
  // one wait cursor scope was closed again before the open returned.
  EXPECT_EQ(services.progressMessages, 5);
  EXPECT_EQ(services.waitCursorScopes, 1);
  EXPECT_EQ(services.waitCursorDepth, 0);
}

// Unlike the named reference &iacute;, which is decoded into the node's title, numeric references
// stay there as they were written and are resolved for the tree's text. Code that compares node
// titles therefore meets the raw &#233;.
TEST_F(StructureTest, TreeShowsCharacterReferencesThatTheStoredTitleKeeps) {
  BookFixture book("Libro", {{1, "Caf&#233; &#x00F1;"}});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  EXPECT_EQ(services.TreeOutline(), "Libro\n  Café ñ\n");
  SectionNode* node = nullptr;
  ASSERT_TRUE(services.TreeItemNode(services.TreeChild(services.TreeRoot()), &node));
  EXPECT_STREQ(node->title, "Caf&#233; &#x00F1;");
}

TEST_F(StructureTest, BookWithoutHeadingsIsOneItemWithoutChildren) {
  BookFixture book("Sin cap\xC3\xADtulos", {});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  EXPECT_EQ(services.TreeOutline(), "Sin capítulos\n");
  EXPECT_FALSE(services.ItemHasChildren(services.TreeRoot()));
  EXPECT_EQ(navigator->StartPlayback(), E_FAIL);
}

TEST_F(StructureTest, FindSectionItemSearchesTheSubtreeDepthFirst) {
  BookFixture book("Libro", NestedHeadings());
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  const TreeItem top = services.TreeRoot();
  const TreeItem chapter = services.TreeChild(top);

  // A start item of 0 means the whole tree, and an id of 0 is the book's title. The same 0 as a
  // result means that nothing was found, as for id 99 below.
  EXPECT_EQ(navigator->FindSectionItem(0, 0, nullptr), top);
  SectionNode* last = nullptr;
  const TreeItem c = navigator->FindSectionItem(0, 3, &last);
  ASSERT_NE(c, 0u);
  EXPECT_EQ(services.ItemText(c), "C");
  EXPECT_EQ(last->id, 3u);
  EXPECT_EQ(navigator->FindSectionItem(0, 99, &last), 0u);
  EXPECT_EQ(last->id, 5u);  // the last node looked at
  // From the chapter, heading 5 lies outside the subtree.
  EXPECT_EQ(navigator->FindSectionItem(chapter, 5, nullptr), 0u);
  // D is the second child of chapter A, after B and B's own child C, so the search must come back
  // up from C to reach it.
  EXPECT_EQ(navigator->FindSectionItem(chapter, 4, nullptr), services.TreeNext(services.TreeChild(chapter)));
}

TEST_F(StructureTest, TheWalkGoesInBookOrderAndTheTreeFollowsEachMove) {
  BookFixture book("Libro", NestedHeadings());
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  // Title to first heading, into a subheading, down a level, up one, up two.
  SectionNode* node = navigator->CurrentVolume()->root;
  // The walk starts at the root, which is the title and no heading, so the first step must give id
  // 1. The ids run in book order, which lets the counter stand for the expected heading.
  for (std::uint32_t id = 1; id <= 5; ++id) {
    node = HeadingNextTo(node, true);
    ASSERT_NE(node, nullptr) << id;
    ASSERT_EQ(node->id, id);
    ASSERT_EQ(navigator->GoTo({node, 0, 0.0}, false), Arrival::Standing) << id;
    EXPECT_EQ(navigator->Sections().CurrentSection(), node);
    EXPECT_EQ(services.CaretNode(), node);
  }
  EXPECT_EQ(HeadingNextTo(node, true), nullptr);
  EXPECT_EQ(services.CaretNode()->id, 5u);
}

TEST_F(StructureTest, NavigationWithoutABookFailsOrIsRefused) {
  // The refusals differ: calls that need an item or a current clip give E_INVALIDARG, while
  // starting playback and saving the position give E_FAIL. Title and creator are empty strings
  // rather than null, so callers can use them without a check.
  EXPECT_EQ(navigator->GoTo({nullptr, 0, 0.0}, false), Arrival::Unknown);
  EXPECT_EQ(navigator->StartPlayback(), E_FAIL);
  EXPECT_EQ(navigator->SelectSectionItem(0), E_INVALIDARG);
  EXPECT_EQ(navigator->SavePosition(), E_FAIL);
  EXPECT_EQ(navigator->StepClipForward(1), E_INVALIDARG);
  EXPECT_EQ(navigator->StepClipBack(1), E_INVALIDARG);
  EXPECT_STREQ(navigator->BookTitle(), "");
  EXPECT_STREQ(navigator->BookCreator(), "");
  // None of the refused calls may leave a value behind in the settings.
  EXPECT_EQ(RegCountValues(HKEY_CURRENT_USER, "Software\\Parlavoz"), 0u);
}

TEST_F(StructureTest, StartPlaybackFromTheTitlePlaysTheFirstHeading) {
  BookFixture book("Libro", NestedHeadings());
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  ASSERT_EQ(navigator->StartPlayback(), S_OK);
  // The title has no clips of its own, so playback moves on to clip 1 of heading 1, and the
  // position is already stored when StartPlayback returns.
  EXPECT_EQ(Standing(), "1;2;1");
  EXPECT_EQ(navigator->Player().IsRunning(), 1);
  EXPECT_EQ(StoredString(book.BookKey(), "UltimoParrafo"), "1;2;1");
  EXPECT_STREQ(navigator->BookTitle(), "Libro");
  EXPECT_STREQ(navigator->BookCreator(), "Ana Prueba");
}

// Each of the first three headings lacks sound in its own way: no clips, a SMIL file that is not
// there, and clips without an audio element. The search for sound must pass all three and stand on
// clip 1 of 3 in heading 4.
TEST_F(StructureTest, StartPlaybackPassesOverHeadingsWithoutAudio) {
  BookFixture book("Libro", {{1, "Sin bloque", 0, SectionAudio::NoClips},
                             {1, "Sin SMIL", 2, SectionAudio::MissingSmil},
                             {2, "Sin audio", 2, SectionAudio::NoAudioElement},
                             {1, "Con audio", 3}});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  // Standing on the first heading, which has no clips.
  ASSERT_EQ(navigator->GoTo({HeadingNextTo(navigator->CurrentVolume()->root, true), 0, 0.0}, false),
            Arrival::NoClips);
  EXPECT_EQ(navigator->StartPlayback(), S_OK);
  EXPECT_EQ(Standing(), "1;3;4");
  EXPECT_EQ(navigator->Player().IsRunning(), 1);
}

// With no sound from here to the end the reading stays where it is.
TEST_F(StructureTest, StartPlaybackFailsOnlyAtTheEndOfTheBook) {
  BookFixture book("Libro", {{1, "Uno", 0, SectionAudio::NoClips}, {1, "Dos", 2, SectionAudio::MissingSmil}});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  EXPECT_EQ(navigator->StartPlayback(), E_FAIL);
  EXPECT_EQ(services.CaretNode()->id, 0u);
  // Compared with 1 because that is the value that means running; the test does not fix what a
  // player that has not started returns.
  EXPECT_NE(navigator->Player().IsRunning(), 1);
}

// One clip step: from and to are clip numbers counted from 1, and beeps is what the step must
// sound. At either end of the heading from and to are equal and the beep tells the listener so.
struct StepCase {
  const char* name;
  bool forward;
  std::uint16_t from;
  std::uint16_t to;
  int beeps;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure,
// instead of the bytes of the struct.
void PrintTo(const StepCase& value, std::ostream* out) {
  *out << value.name;
}

class ClipStepTest : public NavigatorTest, public ::testing::WithParamInterface<StepCase> {};

// Heading 3 has 12 clips; every step writes the position it leaves.
TEST_P(ClipStepTest, StepWritesThePositionItLeaves) {
  const StepCase& step = GetParam();
  BookFixture book("Libro", {{1, "Uno"}, {1, "Dos"}, {1, "Tres", 12}});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  ASSERT_EQ(navigator->SelectSectionItem(navigator->FindSectionItem(0, 3, nullptr)), S_OK);
  ASSERT_EQ(navigator->Sections().SelectClip(step.from), S_OK);

  const HRESULT result = step.forward ? navigator->StepClipForward(1) : navigator->StepClipBack(1);
  EXPECT_EQ(result, S_OK);
  EXPECT_EQ(navigator->Sections().CurrentClipIndex(), step.to);
  EXPECT_EQ(services.beeps, step.beeps);
  // The clip stored is the one left, not the one reached: ForwardInside goes from 3 to 4 and
  // stores 3;12;3. The count of 12 differs from the heading's id, so swapped fields would show.
  EXPECT_EQ(StoredString(book.BookKey(), "UltimoParrafo"), std::to_string(step.from) + ";12;3");
}

// The names become part of the test names, where GoogleTest accepts letters, digits and
// underscores, so a new case must have no spaces in its name.
INSTANTIATE_TEST_SUITE_P(Steps, ClipStepTest,
                         ::testing::Values(StepCase{"ForwardInside", true, 3, 4, 0},
                                           StepCase{"ForwardOnLast", true, 12, 12, 1},
                                           StepCase{"BackInside", false, 5, 4, 0},
                                           StepCase{"BackOnFirst", false, 1, 1, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(StructureTest, StepsWithoutACurrentClipAreRefusedAndWriteNothing) {
  BookFixture book("Libro", {{1, "Uno"}});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);  // on the title item
  // On the title both steps are refused, but not alike: back is silent, while forward sounds the
  // end beep.
  EXPECT_EQ(navigator->StepClipBack(1), E_INVALIDARG);
  EXPECT_EQ(services.beeps, 0);
  EXPECT_EQ(navigator->StepClipForward(1), E_INVALIDARG);
  EXPECT_EQ(services.beeps, 1);
  EXPECT_EQ(StoredString(book.BookKey(), "UltimoParrafo"), std::nullopt);
}

TEST_F(StructureTest, SavePositionWithoutAClipKeepsTheStoredPosition) {
  BookFixture book("Libro", {{1, "Uno", 3}});
  StoreString(book.BookKey(), "UltimoParrafo", "2;3;1");
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  ASSERT_EQ(Standing(), "2;3;1");
  // The title has no clip to save. Failing here, rather than writing an empty place, keeps the
  // reader's last real position.
  ASSERT_EQ(navigator->SelectSectionItem(services.TreeRoot()), S_OK);
  EXPECT_EQ(navigator->SavePosition(), E_FAIL);
  EXPECT_EQ(StoredString(book.BookKey(), "UltimoParrafo"), "2;3;1");
}

// A store that cannot be written must not make a running playback look stopped.
TEST_F(StructureTest, StartPlaybackReportsPlayEvenWhenThePositionCannotBeWritten) {
  BookFixture book("Libro", {{1, "Uno"}});
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  // A plain file stands where the settings folder should be. No folder can be made beneath a file,
  // so writes to the store fail, whatever rights the user running the test has.
  const std::string blocked = book.Folder() + "/not-a-folder";
  std::FILE* file = std::fopen(blocked.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  // Copied into a string because the setenv that follows may invalidate the pointer that getenv
  // returned.
  const std::string previous = std::getenv("XDG_CONFIG_HOME");
  setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
  EXPECT_EQ(navigator->StartPlayback(), S_OK);
  EXPECT_EQ(navigator->Player().IsRunning(), 1);
  EXPECT_EQ(navigator->SavePosition(), E_FAIL);
  // Put back before the last check, so that it reads the usual store and shows that nothing was
  // written there. The checks made while the store is blocked are EXPECT and not ASSERT, since an
  // early return would leave the variable changed for later tests.
  setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
  EXPECT_EQ(StoredString(book.BookKey(), "UltimoParrafo"), std::nullopt);
}

}  // namespace
