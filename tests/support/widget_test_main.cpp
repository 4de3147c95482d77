// Widget tests run on Qt's offscreen platform with a settings folder of their own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QtWidgets/QApplication>

#include "temp_folder.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TempFolder settings;
  setenv("XDG_CONFIG_HOME", settings.Path().c_str(), 1);
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
