/*
 * Drives the bookmark commands of the navigator against a small book and checks their three
 * visible effects: the strings stored under the book's key, the current number with the count, and
 * the messages shown to the user. Tests place the reader with StandOn, define bookmarks there,
 * then visit or delete them. Stored strings and Standing() share one form, clip;clip count;heading
 * id, so a visited bookmark can be compared directly with what was stored. Order matters, since
 * bookmarks are numbered as they are defined and the last one defined becomes the current one.
 */
#include "settings/registry_store.h"
#include "tests/navigator/book_fixture.h"
#include "tests/navigator/navigator_fixture.h"

namespace {

constexpr const char* kDefined =
    "El marcador se ha definido correctamente en el párrafo %u de un total de %u párrafos.";
constexpr const char* kNotFound = "No se ha podido localizar el marcador.";
constexpr const char* kQuestion =
    "¿Está seguro que desea eliminar todos los marcadores definidos para esta obra?";

std::string NoBookmarkHere(int index, int count) {
  return "No hay marcador definido en el párrafo " + std::to_string(index) + " de un total de " +
         std::to_string(count) +
         " párrafos.\nAsegúrese que se encuentra en un marcador.\nQuizás le resulte mas sencillo situarse en "
         "el "
         "marcador a eliminar si hace una pausa en la reproducción, se sitúa en el marcador a eliminar y "
         "vuelve a "
         "ejecutar este comando.";
}

// The first replacement removes the first %u, so the second search finds the other one: Defined(2,
// 3) reads "párrafo 2 de un total de 3 párrafos".
std::string Defined(int index, int count) {
  std::string text = kDefined;
  text.replace(text.find("%u"), 2, std::to_string(index));
  text.replace(text.find("%u"), 2, std::to_string(count));
  return text;
}

// Headings 1, 2 and 3 have 3, 4 and 5 clips. The differing counts make a stored string or message
// from the wrong heading stand out. The constructor uses EXPECT because the ASSERT macros return
// from the function, which a constructor does not allow.
class BookmarkTest : public NavigatorTest {
 protected:
  BookmarkTest() : book("Libro", {{1, "Uno", 3}, {2, "Dos", 4}, {1, "Tres", 5}}) {
    EXPECT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  }

  // A failed ASSERT leaves only this helper, and the calling test goes on, so later failures in
  // the same test may merely follow from this one.
  void StandOn(std::uint32_t id, std::uint16_t clip) {
    ASSERT_EQ(navigator->SelectSectionItem(navigator->FindSectionItem(0, id, nullptr)), S_OK);
    ASSERT_EQ(navigator->Sections().SelectClip(clip), S_OK);
  }

  void DefineAt(std::uint32_t id, std::uint16_t clip) {
    StandOn(id, clip);
    ASSERT_EQ(navigator->DefineBookmark(), S_OK);
  }

  std::string BookmarkKey() const { return book.BookKey() + "\\Marcadores"; }
  // An absent value gives nullopt, which is how the tests tell a removed bookmark from one that
  // was rewritten.
  std::optional<std::string> Bookmark(int number) const {
    return StoredString(BookmarkKey(), ("Marcador" + std::to_string(number)).c_str());
  }

  // Marcador1 «2;3;1», Marcador2 «1;4;2», Marcador3 «5;5;3».
  void DefineThree() {
    DefineAt(1, 2);
    DefineAt(2, 1);
    DefineAt(3, 5);
    // Each definition shows a message. They are set aside here so that a test can afterwards
    // expect services.messages to hold only what its own commands produced.
    definitionMessages = services.messages;
    services.messages.clear();
  }

