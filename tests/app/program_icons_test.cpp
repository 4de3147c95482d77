/*
 * Checks that LoadProgramIcon gives a visibly painted icon for the listed ids of the program's
 * module, and a null icon for ids outside that list, for a module with null resources and for no
 * module.
 */
#include "app/program_icons.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

namespace {

// Counts the pixels the icon actually paints at button size.
int PaintedPixels(const QIcon& icon) {
  const QImage image = icon.pixmap(24, 24).toImage();
  int painted = 0;
  for (int y = 0; y < image.height(); ++y) {
    // Any alpha above 0 counts, so faint edge pixels do too.
    for (int x = 0; x < image.width(); ++x) painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
  }
  return painted;
}

TEST(ProgramIconsTest, EveryIconOfTheModuleRenders) {
  for (int id : {101, 102, 103, 104, 105, 106, 107, 108, 122, 123, 124}) {
    const QIcon icon = LoadProgramIcon(ProgramModule(), id);
    ASSERT_FALSE(icon.isNull()) << id;
    EXPECT_GT(PaintedPixels(icon), 40) << id;
  }
}

TEST(ProgramIconsTest, UnknownIconsAreNull) {
  const ResourceModule noIcons{nullptr, nullptr};
  for (int id : {0, 109, 125}) EXPECT_TRUE(LoadProgramIcon(ProgramModule(), id).isNull()) << id;
  EXPECT_TRUE(LoadProgramIcon(&noIcons, 101).isNull());
  EXPECT_TRUE(LoadProgramIcon(nullptr, 101).isNull());
}

}  // namespace
