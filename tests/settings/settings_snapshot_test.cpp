/*
 * Fills a store through the registry-style calls, reads it back whole with ReadSettingsSnapshot
 * and compares the order, types and raw bytes of what comes out. Keys arrive as one flat list with
 * full paths, while each key also names its direct subkeys, so the tests check both views against
 * each other. A second case reads where no store exists and requires that reading creates nothing.
 */
#include "settings/settings_snapshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "settings/registry_store.h"
#include "settings_test_folder.h"

namespace {

constexpr HKEY kUser = HKEY_CURRENT_USER;

using SettingsSnapshotTest = SettingsTest;

// Keeps the snapshot's order, so one comparison checks both which keys exist and how they are
// sorted.
std::vector<std::string> Paths(const SettingsSnapshot& snapshot) {
  std::vector<std::string> paths;
  for (const SnapshotKey& key : snapshot.keys) paths.push_back(key.path);
  return paths;
}

TEST_F(SettingsSnapshotTest, HoldsEveryKeyWithItsValuesInWritingOrder) {
  const char* book = "Software\\Parlavoz\\2204187651";
  // The literal is split after \xf1 because a hex escape takes in every hex digit that follows,
  // and the "a" would become part of it. The string mixes bytes that are invalid as UTF-8 with a
  // valid pair, so any decoding on the way would alter it.
  const std::string mixedBytes =
      "Espa\xf1"
      "a \x80 \xc3\xb1";
  ASSERT_EQ(RegPutString(kUser, "Software\\Parlavoz", "UltimoLibro", "2204187651"), 1);
  ASSERT_EQ(RegPutString(kUser, book, "UltimoParrafo", "1;9;12"), 1);
  // The cast wraps modulo 2^32: 4294967296 - 4000 = 4294963296, the number expected from the
  // snapshot below.
  ASSERT_EQ(RegPutDword(kUser, book, "UltimoVolumen", static_cast<std::uint32_t>(-4000)), 1);
  ASSERT_EQ(RegPutString(kUser, book, "ultimoparrafo", "5;9;12"), 1);  // rewritten, keeps its place
  // The last argument becomes the key's unnamed value; null, as in the next two calls, creates the
  // key without one.
  ASSERT_EQ(RegCreateKeyPath(kUser, (std::string(book) + "\\Marcadores").c_str(), mixedBytes.c_str()), 1);
  ASSERT_EQ(RegCreateKeyPath(kUser, (std::string(book) + "\\Anotaciones").c_str(), nullptr), 1);
  ASSERT_EQ(RegCreateKeyPath(HKEY_LOCAL_MACHINE, "Vacia", nullptr), 1);

  SettingsSnapshot snapshot = ReadSettingsSnapshot();
  EXPECT_EQ(snapshot.database, DatabasePath());
  EXPECT_FALSE(snapshot.unreadable);
  const std::string bookPath = "HKEY_CURRENT_USER\\Software\\Parlavoz\\2204187651";
  // Parents come before their children, and siblings follow creation order: Marcadores precedes
  // Anotaciones, which sorting by name would reverse. The intermediate keys were never created
  // explicitly, yet they are listed.
  EXPECT_EQ(Paths(snapshot), (std::vector<std::string>{"HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Software",
                                                       "HKEY_CURRENT_USER\\Software\\Parlavoz", bookPath,
                                                       bookPath + "\\Marcadores", bookPath + "\\Anotaciones",
                                                       "HKEY_LOCAL_MACHINE", "HKEY_LOCAL_MACHINE\\Vacia"}));
  // An ASSERT, because the fixed indexes below would run past the end of a shorter list.
  ASSERT_EQ(snapshot.keys.size(), 8u);

  const SnapshotKey& bookKey = snapshot.keys[3];
  EXPECT_EQ(bookKey.subkeys, (std::vector<std::string>{"Marcadores", "Anotaciones"}));
  ASSERT_EQ(bookKey.values.size(), 2u);
  // Names match without regard to case, and the rewrite as "ultimoparrafo" changed the text but
  // neither the first spelling nor the position.
  EXPECT_EQ(bookKey.values[0].name, "UltimoParrafo");
  EXPECT_EQ(bookKey.values[0].type, REG_SZ);
  EXPECT_EQ(bookKey.values[0].text, "5;9;12");
  EXPECT_EQ(bookKey.values[1].name, "UltimoVolumen");
  EXPECT_EQ(bookKey.values[1].type, REG_DWORD);
  EXPECT_EQ(bookKey.values[1].number, 4294963296u);
  EXPECT_EQ(bookKey.values[1].text, "");

  const SnapshotKey& marks = snapshot.keys[4];
  EXPECT_TRUE(marks.subkeys.empty());
  ASSERT_EQ(marks.values.size(), 1u);
  EXPECT_EQ(marks.values[0].name, "");  // the unnamed value
  EXPECT_EQ(marks.values[0].type, REG_SZ);
  EXPECT_EQ(marks.values[0].text, mixedBytes);  // the bytes as stored, not decoded

  EXPECT_TRUE(snapshot.keys[5].values.empty());
  EXPECT_TRUE(snapshot.keys[7].values.empty());
  EXPECT_TRUE(snapshot.keys[7].subkeys.empty());
}

TEST_F(SettingsSnapshotTest, AnAbsentStoreIsEmptyAndStaysAbsent) {
  SettingsSnapshot snapshot = ReadSettingsSnapshot();
  EXPECT_EQ(snapshot.database, DatabasePath());
  EXPECT_FALSE(snapshot.unreadable);
  EXPECT_TRUE(snapshot.keys.empty());
  // SetUp creates only the parent folder, so a settings folder found here could only come from the
  // read.
  EXPECT_FALSE(FileExists(SettingsDir()));
}

}  // namespace
