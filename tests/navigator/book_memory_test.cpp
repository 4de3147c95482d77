// A book's memory as values: what it writes reads back the same, it stores exactly the texts
// and numbers older versions stored, and it reads what they left (well formed or not) as they did.
#include "navigator/book_memory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "navigator/book_settings.h"
#include "settings/registry_store.h"
#include "tests/navigator/navigator_fixture.h"
#include "tests/navigator/store_write_fault.h"

namespace {

// The decimal number is the key's last part, so 4242 names Software\Parlavoz\4242; the folder and
// last book test relies on this when it compares LastBookKey with this key.
const std::string kKey = BookKeyOf(std::uint64_t{4242});
// Bookmarks live in a subkey of the book's key, as values Marcador1, Marcador2 and so on, counted
// from 1 without gaps.
const std::string kMarks = kKey + "\\Marcadores";

// Stored and Store go to the registry directly, so a test can check the raw text behind a
// BookMemory call, or plant text that BookMemory itself would not write.
class BookMemoryTest : public ::testing::Test {
 protected:
  BookMemoryTest() {
    PrepareTestProcess();
    // GoogleTest builds a new fixture for each test, so deleting the whole tree here keeps one
    // test's values out of the next.
    RegDeleteKeyTree(HKEY_CURRENT_USER, "Software\\Parlavoz");
  }

  static std::optional<std::string> Stored(const std::string& key, const char* name) {
    return RegGetLongString(HKEY_CURRENT_USER, key.c_str(), name);
  }
  // A failed ASSERT here returns from this helper only; the calling test is marked as failed but
  // goes on.
  static void Store(const std::string& key, const char* name, const std::string& text) {
    ASSERT_TRUE(RegPutLongString(HKEY_CURRENT_USER, key.c_str(), name, text));
  }

