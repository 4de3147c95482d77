// Widget tests run on Qt's offscreen platform with a settings folder of their own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include <QtWidgets/QApplication>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string folder = (std::filesystem::temp_directory_path() / "parlavoz-app-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return 1;
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  return result;
}
