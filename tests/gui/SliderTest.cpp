// The slider: value under the pointer on press and drag (also beyond the
// ends), no wheel, the context menu on a right click, the setter, and the
// split column its bar is drawn with.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "toolkit/gui/Form.h"
#include "toolkit/gui/PopupMenu.h"
#include "toolkit/gui/Slider.h"
#include "toolkit/gui/StitchedDial.h"
#include "tests/gui/GuiTestSupport.h"

namespace gui::test {
namespace {

constexpr TMouseButton kLeft = TMouseButton::mbLeft;
constexpr TMouseButton kRight = TMouseButton::mbRight;

// The range is -200 to 200, starting at 0. OnChange records every reported value, and OnPopupMenu
// records where the menu was asked for after checking it is this fixture's menu.
class SliderTest : public ::testing::Test {
 protected:
  SliderTest() {
    slider.SetMin(-200.0f);
    slider.SetMax(200.0f);
    slider.SetValue(0.0f);
    slider.SetSeeThrough(true);
    slider.SetBorderRadius(10.0);
    slider.SetPopupMenu(&menu);
    slider.OnChange = [this](TControl&) { changes.push_back(slider.Value()); };
    form.OnPopupMenu = [this](TPopupMenu& m, int x, int y) {
      EXPECT_EQ(&m, &menu);
      popups.push_back({x, y});
    };
  }

