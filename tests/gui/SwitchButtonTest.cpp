// The filmstrip switch (press to step, wrap-around) and the filmstrip push
// button (pressed frame while held, click rules, double clicks).
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/gui/Form.h"
#include "toolkit/gui/StitchedButton.h"
#include "toolkit/gui/StitchedSwitch.h"
#include "tests/gui/GuiTestSupport.h"

namespace gui::test {
namespace {

constexpr TMouseButton kLeft = TMouseButton::mbLeft;
constexpr TMouseButton kRight = TMouseButton::mbRight;
constexpr TMouseButton kMiddle = TMouseButton::mbMiddle;

// Image index 0 selects the two-frame strip and index 1 the three-frame strip, each 40 x 40.
// OnChange records the glyph index after each change.
class SwitchTest : public ::testing::Test {
 protected:
  SwitchTest() {
    strips.Add("Switch2", FrameStrip(40, 40, 2), 2);
    strips.Add("Switch3", FrameStrip(40, 40, 3), 3);
    sw.SetImageList(&strips);
    sw.SetImageIndex(0);
    sw.OnChange = [this](TControl&) { changes.push_back(sw.GlyphIndex()); };
  }

  TForm form{222, 294};
  TGuiStitchedPNGList strips;
  TGuiStitchedSwitch& sw = form.CreateControl<TGuiStitchedSwitch>("Switch", TRect{19, 220, 40, 40});
  TPointer pointer{form};
  std::vector<int> changes;
};

struct StepCase {
  int imageIndex;  // 0: two frames, 1: three frames
  int start;
  TMouseButton button;
  int expected;
};

class SwitchStepTest : public SwitchTest, public ::testing::WithParamInterface<StepCase> {};

// (30, 230) lies inside the switch at (19, 220). A left press steps forward and a right press
// steps back, wrapping at both ends: on three frames, 2 left gives 0 and 0 right gives 2. On two
// frames, either button toggles. The change is reported once, on the press.
TEST_P(SwitchStepTest, PressStepsWithWrapAround) {
  const StepCase c = GetParam();
  sw.SetImageIndex(c.imageIndex);
  sw.SetGlyphIndex(c.start);
  changes.clear();
  pointer.Down(c.button, 30, 230);
  EXPECT_EQ(sw.GlyphIndex(), c.expected) << "reacts on the press";
  pointer.Up(c.button);
  EXPECT_EQ(sw.GlyphIndex(), c.expected) << "and not again on release";
  EXPECT_EQ(changes, (std::vector<int>{c.expected}));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, SwitchStepTest,
    ::testing::Values(StepCase{0, 0, kLeft, 1}, StepCase{0, 1, kLeft, 0}, StepCase{0, 0, kRight, 1},
                      StepCase{0, 1, kRight, 0}, StepCase{1, 1, kLeft, 2}, StepCase{1, 2, kLeft, 0},
                      StepCase{1, 1, kRight, 0}, StepCase{1, 0, kRight, 2}));

TEST_F(SwitchTest, MiddleButtonDoesNothing) {
  pointer.Click(kMiddle, 30, 230);
  EXPECT_EQ(sw.GlyphIndex(), 0);
  EXPECT_TRUE(changes.empty());
}

// Both presses of a platform double click (counts 1 and 2) step, 0 to 1 to 0. With Step at 50 and
// count 0, the presses come 100 ms apart and one pixel off, which the form treats as a double
// click, and each press still steps.
TEST_F(SwitchTest, EachPressOfADoubleClickCounts) {
  pointer.DoubleClick(kLeft, 30, 230);
  EXPECT_EQ(changes, (std::vector<int>{1, 0}));
  pointer.Step = 50;  // presses detected as a double click by the form itself
  pointer.Down(kLeft, 30, 230, 0);
  pointer.Up(kLeft);
  pointer.Down(kLeft, 31, 231, 0);
  pointer.Up(kLeft);
  EXPECT_EQ(changes, (std::vector<int>{1, 0, 1, 0}));
}

// 5 clamps to the last frame, 1, and is reported; the following 1 is no change. -3 clamps to 0 and
// is reported.
TEST_F(SwitchTest, SetterClampsAndReportsEveryChangeOnly) {
  sw.SetGlyphIndex(0);
  sw.SetGlyphIndex(5);
  sw.SetGlyphIndex(1);
  sw.SetGlyphIndex(-3);
  EXPECT_EQ(changes, (std::vector<int>{1, 0}));
}

TEST_F(SwitchTest, ReadOnlySwitchIgnoresPresses) {
  sw.SetReadOnly(true);
  pointer.Click(kLeft, 30, 230);
  EXPECT_EQ(sw.GlyphIndex(), 0);
}

// The button is a 94 x 94 two-frame strip at (64, 119). OnClick counts clicks and records the
// frame shown at that moment.
class ButtonTest : public ::testing::Test {
 protected:
  ButtonTest() {
    strips.Add("Button", FrameStrip(94, 94, 2), 2);
    button.SetImageList(&strips);
    button.SetImageIndex(0);
    button.SetSeeThrough(true);
    button.OnClick = [this](TControl&) {
      ++clicks;
      framesAtClick.push_back(button.GlyphIndex());
    };
  }
  // (70, 125) lies inside the button, and its red channel gives the frame index drawn there.
  int Shown() {
    form.Render(shot);
    return FrameShownAt(shot, 70, 125);
  }

