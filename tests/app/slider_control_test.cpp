/*
 * Checks SliderControl against a dialog whose only control is a trackbar with id 1011. Refused
 * arguments must leave it unattached, an accepted Attach must hand range and steps to the QSlider,
 * and SetPos must stay within that range. Each test attaches for itself, as the fixture only
 * builds the dialog.
 */
#include "app/slider_control.h"

#include <gtest/gtest.h>

#include <QtWidgets/QSlider>
#include <QtWidgets/QWidget>

#include "app/dialog_controls.h"

namespace {

class SliderControlTest : public ::testing::Test {
 protected:
  SliderControlTest() {
    auto* trackbar = new QSlider(Qt::Horizontal, &dialog);
    SetControlId(trackbar, 1011);
  }
  // Owns the trackbar as its parent. Declared before the slider, so it is destroyed after it.
  QWidget dialog;
  SliderControl slider;
};

struct RejectedAttach {
  const char* why;
  int id;
  int minimum, maximum;
  unsigned line, page;
  int position;
};

TEST_F(SliderControlTest, RejectedAttachLeavesSliderUnattached) {
  const RejectedAttach cases[] = {
      {"minimum above maximum", 1011, 150, 70, 1, 5, 100},
      {"line above page", 1011, 70, 150, 10, 5, 100},
      {"position past maximum", 1011, 70, 150, 1, 5, 160},
      {"position below minimum", 1011, 70, 150, 1, 5, 69},
      {"id 0", 0, 70, 150, 1, 5, 100},
      {"no such control", 1007, 70, 150, 1, 5, 100},
  };
  // One slider serves all cases, so a refusal that left something behind would show in the next.
  // 90 lies inside the range, yet must not be taken.
  for (const RejectedAttach& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(slider.Attach(&dialog, c.id, c.minimum, c.maximum, c.line, c.page, c.position), E_INVALIDARG);
    EXPECT_EQ(slider.ControlWindow(), nullptr);
    EXPECT_EQ(slider.GetPos(), 0);
    slider.SetPos(90);
    EXPECT_EQ(slider.GetPos(), 0);
  }
  EXPECT_EQ(slider.Attach(nullptr, 1011, 70, 150, 1, 5, 100), E_INVALIDARG);
}

TEST_F(SliderControlTest, AttachSetsRangeStepsAndTicks) {
  ASSERT_EQ(slider.Attach(&dialog, 1011, -4000, 0, 100, 200, 0), S_OK);
  QSlider* trackbar = slider.ControlWindow();
  ASSERT_NE(trackbar, nullptr);
  EXPECT_EQ(trackbar->minimum(), -4000);
  EXPECT_EQ(trackbar->maximum(), 0);
  EXPECT_EQ(trackbar->singleStep(), 100);
  EXPECT_EQ(trackbar->pageStep(), 200);
  EXPECT_EQ(trackbar->tickInterval(), 200);
  EXPECT_NE(trackbar->tickPosition(), QSlider::NoTicks);
  EXPECT_EQ(slider.GetPos(), 0);
}

TEST_F(SliderControlTest, SetPosClampsToTheRange) {
  ASSERT_EQ(slider.Attach(&dialog, 1011, -4000, 0, 100, 200, -1000), S_OK);
  // Above the range, inside it and below it: 300 ends at 0, -2200 stays, -9000 ends at -4000.
  const std::pair<int, int> moves[] = {{300, 0}, {-2200, -2200}, {-9000, -4000}};
  for (const auto& [requested, expected] : moves) {
    slider.SetPos(requested);
    EXPECT_EQ(slider.GetPos(), expected) << requested;
  }
}

}  // namespace