  BookMemory memory{kKey};
};

TEST_F(BookMemoryTest, WritesTheTextsOlderVersionsWroteAndReadsThemBack) {
  struct Case {
    StoredPlace place;
    const char* position;
    const char* stored;
  };
  // The last row holds the largest values that come back unchanged: 16 bits for the first two
  // numbers, 32 bits for the third, and nine digits of milliseconds.
  const Case cases[] = {
      {{{2, 3, 2}, 1500}, "2;3;2", "2;3;2;1500"},
      {{{1, 1, 0}, 0}, "1;1;0", "1;1;0;0"},
      {{{65535, 65535, 4294967295u}, 999999999},
       "65535;65535;4294967295",
       "65535;65535;4294967295;999999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(memory.WritePositionAndPlace(c.place));
    EXPECT_EQ(Stored(kKey, "UltimoParrafo"), c.position);
    EXPECT_EQ(Stored(kKey, "UltimoInstante"), c.stored);
    EXPECT_EQ(memory.Position(), c.place.position);
    EXPECT_EQ(memory.Place(), c.place);
  }
  // The place alone leaves the position as it was.
  ASSERT_TRUE(memory.WritePlace({{4, 9, 7}, 25}));
  EXPECT_EQ(Stored(kKey, "UltimoInstante"), "4;9;7;25");
  EXPECT_EQ(Stored(kKey, "UltimoParrafo"), "65535;65535;4294967295");
  ASSERT_TRUE(memory.WritePosition({5, 9, 7}));
  EXPECT_EQ(Stored(kKey, "UltimoParrafo"), "5;9;7");
}

TEST_F(BookMemoryTest, ReadsWhatOlderVersionsStoredAsTheyDid) {
  // Five characters are left for "1;2" and ";3", so the row using this text is exactly
  // kMostStoredTextLength long, and the row with one more space is just over it.
  const std::string longest(kMostStoredTextLength - 5, ' ');
  struct Case {
    std::string stored;
    std::optional<ReadingPosition> position;
    std::optional<StoredPlace> place;
  };
  // The first three numbers are read loosely: blanks and a plus sign may lead, reading stops at
  // the first non-digit, "x" gives 0, and large values wrap, so 70000 becomes 4464 and -1 becomes
  // 4294967295. The fourth is strict: one to nine digits and nothing else. If it fails, the place
  // is none while the position still stands, as with "1;2;3;5x".
  const Case cases[] = {
      {"2;3;2", ReadingPosition{2, 3, 2}, std::nullopt},
      {"2;3;2;1500", ReadingPosition{2, 3, 2}, StoredPlace{{2, 3, 2}, 1500}},
      {" +2;\t3;2 x;0", ReadingPosition{2, 3, 2}, StoredPlace{{2, 3, 2}, 0}},
      {"x;;", ReadingPosition{0, 0, 0}, std::nullopt},
      {"x;;;7", ReadingPosition{0, 0, 0}, StoredPlace{{0, 0, 0}, 7}},
      {"70000;65537;-1;5", ReadingPosition{70000 - 65536, 1, 4294967295u},
       StoredPlace{{4464, 1, 4294967295u}, 5}},
      {"1;2;99999999999", ReadingPosition{1, 2, static_cast<std::uint32_t>(99999999999 % (1ll << 32))},
       std::nullopt},
      {"1;2;3;999999999", ReadingPosition{1, 2, 3}, StoredPlace{{1, 2, 3}, 999999999}},
      {"1;2;3;1000000000", ReadingPosition{1, 2, 3}, std::nullopt},
      {"1;2;3;", ReadingPosition{1, 2, 3}, std::nullopt},
      {"1;2;3;5x", ReadingPosition{1, 2, 3}, std::nullopt},
      {"1;2;3;+5", ReadingPosition{1, 2, 3}, std::nullopt},
      {"1;2;3; 5", ReadingPosition{1, 2, 3}, std::nullopt},
      {"7;3", std::nullopt, std::nullopt},
      {"garbage", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      // As long as a read of older versions could hold, and one character more.
      {"1;2" + longest + ";3", ReadingPosition{1, 2, 3}, std::nullopt},
      {"1;2" + longest + " ;3", std::nullopt, std::nullopt},
      {"1;2;3" + std::string(300, ' ') + ";4", std::nullopt, std::nullopt},
  };
  // One text goes under all three names, which shows that a position and a bookmark follow the
  // same reading rule and that only the place needs the fourth number.
  for (const Case& c : cases) {
    SCOPED_TRACE("«" + c.stored + "»");
    Store(kKey, "UltimoParrafo", c.stored);
    Store(kKey, "UltimoInstante", c.stored);
    Store(kMarks, "Marcador1", c.stored);
    EXPECT_EQ(memory.Position(), c.position);
    EXPECT_EQ(memory.Bookmark(1), c.position);
    EXPECT_EQ(memory.Place(), c.place);
  }
}

TEST_F(BookMemoryTest, NothingStoredOrTheWrongKindReadsAsNone) {
  EXPECT_EQ(memory.Position(), std::nullopt);
  EXPECT_EQ(memory.Place(), std::nullopt);
  EXPECT_EQ(memory.Volume(), std::nullopt);
  EXPECT_EQ(memory.Speed(), std::nullopt);
  EXPECT_EQ(memory.Folder(), std::nullopt);
  EXPECT_EQ(memory.Bookmark(1), std::nullopt);
  EXPECT_EQ(LastBookKey(), std::nullopt);
  // Each value is stored as the other kind, a number where text belongs and text where a number
  // belongs; "-600" must not be parsed into a volume.
  ASSERT_EQ(RegPutDword(HKEY_CURRENT_USER, kKey.c_str(), "UltimoParrafo", 7), 1);
  Store(kKey, "UltimoVolumen", "-600");
  EXPECT_EQ(memory.Position(), std::nullopt);
  EXPECT_EQ(memory.Volume(), std::nullopt);
}

TEST_F(BookMemoryTest, VolumeAndSpeedAreTheStoredThirtyTwoBits) {
  // The registry number is unsigned, so -600 is stored as 4294966696 and must turn back into -600
  // when read.
  ASSERT_EQ(RegPutDword(HKEY_CURRENT_USER, kKey.c_str(), "UltimoVolumen", static_cast<std::uint32_t>(-600)),
            1);
  ASSERT_EQ(RegPutDword(HKEY_CURRENT_USER, kKey.c_str(), "UltimaVelocidad", 120), 1);
  EXPECT_EQ(memory.Volume(), -600);
  EXPECT_EQ(memory.Speed(), 120);
  // Out of the sliders' ranges as well: clamping is the player's.
  ASSERT_TRUE(memory.WriteVolume(-4001));
  ASSERT_TRUE(memory.WriteSpeed(500));
  std::uint32_t number = 0;
  ASSERT_EQ(RegGetDword(HKEY_CURRENT_USER, kKey.c_str(), "UltimoVolumen", &number, 0), 1);
  EXPECT_EQ(number, static_cast<std::uint32_t>(-4001));
  EXPECT_EQ(memory.Volume(), -4001);
  EXPECT_EQ(memory.Speed(), 500);
}

TEST_F(BookMemoryTest, FolderAndLastBookOfAnyLength) {
  // At 1014 characters this is far longer than the 307-character text refused as a position, so
  // that length limit must not be applied to folders.
  const std::string folder = "/media/libros/" + std::string(1000, 'n');
  ASSERT_TRUE(memory.WriteFolder(folder));
  EXPECT_EQ(memory.Folder(), folder);
  ASSERT_TRUE(WriteLastBook(4242));
  EXPECT_EQ(Stored("Software\\Parlavoz", "UltimoLibro"), "4242");
  EXPECT_EQ(LastBookKey(), kKey);
  // The largest 64-bit number would show any narrowing, or a signed conversion, which would print
  // -1.
  ASSERT_TRUE(WriteLastBook(std::numeric_limits<std::uint64_t>::max()));
  EXPECT_EQ(LastBookKey(), "Software\\Parlavoz\\18446744073709551615");
}

TEST_F(BookMemoryTest, PositionAndPlaceLandTogetherOrNotAtAll) {
  ASSERT_TRUE(memory.WritePositionAndPlace({{1, 3, 2}, 40}));
  {
    // The position lands; the place does not, and the position is taken back with it.
    StoreWriteFault fault(1, StoreWriteFault::Outcome::kFail);
    EXPECT_FALSE(memory.WritePositionAndPlace({{2, 3, 2}, 0}));
  }
  EXPECT_EQ(Stored(kKey, "UltimoParrafo"), "1;3;2");
  EXPECT_EQ(Stored(kKey, "UltimoInstante"), "1;3;2;40");
}

TEST_F(BookMemoryTest, PlaceAtTakesTheMillisecondBelowWithinThirtyTwoBits) {
  const ReadingPosition position{2, 3, 2};
  struct Case {
    double offset;
    std::uint32_t milliseconds;
  };
  // Seconds become whole milliseconds by cutting, not rounding: 0.0019 is 1.9 ms and gives 1.
  // Negative and NaN offsets give 0, and anything too large stops at 4294967295. The limits must
  // be applied before the conversion, because converting an out-of-range double to an integer is
  // undefined in C++.
  const Case cases[] = {
      {0.0, 0},
      {-3.0, 0},
      {std::nan(""), 0},
      {1.5, 1500},
      {0.0019, 1},
      {11.2999, 11299},
      {1e12, 4294967295u},
      {std::numeric_limits<double>::infinity(), 4294967295u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(PlaceAt(position, c.offset), (StoredPlace{position, c.milliseconds}));
  }
}

TEST_F(BookMemoryTest, BookmarksAreNumberedAndRenumberedAsTheirTexts) {
  EXPECT_EQ(memory.AppendBookmark({1, 3, 1}), 1u);
  EXPECT_EQ(memory.AppendBookmark({2, 3, 1}), 2u);
  // An older store's text that reads as a position but is not how one is written.
  Store(kMarks, "Marcador3", " 2;3;1");
  EXPECT_EQ(memory.AppendBookmark({5, 9, 4}), 4u);
  EXPECT_EQ(memory.BookmarkCount(), 4u);
  EXPECT_EQ(Stored(kMarks, "Marcador4"), "5;9;4");
  EXPECT_EQ(memory.Bookmark(3), (ReadingPosition{2, 3, 1}));

  // Found by its stored text, the last first.
  EXPECT_EQ(memory.LastBookmarkAt({2, 3, 1}), 2u);
  EXPECT_EQ(memory.LastBookmarkAt({7, 9, 4}), std::nullopt);

  // Removing 2 moves the later texts down by one, unchanged down to the leading space, and deletes
  // the last name so that no duplicate remains.
  ASSERT_TRUE(memory.RemoveBookmark(2));
  EXPECT_EQ(memory.BookmarkCount(), 3u);
  EXPECT_EQ(Stored(kMarks, "Marcador1"), "1;3;1");
  EXPECT_EQ(Stored(kMarks, "Marcador2"), " 2;3;1");
  EXPECT_EQ(Stored(kMarks, "Marcador3"), "5;9;4");
  EXPECT_EQ(Stored(kMarks, "Marcador4"), std::nullopt);
  EXPECT_EQ(memory.LastBookmarkAt({2, 3, 1}), std::nullopt);
  // Three bookmarks are left, so 0 and 4 lie just outside the valid numbers and nothing may
  // change.
  EXPECT_FALSE(memory.RemoveBookmark(0));
  EXPECT_FALSE(memory.RemoveBookmark(4));
  EXPECT_EQ(memory.BookmarkCount(), 3u);

  // The search stops at the first bookmark that cannot be read, as it always has.
  Store(kMarks, "Marcador2", std::string(kMostStoredTextLength + 1, '1'));
  // The search goes from 3 to 2 and ends there, so bookmark 1 is not reached although its text
  // matches.
  EXPECT_EQ(memory.LastBookmarkAt({1, 3, 1}), std::nullopt);
  // Removing 1 would mean moving the unreadable text of 2 into its place, so the call fails and
  // leaves bookmark 1 as it was.
  EXPECT_FALSE(memory.RemoveBookmark(1));
  EXPECT_EQ(Stored(kMarks, "Marcador1"), "1;3;1");

  // Clearing works even with an unreadable bookmark among them, and a second call reports that
  // there was nothing to delete.
  EXPECT_EQ(memory.DeleteAllBookmarks(), BookmarksCleared::Cleared);
  EXPECT_EQ(memory.BookmarkCount(), 0u);
  EXPECT_EQ(memory.DeleteAllBookmarks(), BookmarksCleared::NoneThere);
}

}  // namespace
