// The filmstrip knob: value to frame, the value setter, and its gestures
// (drag, Shift drag, wheel to the focused knob, Ctrl + right press).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "toolkit/gui/Form.h"
#include "toolkit/gui/StitchedDial.h"
#include "tests/gui/GuiTestSupport.h"

namespace gui::test {
namespace {

// Fixture with two dials on a form the editor's size, sharing one strip of 100 frames of 64 x 64.
// Every OnChange appends the value the dial holds when its handler runs, so tests see each
// reported change in order.
class DialTest : public ::testing::Test {
 protected:
  DialTest() {
    // Frames 0 to 99, so a full sweep of the value crosses 99 steps.
    strips.Add("Knob", FrameStrip(64, 64, 100), 100);
    tone = &MakeDial("DialTone", 35, -15.0f, 15.0f);
    output = &MakeDial("DialOutput", 123, -100.0f, 100.0f);
    // The handlers are attached only after MakeDial has set each dial to 0, so setup leaves
    // `changes` empty.
    for (TGuiStitchedDial* d : {tone, output})
      d->OnChange = [this](TControl& sender) { changes.push_back(static_cast<TGuiStitchedDial&>(sender).Value()); };
  }

  // Each dial starts at 0. With a scroll range of 400, the drag cases expect 400 pixels to cover
  // the whole range, and the wheel cases expect one notch to move 1/400 of it.
  TGuiStitchedDial& MakeDial(const char* name, int left, float min, float max) {
    auto& d = form.CreateControl<TGuiStitchedDial>(name, TRect{left, 40, 64, 64});
    d.SetImageList(&strips);
    d.SetImageIndex(0);
    d.SetMin(min);
    d.SetMax(max);
    d.SetValue(0.0f);
    d.SetScrollRange(400.0f);
    d.SetWheelStep(1.0f);
    d.SetSeeThrough(true);
    return d;
  }
  // Presses the left button on the knob (which gives it the focus).
  void Grab(TGuiStitchedDial& d) {
    // The centre of the 64 x 64 knob; for the tone dial that is 67, 72.
    pointer.Down(TMouseButton::mbLeft, d.Bounds().left + 32, d.Bounds().top + 32);
  }