  TForm form{222, 294};
  TPopupMenu menu{"SliderPopupMenu"};
  // The slider is 198 columns wide and 7 rows high, so row 282 (279 + 3) is inside it.
  TGuiSlider& slider = form.CreateControl<TGuiSlider>("SliderInput", TRect{12, 279, 198, 7});
  TPointer pointer{form};
  std::vector<float> changes;
  std::vector<std::pair<int, int>> popups;
};

struct PressCase {
  // Counted from the slider's left edge at x = 12.
  int column;  // within the slider; may lie beyond its ends while dragging
  float expected;
};

class SliderPressTest : public SliderTest, public ::testing::WithParamInterface<PressCase> {};

// 198 columns give 197 steps, so column c maps to -200 + c * 400 / 197; for example, column 98
// gives about -0.99. The press at column 100 starts the drag, and the move decides the value even
// on row 250, which lies off the slider.
TEST_P(SliderPressTest, DragSetsTheValueUnderThePointerClampedToTheRange) {
  const PressCase c = GetParam();
  pointer.Down(kLeft, 12 + 100, 282);
  pointer.MoveTo(12 + c.column, 250);  // rows off the slider do not matter
  EXPECT_FLOAT_EQ(slider.Value(), c.expected);
  pointer.Up(kLeft);
}

// Columns -50 and 400 lie beyond the ends and must clamp to the range limits.
INSTANTIATE_TEST_SUITE_P(Columns, SliderPressTest,
                         ::testing::Values(PressCase{0, -200.0f}, PressCase{197, 200.0f},
                                           PressCase{1, -200.0f + 400.0f / 197.0f},
                                           PressCase{98, -200.0f + 98.0f * 400.0f / 197.0f},
                                           PressCase{99, -200.0f + 99.0f * 400.0f / 197.0f},
                                           PressCase{-50, -200.0f}, PressCase{400, 200.0f}));

// A bare press with no move sets the value too. Only columns on the slider are listed, since a
// press must land on it.
class SliderOnPressTest : public SliderTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(SliderOnPressTest, PressSetsTheValueUnderThePointer) {
  const PressCase c = GetParam();
  pointer.Down(kLeft, 12 + c.column, 282);
  EXPECT_FLOAT_EQ(slider.Value(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Columns, SliderOnPressTest,
                         ::testing::Values(PressCase{0, -200.0f}, PressCase{197, 200.0f},
                                           PressCase{1, -200.0f + 400.0f / 197.0f},
                                           PressCase{98, -200.0f + 98.0f * 400.0f / 197.0f},
                                           PressCase{99, -200.0f + 99.0f * 400.0f / 197.0f}));

// Once pressed, the slider keeps following moves outside the window and clamps them. After
// release, moves change nothing. The first recorded change comes from the press at column 48 and
// is compared with itself.
TEST_F(SliderTest, DragGoesOnBeyondTheWindowAndStopsOnRelease) {
  pointer.Down(kLeft, 60, 282);
  pointer.MoveTo(-300, 282);
  EXPECT_EQ(slider.Value(), -200.0f);
  pointer.MoveTo(900, 500);
  EXPECT_EQ(slider.Value(), 200.0f);
  pointer.Up(kLeft);
  pointer.MoveTo(12, 282);
  EXPECT_EQ(slider.Value(), 200.0f);
  EXPECT_EQ(changes, (std::vector<float>{changes.front(), -200.0f, 200.0f}));
}

// The knob is clicked first and takes the focus. The click on the slider changes its value without
// taking the focus, so the wheel, though over the slider, turns the knob and reports no slider
// change.
TEST_F(SliderTest, IgnoresTheWheelAndDoesNotTakeTheFocus) {
  TGuiStitchedPNGList strips;
  strips.Add("Knob", FrameStrip(8, 8, 100), 100);
  auto& knob = form.CreateControl<TGuiStitchedDial>("Knob", TRect{0, 0, 8, 8});
  knob.SetImageList(&strips);
  knob.SetImageIndex(0);
  knob.SetMin(-15.0f);
  knob.SetMax(15.0f);
  pointer.Click(kLeft, 3, 3);  // the knob takes the focus
  pointer.Click(kLeft, 111, 282);
  // Drops the change made by the slider click, so only wheel effects are checked.
  changes.clear();
  pointer.Wheel(120);  // pointer over the slider: the wheel still turns the knob
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(form.FocusedControl(), &knob);
  EXPECT_NEAR(knob.Value(), 0.075f, 1e-6f);
  // Called directly, the slider's wheel handler reports that it did not handle the event.
  EXPECT_TRUE(slider.MouseWheel(TInputEvent::Wheel(120, 111, 282, {}, 0)) == false);
}

// The press alone opens nothing. The release opens the menu at the press point, and a release at y
// = 200, outside the slider, opens none.
TEST_F(SliderTest, RightClickRequestsTheContextMenuAtThePointer) {
  pointer.Down(kRight, 50, 283);
  EXPECT_TRUE(popups.empty()) << "the menu opens on release";
  pointer.Up(kRight);
  EXPECT_EQ(popups, (std::vector<std::pair<int, int>>{{50, 283}}));
  EXPECT_TRUE(changes.empty()) << "a right click moves nothing";
  pointer.Down(kRight, 50, 283);
  pointer.Up(kRight, 50, 200);  // released elsewhere
  EXPECT_EQ(popups.size(), 1u);
}

// The item's handler resets the slider to 0. A second choice finds it already at 0, so the setter
// reports nothing, and index -1 runs no handler.
TEST_F(SliderTest, MenuItemClickRunsItsHandler) {
  TMenuItem& item = menu.Add("Setto01", "Set to default (0)");
  item.OnClick = [this](TMenuItem&) { slider.SetValue(0.0f); };
  slider.SetValue(105.0f);
  changes.clear();
  pointer.Click(kRight, 50, 283);
  ASSERT_EQ(popups.size(), 1u);
  menu.ClickItem(0);  // the platform reports the choice
  EXPECT_EQ(changes, (std::vector<float>{0.0f}));
  menu.ClickItem(0);  // already at 0: nothing to report
  menu.ClickItem(-1);  // dismissed without a choice
  EXPECT_EQ(changes.size(), 1u);
}

// 0 equals the start, so nothing is reported. 250 clamps to 200 and is reported, and the next 200
// is no difference. NaN reports nothing and leaves 200. -37.5 is reported.
TEST_F(SliderTest, SetterClampsAndReportsOnlyDifferences) {
  slider.SetValue(0.0f);
  slider.SetValue(250.0f);
  slider.SetValue(200.0f);
  slider.SetValue(std::numeric_limits<float>::quiet_NaN());
  slider.SetValue(-37.5f);
  EXPECT_EQ(changes, (std::vector<float>{200.0f, -37.5f}));
}

struct SplitCase {
  float value;
  int split;
};

class SliderSplitTest : public SliderTest, public ::testing::WithParamInterface<SplitCase> {};

// Row 282 is the middle of the 7-row bar. Columns 4 to 193 skip the rounded ends, and every column
// left of the split must be black and the rest white.
TEST_P(SliderSplitTest, BarIsBlackLeftOfTheSplitColumnAndWhiteFromIt) {
  const SplitCase c = GetParam();
  slider.SetValue(c.value);
  EXPECT_EQ(slider.SplitColumn(), c.split);
  TBitmap shot;
  form.Render(shot);
  const int row = 279 + 3;
  for (int x = 4; x < 194; ++x) {  // inside, away from the rounded ends
    const TColor expect = x < c.split ? kBlack : kWhite;
    ASSERT_EQ(shot.Pixel(12 + x, row), expect) << "column " << x;
  }
}

// Over 198 columns, -200 puts the split at 0 (all white), 200 at 198 (all black), and 0, -100 and
// 100 at 99, 50 and 148.
INSTANTIATE_TEST_SUITE_P(Values, SliderSplitTest,
                         ::testing::Values(SplitCase{-200.0f, 0}, SplitCase{0.0f, 99}, SplitCase{200.0f, 198},
                                           SplitCase{-100.0f, 50}, SplitCase{100.0f, 148}));

}  // namespace
}  // namespace gui::test