  BookFixture book;
  std::vector<HeadlessWindowServices::Message> definitionMessages;
};

// The two visits and the deletion each report an error, and none of them moves the reader: the
// position is still clip 3 of 4 in heading 2.
TEST_F(BookmarkTest, WithoutBookmarksNothingIsFound) {
  StandOn(2, 3);
  EXPECT_EQ(navigator->NextBookmark(), E_FAIL);
  EXPECT_EQ(navigator->CurrentBookmark(), 0u);
  EXPECT_EQ(navigator->PreviousBookmark(), E_FAIL);
  EXPECT_EQ(navigator->CurrentBookmark(), 0u);
  EXPECT_EQ(navigator->DeleteBookmark(), E_FAIL);
  ASSERT_EQ(services.messages.size(), 3u);
  EXPECT_EQ(services.messages[0].text, kNotFound);
  EXPECT_EQ(services.messages[0].kind, MessageKind::Error);
  EXPECT_EQ(services.messages[1].text, kNotFound);
  EXPECT_EQ(services.messages[2].text, NoBookmarkHere(3, 4));
  EXPECT_EQ(services.messages[2].kind, MessageKind::Error);
  EXPECT_EQ(navigator->BookmarkCount(), 0u);
  EXPECT_EQ(Standing(), "3;4;2");
}

TEST_F(BookmarkTest, DefiningNumbersBookmarksAndReportsTheClip) {
  DefineThree();
  EXPECT_EQ(navigator->CurrentBookmark(), 3u);
  EXPECT_EQ(navigator->BookmarkCount(), 3u);
  EXPECT_EQ(Bookmark(1), "2;3;1");
  EXPECT_EQ(Bookmark(2), "1;4;2");
  EXPECT_EQ(Bookmark(3), "5;5;3");
  ASSERT_EQ(definitionMessages.size(), 3u);
  EXPECT_EQ(definitionMessages[0].text, Defined(2, 3));
  EXPECT_EQ(definitionMessages[0].kind, MessageKind::Information);
  EXPECT_EQ(definitionMessages[1].text, Defined(1, 4));
  EXPECT_EQ(definitionMessages[2].text, Defined(5, 5));
}

// A bookmark on an item without clips could never be reached again.
TEST_F(BookmarkTest, DefiningWithoutAClipBeepsAndWritesNothing) {
  // The root of the tree has no clip to store. The refusal is a beep rather than a message, and
  // the count and the current number both stay at 0.
  ASSERT_EQ(navigator->SelectSectionItem(services.TreeRoot()), S_OK);
  EXPECT_EQ(navigator->DefineBookmark(), E_FAIL);
  EXPECT_EQ(services.beeps, 1);
  EXPECT_TRUE(services.messages.empty());
  EXPECT_EQ(navigator->BookmarkCount(), 0u);
  EXPECT_EQ(navigator->CurrentBookmark(), 0u);
}

// Three bookmarks with number 3 current: forwards wraps to 1, backwards wraps to 3 again, and
// backwards once more reaches number 2, "1;4;2".
TEST_F(BookmarkTest, VisitingWrapsAtBothEnds) {
  DefineThree();
  ASSERT_EQ(navigator->NextBookmark(), S_OK);
  EXPECT_EQ(navigator->CurrentBookmark(), 1u);
  EXPECT_EQ(Standing(), "2;3;1");
  ASSERT_EQ(navigator->PreviousBookmark(), S_OK);
  EXPECT_EQ(navigator->CurrentBookmark(), 3u);
  EXPECT_EQ(Standing(), "5;5;3");
  ASSERT_EQ(navigator->PreviousBookmark(), S_OK);
  EXPECT_EQ(Standing(), "1;4;2");
  EXPECT_TRUE(services.messages.empty());

  // A reopened book has no current bookmark: forwards goes to the first, backwards to the last.
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  EXPECT_EQ(navigator->CurrentBookmark(), 0u);
  ASSERT_EQ(navigator->NextBookmark(), S_OK);
  EXPECT_EQ(navigator->CurrentBookmark(), 1u);
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  ASSERT_EQ(navigator->PreviousBookmark(), S_OK);
  EXPECT_EQ(navigator->CurrentBookmark(), 3u);
}

// Marcador2 is deleted by standing on its clip, not by its being current; number 3 is current
// throughout. Marcador3 is rewritten as Marcador2 and the old last value is removed, so the
// numbers stay without gaps.
TEST_F(BookmarkTest, DeletingMovesLaterBookmarksDown) {
  DefineThree();
  StandOn(2, 1);
  ASSERT_EQ(navigator->DeleteBookmark(), S_OK);
  EXPECT_EQ(navigator->BookmarkCount(), 2u);
  EXPECT_EQ(Bookmark(1), "2;3;1");
  EXPECT_EQ(Bookmark(2), "5;5;3");
  EXPECT_EQ(Bookmark(3), std::nullopt);
  // The current bookmark («5;5;3», third before) keeps its place under its new number.
  EXPECT_EQ(navigator->CurrentBookmark(), 2u);
  EXPECT_TRUE(services.messages.empty());
}

// Deleting the current bookmark, or one before it, keeps the current number within the
// count: the field never reads «3 de 1», and backwards goes to a bookmark that exists.
TEST_F(BookmarkTest, DeletionsKeepTheCurrentBookmarkWithinTheCount) {
  // Number 3 is current and is deleted, giving 2. Then Marcador2, now current, is deleted, giving
  // 1. With a single bookmark left, going backwards from 1 wraps round to 1 itself.
  DefineThree();
  StandOn(3, 5);
  ASSERT_EQ(navigator->DeleteBookmark(), S_OK);
  EXPECT_EQ(navigator->CurrentBookmark(), 2u);
  StandOn(2, 1);
  ASSERT_EQ(navigator->DeleteBookmark(), S_OK);
  ASSERT_EQ(navigator->CurrentBookmark(), 1u);
  ASSERT_EQ(navigator->BookmarkCount(), 1u);
  ASSERT_EQ(navigator->PreviousBookmark(), S_OK);
  EXPECT_EQ(navigator->CurrentBookmark(), 1u);
  EXPECT_EQ(Standing(), "2;3;1");
  EXPECT_TRUE(services.messages.empty());
}

// Marcador1 and Marcador3 both hold "2;3;1". Removing number 3 leaves the others as they were;
// removing number 1 instead would have left "1;5;3" first and "2;3;1" second.
TEST_F(BookmarkTest, DeletingASharedPositionRemovesTheHighestNumber) {
  DefineAt(1, 2);
  DefineAt(3, 1);
  DefineAt(1, 2);
  ASSERT_EQ(navigator->DeleteBookmark(), S_OK);
  EXPECT_EQ(Bookmark(1), "2;3;1");
  EXPECT_EQ(Bookmark(2), "1;5;3");
  EXPECT_EQ(Bookmark(3), std::nullopt);
}

TEST_F(BookmarkTest, UnreachableBookmarkReportsAndLeavesItsHeadingOnClipOne) {
  DefineThree();
  // Heading 2 now has 6 clips, while Marcador2 still says "1;4;2". The clip count in the string no
  // longer agrees with the book, and the bookmark counts as unreachable even though clip 1 exists.
  book.RewriteSection(2, 6);
  ASSERT_EQ(navigator->OpenBookFolder(book.Folder().c_str()), S_OK);
  StandOn(1, 3);
  ASSERT_EQ(navigator->NextBookmark(), S_OK);  // Marcador1, heading 1 unchanged
  EXPECT_EQ(navigator->NextBookmark(), E_FAIL);
  // The failed visit still selects heading 2, on clip 1 of 6, and clears the current number, which
  // was 1 after the visit before.
  EXPECT_EQ(navigator->CurrentBookmark(), 0u);
  EXPECT_EQ(Standing(), "1;6;2");
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, kNotFound);
  EXPECT_EQ(services.messages[0].kind, MessageKind::Error);
}

