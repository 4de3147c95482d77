#include "tools/report/settings_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "settings/registry_store.h"
#include "settings_test_folder.h"

namespace {

constexpr HKEY kUser = HKEY_CURRENT_USER;

using SettingsReportTest = SettingsTest;

TEST_F(SettingsReportTest, ShowsEveryKeyWithItsValuesInWritingOrder) {
  const char* book = "Software\\Parlavoz\\2204187651";
  ASSERT_EQ(RegPutString(kUser, "Software\\Parlavoz", "UltimoLibro", "2204187651"), 1);
  ASSERT_EQ(RegPutString(kUser, book, "UltimoParrafo", "1;9;12"), 1);
  ASSERT_EQ(RegPutString(kUser, book, "PathLibro", "/media/Libro \"1\"\\a\x01"), 1);
  ASSERT_EQ(RegPutDword(kUser, book, "UltimoVolumen", static_cast<std::uint32_t>(-4000)), 1);
  ASSERT_EQ(RegPutDword(kUser, book, "UltimaVelocidad", 100), 1);
  ASSERT_EQ(RegPutString(kUser, book, "ultimoparrafo", "5;9;12"), 1);  // rewritten, keeps its place
  ASSERT_EQ(RegCreateKeyPath(kUser, (std::string(book) + "\\Marcadores").c_str(),
                             "Espa\xf1"
                             "a \x80 \xc3\xb1"),
            1);
  ASSERT_EQ(RegCreateKeyPath(HKEY_LOCAL_MACHINE, "Vacia", nullptr), 1);

  const std::string expected =
      "{\"database\":\"" + DatabasePath() + "\",\"keys\":[" +
      R"({"path":"HKEY_CURRENT_USER","values":[],"subkeys":["Software"]},)"
      R"({"path":"HKEY_CURRENT_USER\\Software","values":[],"subkeys":["Parlavoz"]},)"
      R"({"path":"HKEY_CURRENT_USER\\Software\\Parlavoz","values":[)"
      R"({"name":"UltimoLibro","type":"REG_SZ","data":"2204187651"}],"subkeys":["2204187651"]},)"
      R"({"path":"HKEY_CURRENT_USER\\Software\\Parlavoz\\2204187651","values":[)"
      R"({"name":"UltimoParrafo","type":"REG_SZ","data":"5;9;12"},)"
      R"({"name":"PathLibro","type":"REG_SZ","data":"/media/Libro \"1\"\\a\u0001"},)"
      R"({"name":"UltimoVolumen","type":"REG_DWORD","data":4294963296,"signed":-4000},)"
      R"({"name":"UltimaVelocidad","type":"REG_DWORD","data":100,"signed":100}],"subkeys":["Marcadores"]},)"
      R"({"path":"HKEY_CURRENT_USER\\Software\\Parlavoz\\2204187651\\Marcadores","values":[)"
      R"({"name":null,"type":"REG_SZ","data":"España € ñ"}],"subkeys":[]},)"
      R"({"path":"HKEY_LOCAL_MACHINE","values":[],"subkeys":["Vacia"]},)"
      R"({"path":"HKEY_LOCAL_MACHINE\\Vacia","values":[],"subkeys":[]}]})";
  EXPECT_EQ(SettingsReport(), expected);
}

TEST_F(SettingsReportTest, AnAbsentStoreIsEmptyAndStaysAbsent) {
  EXPECT_EQ(SettingsReport(), "{\"database\":\"" + DatabasePath() + "\",\"keys\":[]}");
  EXPECT_FALSE(FileExists(SettingsDir()));
}

TEST_F(SettingsReportTest, ADatabaseThatCannotBeReadIsReportedAsSuch) {
  std::filesystem::create_directories(DatabasePath());
  EXPECT_EQ(SettingsReport(), "{\"database\":\"" + DatabasePath() +
                                  "\",\"error\":\"the settings database cannot be read\",\"keys\":[]}");
}

}  // namespace