  TForm form{222, 294};
  TGuiStitchedPNGList strips;
  TGuiStitchedDial* tone = nullptr;
  TGuiStitchedDial* output = nullptr;
  TPointer pointer{form};
  std::vector<float> changes;
};

struct FrameCase {
  float min, max, value;
  int frame;
};

class DialFrameTest : public DialTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(DialFrameTest, ValueShowsFrameNearestToPositionTimes99HalfToEven) {
  const FrameCase c = GetParam();
  TGuiStitchedDial& d = c.max == 15.0f ? *tone : *output;
  d.SetValue(c.value);
  EXPECT_EQ(d.GlyphIndex(), c.frame);
  TBitmap shot;
  form.Render(shot);
  EXPECT_EQ(FrameShownAt(shot, d.Bounds().left + 5, d.Bounds().top + 5), c.frame);
}

INSTANTIATE_TEST_SUITE_P(FrameTable, DialFrameTest,
                         ::testing::Values(FrameCase{-15, 15, -15, 0}, FrameCase{-15, 15, 0, 50},
                                           FrameCase{-15, 15, 15, 99}, FrameCase{-100, 100, -100, 0},
                                           FrameCase{-100, 100, 0, 50}, FrameCase{-100, 100, 100, 99},
                                           FrameCase{-15, 15, -14.6f, 1}, FrameCase{-15, 15, -14.9f, 0},
                                           FrameCase{-15, 15, 14.9f, 99}, FrameCase{-15, 15, 1.5f, 54}));

// 0 is already stored and raises nothing. 40 clamps to 15 and is reported; 15 again matches and is
// not. -99 clamps to -15. NaN leaves -15 without a report.
TEST_F(DialTest, SetterClampsStoresOnlyDifferencesAndReportsEveryChange) {
  tone->SetValue(0.0f);  // already 0
  EXPECT_TRUE(changes.empty());
  tone->SetValue(40.0f);
  tone->SetValue(15.0f);  // clamped 40 is 15 already
  tone->SetValue(-99.0f);
  tone->SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(changes, (std::vector<float>{15.0f, -15.0f}));
  EXPECT_EQ(tone->Value(), -15.0f);
  EXPECT_EQ(tone->GlyphIndex(), 0);
}

// Without a strip the frame is -1; the value stored before, 15, yields frame 99 once the strip is
// assigned.
TEST_F(DialTest, WithoutStripShowsNothingAndFindsItsFrameWhenLoaded) {
  auto& d = form.CreateControl<TGuiStitchedDial>("Bare", TRect{0, 0, 64, 64});
  d.SetMin(-15.0f);
  d.SetMax(15.0f);
  d.SetValue(15.0f);
  EXPECT_EQ(d.GlyphIndex(), -1);
  d.SetImageList(&strips);
  d.SetImageIndex(0);
  EXPECT_EQ(d.GlyphIndex(), 99);
}

struct DragCase {
  bool shift;
  int pixels;  // upward drag, split into moves of at most 7 pixels
  float expected;
};

class DialDragTest : public DialTest, public ::testing::WithParamInterface<DragCase> {};

// 400 px of drag cover the range, and 4000 with Shift: 399 px gives -15 + 399 / 400 * 30 = 14.925,
// Shift 400 px gives -15 + 3 = -12, and 1000 px stops at 15.
TEST_P(DialDragTest, UpwardDragFromMinimumMovesTheValueByPixelsOverScrollRange) {
  const DragCase c = GetParam();
  tone->SetValue(-15.0f);
  Grab(*tone);
  pointer.Keys.Shift = c.shift;
  // Negative y is upward; (pixels + 6) / 7 rounds the move count up so no move exceeds 7 pixels.
  pointer.DragBy(-c.pixels, (c.pixels + 6) / 7);
  EXPECT_NEAR(tone->Value(), c.expected, 1e-4f);
  pointer.Up(TMouseButton::mbLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Sweep, DialDragTest,
    ::testing::Values(DragCase{false, 400, 15.0f}, DragCase{false, 399, 14.925f},
                      DragCase{false, 200, 0.0f}, DragCase{false, 1000, 15.0f},
                      DragCase{true, 4000, 15.0f}, DragCase{true, 3990, 14.925f},
                      DragCase{true, 400, -12.0f}));

// Summing 400 (or 4000) one-pixel steps must end exactly on 15 and frame 99, not a rounding error
// short of it.
TEST_F(DialTest, FullSweepLandsExactlyOnTheMaximum) {
  for (const bool shift : {false, true}) {
    tone->SetValue(-15.0f);
    Grab(*tone);
    pointer.Keys.Shift = shift;
    pointer.DragBy(shift ? -4000 : -400, shift ? 4000 : 400);  // one pixel per move
    EXPECT_EQ(tone->Value(), 15.0f) << "shift " << shift;
    EXPECT_EQ(tone->GlyphIndex(), 99);
    pointer.Up(TMouseButton::mbLeft);
    pointer.Keys.Shift = false;
  }
}

// The output dial moves 2 per pixel. The first 200 px reach 100 and the other 100 px are lost, so
// the drag back starts from the top at once instead of undoing the overshoot.
TEST_F(DialTest, DragClampsAtTheEndsWithoutWrapAndDownwardReturnsAtOnce) {
  Grab(*output);
  pointer.DragBy(-300, 30);  // 0 -> 100 after 200 px, then held at the end
  EXPECT_EQ(output->Value(), 100.0f);
  pointer.DragBy(40, 4);     // 40 px down: 1/10 of the range below the top
  EXPECT_NEAR(output->Value(), 80.0f, 1e-4f);
  pointer.DragBy(1000, 10);
  EXPECT_EQ(output->Value(), -100.0f);
}

// The left press captures the pointer, so moves outside the form keep dragging. From 72 to -200 is
// 272 px, +20.4, clamped to 15; from -200 to 600 is 800 px, -60, clamped to -15.
TEST_F(DialTest, DragContinuesOutsideTheWindowWhileTheButtonIsHeld) {
  Grab(*tone);
  pointer.MoveTo(67, -200);  // 272 px up, far above the window
  EXPECT_NEAR(tone->Value(), 15.0f, 1e-6f);
  pointer.MoveTo(67, 600);   // 800 px down, below it
  EXPECT_EQ(tone->Value(), -15.0f);
  pointer.Up(TMouseButton::mbLeft);
  pointer.MoveTo(67, 0);     // released: moving changes nothing
  EXPECT_EQ(tone->Value(), -15.0f);
}

// Each move's change is added to the current value, not to the value at the press. So 40 px is +3,
// and after the reset to -15 the next 40 px end at -12.
TEST_F(DialTest, DragFollowsAValueSetElsewhereMeanwhile) {
  Grab(*tone);
  pointer.DragBy(-40, 4);  // +3
  tone->SetValue(-15.0f);  // e.g. the host moved it
  pointer.DragBy(-40, 4);
  EXPECT_NEAR(tone->Value(), -12.0f, 1e-5f);
}

// Neither button drags, and without Ctrl the right press is no return to the default either.
TEST_F(DialTest, RightDragAndMiddleDragDoNothing) {
  for (const TMouseButton b : {TMouseButton::mbRight, TMouseButton::mbMiddle}) {
    pointer.Down(b, 67, 72);
    pointer.DragBy(-100, 5);
    pointer.Up(b);
  }
  EXPECT_EQ(tone->Value(), 0.0f);
  EXPECT_TRUE(changes.empty());
}

struct WheelCase {
  bool output;
  int delta;
  bool shift;
  float expected;
};

class DialWheelTest : public DialTest, public ::testing::WithParamInterface<WheelCase> {};

// The press focuses the dial and is released before the wheel turns, so only the focus routes the
// wheel.
TEST_P(DialWheelTest, WheelChangesTheFocusedKnobByWheelStepPerNotch) {
  const WheelCase c = GetParam();
  TGuiStitchedDial& d = c.output ? *output : *tone;
  Grab(d);
  pointer.Up(TMouseButton::mbLeft);
  pointer.Keys.Shift = c.shift;
  pointer.Wheel(c.delta);
  EXPECT_NEAR(d.Value(), c.expected, 1e-6f);
}

// A notch of 120 is 30 / 400 = 0.075 on the tone dial and 200 / 400 = 0.5 on the output dial. 60
// is half a notch, and Shift divides by 10.
INSTANTIATE_TEST_SUITE_P(
    Notches, DialWheelTest,
    ::testing::Values(WheelCase{false, 120, false, 0.075f}, WheelCase{false, -120, false, -0.075f},
                      WheelCase{true, 120, false, 0.5f}, WheelCase{true, -240, false, -1.0f},
                      WheelCase{true, 60, false, 0.25f}, WheelCase{true, 120, true, 0.05f},
                      WheelCase{false, 120, true, 0.0075f}));

// 14.95 + 0.075 passes 15 and is clamped; a notch at the end changes nothing, so it reports
// nothing.
TEST_F(DialTest, WheelClampsAtTheEnds) {
  Grab(*tone);
  pointer.Up(TMouseButton::mbLeft);
  tone->SetValue(14.95f);
  pointer.Wheel(120);
  EXPECT_EQ(tone->Value(), 15.0f);
  changes.clear();
  pointer.Wheel(120);
  EXPECT_TRUE(changes.empty());
}

struct CtrlRightCase {
  bool ctrl;
  TMouseButton button;
  float expected;
};

class DialDefaultTest : public DialTest, public ::testing::WithParamInterface<CtrlRightCase> {};

// The output dial at 150, 70 returns to 0 only on Ctrl with the right button. -63.5 sits at 36.5 /
// 200 * 99 = 18.07, frame 18; 0 sits at 49.5, frame 50.
TEST_P(DialDefaultTest, OnlyCtrlRightPressReturnsToTheDefault) {
  const CtrlRightCase c = GetParam();
  output->SetValue(-63.5f);
  pointer.Keys.Ctrl = c.ctrl;
  pointer.Click(c.button, 150, 70);
  EXPECT_EQ(output->Value(), c.expected);
  EXPECT_EQ(output->GlyphIndex(), c.expected == 0.0f ? 50 : 18);
}

INSTANTIATE_TEST_SUITE_P(Buttons, DialDefaultTest,
                         ::testing::Values(CtrlRightCase{true, TMouseButton::mbRight, 0.0f},
                                           CtrlRightCase{false, TMouseButton::mbRight, -63.5f},
                                           CtrlRightCase{true, TMouseButton::mbLeft, -63.5f},
                                           CtrlRightCase{true, TMouseButton::mbMiddle, -63.5f}));

// The dial is already at 0, so returning to the default stores no difference and reports none.
TEST_F(DialTest, CtrlRightPressAtTheDefaultRaisesNoChange) {
  pointer.Keys.Ctrl = true;
  pointer.Click(TMouseButton::mbRight, 150, 70);
  EXPECT_TRUE(changes.empty());
}

}  // namespace
}  // namespace gui::test