TEST_F(BookmarkTest, DeletingAllAsksFirst) {
  DefineThree();
  // Answering no is not a failure: the command returns S_OK and all three bookmarks remain.
  services.answers = {false};
  EXPECT_EQ(navigator->DeleteAllBookmarks(), S_OK);
  EXPECT_EQ(navigator->BookmarkCount(), 3u);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, kQuestion);
  EXPECT_EQ(services.messages[0].kind, MessageKind::Question);

  // The second answer is for the last call below, which must fail even with a yes at hand.
  services.answers = {true, true};
  EXPECT_EQ(navigator->DeleteAllBookmarks(), S_OK);
  EXPECT_EQ(navigator->BookmarkCount(), 0u);
  EXPECT_EQ(RegCountValues(HKEY_CURRENT_USER, BookmarkKey().c_str()), 0u);
  // Deleting them all does not touch the current number: it still reads 3 with a count of 0,
  // unlike after single deletions.
  EXPECT_EQ(navigator->CurrentBookmark(), 3u);
  EXPECT_EQ(navigator->DeleteAllBookmarks(), E_FAIL);  // no bookmark key left to delete
}

using BookmarkWithoutBookTest = NavigatorTest;

// The fixture opens no book here. The yes is queued so that DeleteAllBookmarks would have its
// consent, and the empty message list shows that it fails without asking.
TEST_F(BookmarkWithoutBookTest, EveryCommandFailsSilently) {
  services.answers = {true};
  EXPECT_EQ(navigator->DefineBookmark(), E_FAIL);
  EXPECT_EQ(navigator->NextBookmark(), E_FAIL);
  EXPECT_EQ(navigator->PreviousBookmark(), E_FAIL);
  EXPECT_EQ(navigator->DeleteBookmark(), E_FAIL);
  EXPECT_EQ(navigator->DeleteAllBookmarks(), E_FAIL);
  EXPECT_EQ(navigator->BookmarkCount(), 0u);
  EXPECT_TRUE(services.messages.empty());
}

}  // namespace
