/*
 * Exercises the registry-like settings store through its C-style calls: values are written under a
 * root, a key path and a name, then read back, counted or deleted. Most calls answer 1 or 0, so
 * the tests pair that answer with a look at the output buffer or, through QueryDirectly, at the
 * SQLite tables behind it. The tests count on starting with an empty store, because several
 * compare the whole table contents. In those queries "id > 7" leaves out the seven roots and keeps
 * the keys a test has made.
 */
#include "settings/registry_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "settings_test_folder.h"

namespace {

constexpr HKEY kUser = HKEY_CURRENT_USER;
constexpr const char* kBook = "Software\\Parlavoz\\2204187651";

// The marker in the buffer tells two failures apart: "<default>" means the call delivered the
// fallback, "<untouched>" that it refused and wrote nothing. The 300 bytes exceed the 259
// characters and NUL that a buffered read may need, so the buffer never limits the result.
std::string GetString(HKEY root, const char* key, const char* name, const char* fallback = "<default>",
                      int* result = nullptr) {
  char buffer[300] = "<untouched>";
  int read = RegGetString(root, key, name, fallback, buffer, sizeof buffer);
  if (result != nullptr) *result = read;
  return buffer;
}

std::string Repeat(char c, std::size_t n) {
  return std::string(n, c);
}

using RegistryStoreTest = SettingsTest;

TEST_F(RegistryStoreTest, StringsAndDwordsRoundTripAndKeepTheirType) {
  ASSERT_EQ(RegPutString(kUser, kBook, "UltimoParrafo", "5;9;12"), 1);
  // As an unsigned number -4000 is 4294963296; the cast after the read must bring -4000 back.
  ASSERT_EQ(RegPutDword(kUser, kBook, "UltimoVolumen", static_cast<std::uint32_t>(-4000)), 1);
  ASSERT_EQ(RegPutDword(kUser, kBook, "UltimaVelocidad", 0xFFFFFFFFu), 1);

  int result = 0;
  EXPECT_EQ(GetString(kUser, kBook, "UltimoParrafo", "", &result), "5;9;12");
  EXPECT_EQ(result, 1);
  // Starts at a value no read here should give, so an output left unwritten would show.
  std::uint32_t number = 7;
  EXPECT_EQ(RegGetDword(kUser, kBook, "UltimoVolumen", &number, 0), 1);
  EXPECT_EQ(static_cast<std::int32_t>(number), -4000);
  EXPECT_EQ(RegGetDword(kUser, kBook, "UltimaVelocidad", &number, 0), 1);
  EXPECT_EQ(number, 0xFFFFFFFFu);

  // A read of the other type delivers the default.
  EXPECT_EQ(GetString(kUser, kBook, "UltimoVolumen", "def", &result), "def");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(RegGetDword(kUser, kBook, "UltimoParrafo", &number, 100), 0);
  EXPECT_EQ(number, 100u);

  // A later write may change the type.
  ASSERT_EQ(RegPutString(kUser, kBook, "UltimoVolumen", "alto"), 1);
  EXPECT_EQ(RegGetDword(kUser, kBook, "UltimoVolumen", &number, 3), 0);
  EXPECT_EQ(GetString(kUser, kBook, "UltimoVolumen"), "alto");
  EXPECT_EQ(RegCountValues(kUser, kBook), 3u);
}

TEST_F(RegistryStoreTest, NamesMatchWithoutAsciiCaseAndKeepTheFirstCase) {
  ASSERT_EQ(RegPutString(kUser, "Software\\Parlavoz", "UltimoLibro", "1"), 1);
  EXPECT_EQ(GetString(kUser, "SOFTWARE\\parlavoz", "ULTIMOLIBRO"), "1");
  ASSERT_EQ(RegPutString(kUser, "software\\PARLAVOZ", "ultimolibro", "2"), 1);
  EXPECT_EQ(RegCountValues(kUser, "Software\\Parlavoz"), 1u);
  // The second write used other capitals, yet both key names keep the spelling of the first. The
  // value below does the same: its data is now 2, its name still "UltimoLibro".
  EXPECT_EQ(QueryDirectly("SELECT name FROM keys WHERE id > 7 ORDER BY id"), "Software\nParlavoz");
  EXPECT_EQ(QueryDirectly("SELECT name || '=' || data FROM key_values"), "UltimoLibro=2");

  // Only ASCII letters fold: "Ñ" and "ñ" (UTF-8) are two names.
  ASSERT_EQ(RegPutString(kUser, "Software\\Parlavoz", "A\xc3\x91O", "upper"), 1);
  ASSERT_EQ(RegPutString(kUser, "Software\\Parlavoz", "a\xc3\xb1o", "lower"), 1);
  EXPECT_EQ(GetString(kUser, "Software\\Parlavoz", "A\xc3\x91O"), "upper");
  EXPECT_EQ(RegCountValues(kUser, "Software\\Parlavoz"), 3u);
}

TEST_F(RegistryStoreTest, NamesAreDataNeverSql) {
  // Each entry would go wrong if names were pasted into SQL or compared as patterns: quotes, a
  // parameter mark, and the LIKE wildcards "_" and "%", with which "a_c" and "a%" would both match
  // the plain "abc" written first.
  const char* names[] = {"a_c", "a%", "x'); DROP TABLE keys; --", "\"quoted\"", "?1", "tab\there"};
  ASSERT_EQ(RegPutString(kUser, "abc", "abc", "plain"), 1);
  for (const char* name : names) {
    ASSERT_EQ(RegPutString(kUser, name, name, name), 1) << name;
  }
  // A separate loop, so that all names are stored before the first is read and one that overwrote
  // another would be noticed.
  for (const char* name : names) {
    EXPECT_EQ(GetString(kUser, name, name), name);
    EXPECT_EQ(RegCountValues(kUser, name), 1u) << name;
  }
  // Wildcards match only themselves.
  EXPECT_EQ(GetString(kUser, "abc", "a_c"), "<default>");
  EXPECT_EQ(GetString(kUser, "abc", "abc"), "plain");
}

TEST_F(RegistryStoreTest, TheUnnamedValueIsAValueOfItsOwn) {
  // The third argument becomes the text of the key's unnamed value, which is then read with either
  // a null or an empty name.
  ASSERT_EQ(RegCreateKeyPath(kUser, kBook, "titulo"), 1);
  ASSERT_EQ(RegPutString(kUser, kBook, "Nombre", "otro"), 1);
  EXPECT_EQ(GetString(kUser, kBook, nullptr), "titulo");
  EXPECT_EQ(GetString(kUser, kBook, ""), "titulo");
  EXPECT_EQ(RegCountValues(kUser, kBook), 2u);

  // A null name also writes the unnamed value. The number replaces the text "titulo", so the count
  // stays at 2.
  ASSERT_EQ(RegWriteDwordValue(kUser, kBook, nullptr, 42), 1);
  std::uint32_t number = 0;
  EXPECT_EQ(RegGetDword(kUser, kBook, nullptr, &number, 0), 1);
  EXPECT_EQ(number, 42u);
  EXPECT_EQ(RegCountValues(kUser, kBook), 2u);

  // Deleting differs from reading and writing here: a null name is refused, and only the empty
  // string removes the unnamed value.
  EXPECT_EQ(RegDeleteNamedValue(kUser, kBook, nullptr), 0);
  EXPECT_EQ(RegDeleteNamedValue(kUser, kBook, ""), 1);
  EXPECT_EQ(RegCountValues(kUser, kBook), 1u);
}

TEST_F(RegistryStoreTest, KeysExistWithoutValues) {
  EXPECT_EQ(RegCreateKeyPath(kUser, kBook, nullptr), 1);
  // Creating a key that already exists succeeds too, so callers need not check first.
  EXPECT_EQ(RegCreateKeyPath(kUser, kBook, nullptr), 1);
  // The count is 0 for an empty key and for an absent one alike. To tell them apart, this test
  // uses RegDeleteKeyTree, which answers 1 only when there was a key to delete.
  EXPECT_EQ(RegCountValues(kUser, kBook), 0u);
  EXPECT_EQ(RegCountValues(kUser, "Software\\Parlavoz\\Ausente"), 0u);

  // Writing into an existing key needs no creation; into an absent one it fails and creates nothing.
  EXPECT_EQ(RegWriteStringValue(kUser, kBook, "PathLibro", "/media/libro"), 1);
  EXPECT_EQ(RegWriteStringValue(kUser, "Software\\Otra", "PathLibro", "x"), 0);
  EXPECT_EQ(RegWriteDwordValue(kUser, "Software\\Otra", "UltimoVolumen", 1), 0);
  EXPECT_EQ(RegDeleteKeyTree(kUser, "Software\\Otra"), 0);

  EXPECT_EQ(RegDeleteNamedValue(kUser, kBook, "PathLibro"), 1);
  EXPECT_EQ(RegDeleteNamedValue(kUser, kBook, "PathLibro"), 0);
  EXPECT_EQ(RegDeleteKeyTree(kUser, kBook), 1);
  EXPECT_EQ(RegDeleteKeyTree(kUser, kBook), 0);
  // Deleting the book's key left its parent in place, so this still finds something to remove.
  EXPECT_EQ(RegDeleteKeyTree(kUser, "Software\\Parlavoz"), 1);
}

TEST_F(RegistryStoreTest, DeleteKeyTreeRemovesEverythingBelowAndNothingBeside) {
  const std::string marks = std::string(kBook) + "\\Marcadores";
  // Writing at the lowest level also creates "Nivel2", which holds no value of its own, so the
  // deletion has to pass through an empty key.
  ASSERT_EQ(RegPutString(kUser, (marks + "\\Nivel2\\Nivel3").c_str(), "Marcador1", "1;2;3"), 1);
  ASSERT_EQ(RegPutString(kUser, marks.c_str(), "Marcador1", "1;2;3"), 1);
  ASSERT_EQ(RegPutDword(kUser, kBook, "UltimoVolumen", 5), 1);
  // A sibling whose name begins with the deleted key's name stays.
  ASSERT_EQ(RegPutString(kUser, (marks + "X").c_str(), "Marcador1", "keep"), 1);

  EXPECT_EQ(RegDeleteKeyTree(kUser, "SOFTWARE\\Parlavoz\\2204187651\\marcadores"), 1);
  EXPECT_EQ(RegCountValues(kUser, marks.c_str()), 0u);
  EXPECT_EQ(RegCountValues(kUser, (marks + "\\Nivel2\\Nivel3").c_str()), 0u);
  // A count of 0 would also come from a path that can no longer be reached, so the table itself is
  // searched for rows left behind.
  EXPECT_EQ(QueryDirectly("SELECT count(*) FROM keys WHERE name LIKE 'Nivel%'"), "0");
  EXPECT_EQ(GetString(kUser, (marks + "X").c_str(), "Marcador1"), "keep");
  EXPECT_EQ(RegCountValues(kUser, kBook), 1u);
  // Recreated, the key starts empty.
  ASSERT_EQ(RegCreateKeyPath(kUser, marks.c_str(), nullptr), 1);
  EXPECT_EQ(RegCountValues(kUser, marks.c_str()), 0u);
}

TEST_F(RegistryStoreTest, DeleteKeyTreeHandlesTheDeepestPossibleTree) {
  // Grows by two characters at a time from 1 to exactly 259, the longest path accepted. That makes
  // 130 nested keys named "k", the most that one path can hold.
  std::string path = "k";
  while (path.size() + 2 <= 259) path += "\\k";
  ASSERT_EQ(RegPutDword(kUser, path.c_str(), "v", 1), 1);
  EXPECT_EQ(RegDeleteKeyTree(kUser, "k"), 1);
  EXPECT_EQ(QueryDirectly("SELECT count(*) FROM keys WHERE id > 7"), "0");
  // Removing the keys must take their values along; the one written at the bottom would otherwise
  // remain as a row without a key.
  EXPECT_EQ(QueryDirectly("SELECT count(*) FROM key_values"), "0");
}

TEST_F(RegistryStoreTest, RootsAreSevenSeparateTreesAndNoneCanBeDeleted) {
  const HKEY roots[] = {HKEY_CLASSES_ROOT,     HKEY_CURRENT_USER,   HKEY_LOCAL_MACHINE, HKEY_USERS,
                        HKEY_PERFORMANCE_DATA, HKEY_CURRENT_CONFIG, HKEY_DYN_DATA};
  for (HKEY root : roots) {
    // Each root stores its own handle under the same key and name. Two roots sharing a tree would
    // overwrite each other, and the second loop would read the wrong number.
    ASSERT_EQ(RegPutDword(root, "Software", "root", static_cast<std::uint32_t>(root)), 1);
  }
  for (HKEY root : roots) {
    std::uint32_t number = 0;
    EXPECT_EQ(RegGetDword(root, "Software", "root", &number, 0), 1);
    EXPECT_EQ(number, static_cast<std::uint32_t>(root));
    EXPECT_EQ(RegCountValues(root, "Software"), 1u);
  }
  // The empty path is the root itself: its values are reachable, the root stays.
  ASSERT_EQ(RegPutString(kUser, "", "EnLaRaiz", "si"), 1);
  EXPECT_EQ(GetString(kUser, "", "EnLaRaiz"), "si");
  EXPECT_EQ(RegDeleteKeyTree(kUser, ""), 0);
  // The refused deletion must not have emptied the root either: "Software" still has its one value
  // from the loop above.
  EXPECT_EQ(RegCountValues(kUser, "Software"), 1u);
}

TEST_F(RegistryStoreTest, BadRootsAndMissingPointersFailWithoutTouchingOutputs) {
  // Zero, a value outside the roots, the one just after HKEY_DYN_DATA, and all bits set.
  const HKEY badRoots[] = {0, 0x7FFFFFFF, HKEY_DYN_DATA + 1, ~HKEY{0}};
  for (HKEY root : badRoots) {
    SCOPED_TRACE(root);
    EXPECT_EQ(RegCreateKeyPath(root, "Software", nullptr), 0);
    EXPECT_EQ(RegPutString(root, "Software", "n", "t"), 0);
    EXPECT_EQ(RegPutDword(root, "Software", "n", 1), 0);
    EXPECT_EQ(RegWriteStringValue(root, "Software", "n", "t"), 0);
    EXPECT_EQ(RegWriteDwordValue(root, "Software", "n", 1), 0);
    EXPECT_EQ(RegDeleteNamedValue(root, "Software", "n"), 0);
    EXPECT_EQ(RegDeleteKeyTree(root, "Software"), 0);
    EXPECT_EQ(RegCountValues(root, "Software"), 0u);
    // With a bad root not even the default is delivered, unlike a read of an absent value. Callers
    // that skip the result must therefore set the output beforehand.
    char buffer[8] = "intact";
    EXPECT_EQ(RegGetString(root, "Software", "n", "def", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "intact");
    std::uint32_t number = 77;
    EXPECT_EQ(RegGetDword(root, "Software", "n", &number, 1), 0);
    EXPECT_EQ(number, 77u);
  }
  // The arguments are checked before the store is opened, so a refused call does not even create
  // the settings folder.
  EXPECT_FALSE(FileExists(SettingsDir())) << "a refused call touched the store";

  char buffer[8] = "intact";
  std::uint32_t number = 77;
  EXPECT_EQ(RegCreateKeyPath(kUser, nullptr, "t"), 0);
  EXPECT_EQ(RegPutString(kUser, nullptr, "n", "t"), 0);
  EXPECT_EQ(RegPutString(kUser, "k", "n", nullptr), 0);
  EXPECT_EQ(RegWriteStringValue(kUser, "k", "n", nullptr), 0);
  EXPECT_EQ(RegPutDword(kUser, nullptr, "n", 1), 0);
  EXPECT_EQ(RegDeleteKeyTree(kUser, nullptr), 0);
  EXPECT_EQ(RegCountValues(kUser, nullptr), 0u);
  EXPECT_EQ(RegGetString(kUser, nullptr, "n", "def", buffer, sizeof buffer), 0);
  // A null default is refused as well, even though the buffer is valid.
  EXPECT_EQ(RegGetString(kUser, "k", "n", nullptr, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "intact");
  EXPECT_EQ(RegGetString(kUser, "k", "n", "def", nullptr, 8), 0);
  EXPECT_EQ(RegGetDword(kUser, nullptr, "n", &number, 1), 0);
  EXPECT_EQ(RegGetDword(kUser, "k", "n", nullptr, 1), 0);
  EXPECT_EQ(number, 77u);
  EXPECT_FALSE(FileExists(SettingsDir())) << "a refused call touched the store";
}

TEST_F(RegistryStoreTest, LengthLimitIs259CharactersForEveryText) {
  const std::string fits = Repeat('a', 259);
  const std::string tooLong = Repeat('b', 260);
  // Two expected results are needed because the text limit concerns only the string calls: with a
  // 260-character text they fail, while the number calls on the same key and name succeed.
  struct Case {
    const char* what;
    std::string key, name, text;
    int stringResult;  // RegPutString, RegWriteStringValue, RegCreateKeyPath with the text
    int dwordResult;   // RegPutDword, RegGetDword, RegDeleteNamedValue: the text plays no part
  };
  const Case cases[] = {
      {"key path 259", fits, "n", "t", 1, 1},   {"key path 260", tooLong, "n", "t", 0, 0},
      {"value name 259", "k", fits, "t", 1, 1}, {"value name 260", "k", tooLong, "t", 0, 0},
      {"text 259", "k", "n", fits, 1, 1},       {"text 260", "k", "n", tooLong, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char* key = c.key.c_str();
    const char* name = c.name.c_str();
    EXPECT_EQ(RegPutString(kUser, key, name, c.text.c_str()), c.stringResult);
    // This call does not create keys, so it relies on the RegPutString just before it.
    EXPECT_EQ(RegWriteStringValue(kUser, key, name, c.text.c_str()), c.stringResult);
    // A refused key path or name leaves the output untouched; a value refused earlier is absent.
    EXPECT_EQ(GetString(kUser, key, name, "", nullptr), c.stringResult == 1  ? c.text
                                                        : c.dwordResult == 0 ? "<untouched>"
                                                                             : "");
    // The value name is not passed here, so the row with a 260-character name still expects 1.
    EXPECT_EQ(RegCreateKeyPath(kUser, key, c.text.c_str()), c.key == tooLong || c.text == tooLong ? 0 : 1);
    EXPECT_EQ(RegPutDword(kUser, key, name, 9), c.dwordResult);
    std::uint32_t number = 0;
    EXPECT_EQ(RegGetDword(kUser, key, name, &number, 0), c.dwordResult);
    // Succeeds even in the row whose text was refused, because RegPutDword has stored a number
    // under that name.
    EXPECT_EQ(RegDeleteNamedValue(kUser, key, name), c.dwordResult);
  }
  // The key is created even when the value that follows is refused.
  EXPECT_EQ(RegPutString(kUser, "Nueva", "n", tooLong.c_str()), 0);
  EXPECT_EQ(RegPutDword(kUser, "Nueva2", tooLong.c_str(), 1), 0);
  EXPECT_EQ(RegDeleteKeyTree(kUser, "Nueva"), 1);
  EXPECT_EQ(RegDeleteKeyTree(kUser, "Nueva2"), 1);
  // A refused key path creates nothing.
  EXPECT_EQ(QueryDirectly("SELECT count(*) FROM keys WHERE length(name) > 259"), "0");
}

TEST_F(RegistryStoreTest, MalformedKeyPathsNameNoKey) {
  // Each path has an empty part: in the middle, at the start, at the end, or on both sides of a
  // lone separator.
  const char* paths[] = {"Software\\\\Parlavoz", "\\Software", "Software\\", "\\"};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(RegCreateKeyPath(kUser, path, nullptr), 0);
    EXPECT_EQ(RegPutString(kUser, path, "n", "t"), 0);
    // A malformed path delivers the default, whereas a path over 259 characters leaves the buffer
    // untouched.
    EXPECT_EQ(GetString(kUser, path, "n"), "<default>");
  }
  // Lets a "Software" key exist, which is the valid first part of some of these paths, but nothing
  // named after the other parts.
  EXPECT_EQ(QueryDirectly("SELECT count(*) FROM keys WHERE id > 7 AND name <> 'Software'"), "0");
}

TEST_F(RegistryStoreTest, GetStringNeverWritesPastItsSize) {
  const std::string long259 = Repeat('x', 259);
  const std::string default20 = "ABCDEFGHIJKLMNOPQRST";
  ASSERT_EQ(RegPutString(kUser, "k", "long", long259.c_str()), 1);
  ASSERT_EQ(RegPutString(kUser, "k", "empty", ""), 1);
  ASSERT_EQ(RegPutString(kUser, "k", "one", "a"), 1);

  struct Case {
    const char* name;
    std::string fallback;
    std::uint32_t size;
    int expected;
    std::string output;
  };
  // The size includes the closing NUL: 259 characters need 260 bytes, and at 259 the default is
  // delivered instead. A default that does not fit is cut, so 20 characters at size 10 leave 9. At
  // size 1 the stored "a" does not fit and the default "d" is cut to nothing, which gives result 0
  // and an empty string.
  const Case cases[] = {
      {"long", "d", 500, 1, long259},
      {"long", "d", 260, 1, long259},
      {"long", "d", 259, 0, "d"},                            // one character more than the budget
      {"absent", default20, 10, 0, default20.substr(0, 9)},  // default cut to size - 1
      {"absent", default20, 21, 0, default20},
      {"empty", "d", 1, 1, ""},
      {"one", "d", 1, 0, ""},
      {"one", "d", 2, 1, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " size " + std::to_string(c.size));
    // Larger than the biggest size tested, 500, so at least 100 bytes lie beyond what the call may
    // use. They are filled with '#' and must still hold it afterwards.
    char buffer[600];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(RegGetString(kUser, "k", c.name, c.fallback.c_str(), buffer, c.size), c.expected);
    EXPECT_EQ(std::string(buffer), c.output);
    for (std::size_t i = c.size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << "byte " << i;
  }

  char untouched[4] = "abc";
  // Size 0 leaves no room even for the NUL, so nothing may be written.
  EXPECT_EQ(RegGetString(kUser, "k", "one", "d", untouched, 0), 0);
  EXPECT_STREQ(untouched, "abc");
  // A default over 259 characters is refused outright instead of cut, although this buffer could
  // hold all 260.
  const std::string default260 = Repeat('d', 260);
  char buffer[300] = "intact";
  EXPECT_EQ(RegGetString(kUser, "k", "absent", default260.c_str(), buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "intact");
}

TEST_F(RegistryStoreTest, FailedReadsDeliverTheDefault) {
  ASSERT_EQ(RegPutDword(kUser, kBook, "UltimoVolumen", 1), 1);
  struct Case {
    const char* key;
    const char* name;
  };
  // Three ways to fail: the key is absent, the value is absent, or the value is a number read as a
  // string.
  const Case cases[] = {
      {"Software\\Ausente", "UltimoParrafo"}, {kBook, "UltimoParrafo"}, {kBook, "UltimoVolumen"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.name);
    int result = 1;
    EXPECT_EQ(GetString(kUser, c.key, c.name, "defecto", &result), "defecto");
    EXPECT_EQ(result, 0);
    std::uint32_t number = 0;
    // "UltimoVolumen" holds a number, so reading it as one would succeed and does not belong among
    // the failures.
    if (std::strcmp(c.name, "UltimoVolumen") != 0) {
      EXPECT_EQ(RegGetDword(kUser, c.key, c.name, &number, 100), 0);
      EXPECT_EQ(number, 100u);
    }
  }
}

TEST_F(RegistryStoreTest, ReadsOfAnEmptyStoreCreateNothing) {
  EXPECT_EQ(GetString(kUser, "Software\\Parlavoz", "UltimoLibro", ""), "");
  std::uint32_t number = 0;
  EXPECT_EQ(RegGetDword(kUser, kBook, "UltimoVolumen", &number, 100), 0);
  EXPECT_EQ(number, 100u);
  EXPECT_EQ(RegCountValues(kUser, kBook), 0u);
  EXPECT_EQ(RegDeleteKeyTree(kUser, kBook), 0);
  EXPECT_EQ(RegDeleteNamedValue(kUser, kBook, "UltimoVolumen"), 0);
  // This write fails because the key is absent, and it must not create the folder on its way to
  // finding that out.
  EXPECT_EQ(RegWriteStringValue(kUser, kBook, "PathLibro", "x"), 0);
  EXPECT_FALSE(FileExists(SettingsDir()));

  ASSERT_EQ(RegPutString(kUser, "Software\\Parlavoz", "UltimoLibro", "7"), 1);
  struct stat info {};
  ASSERT_EQ(stat(SettingsDir().c_str(), &info), 0);
  // The first successful write creates the folder, open to its owner only. The mask drops the file
  // type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(RegistryStoreTest, CountIsExactlyTheValuesWritten) {
  const std::string marks = std::string(kBook) + "\\Marcadores";
  for (unsigned i = 1; i <= 12; ++i) {
    ASSERT_EQ(RegPutString(kUser, marks.c_str(), ("Marcador" + std::to_string(i)).c_str(), "1;2;3"), 1);
    EXPECT_EQ(RegCountValues(kUser, marks.c_str()), i);
  }
  // Differs from "Marcador3" only in case, so it replaces that value and the count stays at 12.
  ASSERT_EQ(RegPutString(kUser, marks.c_str(), "marcador3", "4;5;6"), 1);
  // The subkey and its unnamed value "x" are not counted for the parent, since counting does not
  // go down the tree.
  ASSERT_EQ(RegCreateKeyPath(kUser, (marks + "\\Sub").c_str(), "x"), 1);
  EXPECT_EQ(RegCountValues(kUser, marks.c_str()), 12u);
  ASSERT_EQ(RegDeleteNamedValue(kUser, marks.c_str(), "Marcador12"), 1);
  EXPECT_EQ(RegCountValues(kUser, marks.c_str()), 11u);
}

TEST_F(RegistryStoreTest, LongStringsAreStoredWholeAndBufferedReadsKeepTheirBudget) {
  // A 253-character Spanish folder name: 259 bytes and more once its accents are UTF-8.
  std::string spanish;
  while (spanish.size() < 2 * 253) spanish += "ñ";
  // Each "ñ" takes two bytes, so the name has 506 and the whole path 14 + 506 + 8 = 528, well over
  // the 259 that RegPutString accepts.
  const std::string folder = "/media/libros/" + spanish + "/volumen";
  const std::string deepest = "/" + Repeat('c', 4094);
  // Each text replaces the one before under the same name, so a short one following 4095 bytes
  // must leave no trace of it.
  for (const std::string& text : {folder, deepest, std::string(), Repeat('x', 259)}) {
    SCOPED_TRACE(text.size());
    ASSERT_TRUE(RegPutLongString(kUser, kBook, "PathLibro", text));
    EXPECT_EQ(RegGetLongString(kUser, kBook, "pathlibro"), text);
    EXPECT_EQ(QueryDirectly("SELECT type FROM key_values WHERE name = 'PathLibro'"), "1");
    // A buffer still gets only what fits: a text longer than its budget gives the default.
    int result = -1;
    const std::string buffered = GetString(kUser, kBook, "PathLibro", "<default>", &result);
    // The limit of 259 decides here, not the 300-byte buffer: the empty text and the one of
    // exactly 259 are delivered, the two paths are not.
    EXPECT_EQ(result, text.size() <= 259 ? 1 : 0);
    EXPECT_EQ(buffered, text.size() <= 259 ? text : "<default>");
  }
  // What RegPutString wrote, as in every existing store, reads the same whole.
  ASSERT_EQ(RegPutString(kUser, kBook, "UltimoParrafo", "5;9;12"), 1);
  EXPECT_EQ(RegGetLongString(kUser, kBook, "UltimoParrafo"), "5;9;12");
  EXPECT_EQ(RegCountValues(kUser, kBook), 2u);

  ASSERT_EQ(RegPutDword(kUser, kBook, "UltimoVolumen", 1), 1);
  // No value is reported as nullopt, which keeps it apart from the empty string, a valid stored
  // text in the loop above. A number, an absent name or key, a bad root and a null path all end
  // this way.
  EXPECT_EQ(RegGetLongString(kUser, kBook, "UltimoVolumen"), std::nullopt) << "not a string";
  EXPECT_EQ(RegGetLongString(kUser, kBook, "Ausente"), std::nullopt);
  EXPECT_EQ(RegGetLongString(kUser, "Software\\Ausente", "PathLibro"), std::nullopt);
  EXPECT_EQ(RegGetLongString(0, kBook, "PathLibro"), std::nullopt);
  EXPECT_EQ(RegGetLongString(kUser, nullptr, "PathLibro"), std::nullopt);

  // Refused: a zero byte inside (the key is made, as RegPutString makes it), and names over 259.
  const std::string withZero("/libros\0/uno", 12);
  EXPECT_FALSE(RegPutLongString(kUser, "Software\\Nuevo", "PathLibro", withZero));
  EXPECT_EQ(RegGetLongString(kUser, "Software\\Nuevo", "PathLibro"), std::nullopt);
  EXPECT_EQ(QueryDirectly("SELECT count(*) FROM keys WHERE name = 'Nuevo'"), "1");
  EXPECT_FALSE(RegPutLongString(kUser, Repeat('k', 260).c_str(), "PathLibro", folder));
  EXPECT_FALSE(RegPutLongString(kUser, kBook, Repeat('n', 260).c_str(), folder));
  EXPECT_EQ(RegGetLongString(kUser, kBook, Repeat('n', 260).c_str()), std::nullopt);
  EXPECT_FALSE(RegPutLongString(0, kBook, "PathLibro", folder));
  EXPECT_FALSE(RegPutLongString(kUser, nullptr, "PathLibro", folder));
}

}  // namespace