  TForm form{222, 294};
  TGuiStitchedPNGList strips;
  TGuiStitchedButton& button = form.CreateControl<TGuiStitchedButton>("ButtonBypass", TRect{64, 119, 94, 94});
  TPointer pointer{form};
  TBitmap shot;
  int clicks = 0;
  std::vector<int> framesAtClick;
};

// Left, right and middle alike show frame 1 while held, even once the pointer leaves the window,
// and frame 0 after release.
TEST_F(ButtonTest, ShowsPressedFrameWhileAnyButtonIsHeld) {
  for (const TMouseButton b : {kLeft, kRight, kMiddle}) {
    EXPECT_EQ(Shown(), 0);
    pointer.Down(b, 110, 160);
    EXPECT_EQ(Shown(), 1);
    pointer.MoveTo(300, 400);  // dragged off the button and the window
    EXPECT_EQ(Shown(), 1);
    pointer.Up(b);
    EXPECT_EQ(Shown(), 0);
  }
}

// Releasing the right button keeps the button pressed while the left is held. The last release
// ends the press and clicks once.
TEST_F(ButtonTest, StaysPressedUntilTheLastButtonIsReleased) {
  pointer.Down(kLeft, 110, 160);
  pointer.Down(kRight, 110, 160);
  pointer.Up(kRight);
  EXPECT_EQ(button.GlyphIndex(), 1);
  pointer.Up(kLeft);
  EXPECT_EQ(button.GlyphIndex(), 0);
  EXPECT_EQ(clicks, 1);
}

// The button covers x 64 to 157 and y 119 to 212, so (157, 212) is its last pixel and (158, 160)
// is just outside.
struct ClickCase {
  TMouseButton button;
  int releaseX, releaseY;
  int clicks;
};

class ButtonClickTest : public ButtonTest, public ::testing::WithParamInterface<ClickCase> {};

// Only a left release inside clicks. Every case ends on frame 0.
TEST_P(ButtonClickTest, OnlyALeftPressAndReleaseInsideClicks) {
  const ClickCase c = GetParam();
  pointer.Down(c.button, 110, 160);
  pointer.MoveTo(c.releaseX, c.releaseY);
  pointer.Up(c.button, c.releaseX, c.releaseY);
  EXPECT_EQ(clicks, c.clicks);
  EXPECT_EQ(button.GlyphIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rules, ButtonClickTest,
                         ::testing::Values(ClickCase{kLeft, 110, 160, 1}, ClickCase{kLeft, 157, 212, 1},
                                           ClickCase{kLeft, 158, 160, 0}, ClickCase{kLeft, 110, 300, 0},
                                           ClickCase{kRight, 110, 160, 0}, ClickCase{kMiddle, 110, 160, 0}));

// OnClick runs after the frame has gone back to 0.
TEST_F(ButtonTest, ClickSeesTheReleasedFrame) {
  pointer.Click(kLeft, 110, 160);
  EXPECT_EQ(framesAtClick, (std::vector<int>{0}));
}

// The press flagged as a double click does not click, so DoubleClick gives 1; two separate clicks
// 1000 ms apart add 2. With Step at 100 and count 0, the second press 200 ms later and 2 pixels
// away is detected by the form. It shows the pressed frame but does not click, giving 4.
TEST_F(ButtonTest, DoubleClickClicksOnceAndTwoClicksTwice) {
  pointer.DoubleClick(kLeft, 110, 160);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Shown(), 0);
  pointer.Click(kLeft, 110, 160);
  pointer.Click(kLeft, 110, 160);
  EXPECT_EQ(clicks, 3);
  // The form's own detection (no click count from the platform).
  pointer.Step = 100;
  pointer.Down(kLeft, 110, 160, 0);
  pointer.Up(kLeft);
  pointer.Down(kLeft, 112, 158, 0);
  EXPECT_EQ(Shown(), 1) << "the second press still shows the pressed frame";
  pointer.Up(kLeft);
  EXPECT_EQ(clicks, 4);
  EXPECT_EQ(Shown(), 0);
}

// CancelMode ends the capture and shows frame 0. The later release finds no press and does not
// click.
TEST_F(ButtonTest, LostCaptureReleasesWithoutClick) {
  pointer.Down(kLeft, 110, 160);
  form.CancelMode();
  EXPECT_EQ(button.GlyphIndex(), 0);
  pointer.Up(kLeft);
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace gui::test
