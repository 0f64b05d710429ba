// Gestures through the X server reach the controls, with a host that pumps
// only 15 times a second: knob drags with and without Shift, the wheel,
// Ctrl + right click, a slider drag that leaves the window, switch clicks,
// and bursts of clicks between two pumps.
#include <cmath>

#include "toolkit/gui/Form.h"
#include "toolkit/x11/X11Window.h"
#include "tests/x11/TestForm.h"
#include "tests/x11/X11TestHost.h"

namespace x11::test {
namespace {

class WindowInputTest : public X11HostTest {
 protected:
  void SetUp() override {
    X11HostTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    w = window::CreatePlatformWindow(f.form, AsParent(parent));
    Settle(*w);
  }
  void TearDown() override {
    w.reset();
    X11HostTest::TearDown();
  }
  // Window point at the centre of a control.
  static int CX(const gui::TControl& c) { return c.Bounds().left + c.Bounds().width / 2; }
  static int CY(const gui::TControl& c) { return c.Bounds().top + c.Bounds().height / 2; }
  bool ShowsForm() {
    gui::TBitmap b;
    f.form.Render(b, f.form.ClientRect());
    const Window child = Children(parent).at(0);
    return Differences(Pixels(child, TTestForm::kWidth, TTestForm::kHeight), Opaque(b),
                       f.form.ClientRect()) == 0;
  }

  TTestForm f;
  std::unique_ptr<window::TPlatformWindow> w;
};

struct DragCase {
  const char* name;
  bool shift;
  int pixelsUp;
  float expected;  // Tone from 0: each pixel up moves the position by 1/400 (1/4000 with Shift)
};

class KnobDragTest : public WindowInputTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(KnobDragTest, DragTracksEveryPixelAtFifteenPumpsASecond) {
  const DragCase c = GetParam();
  const int x = CX(*f.dial), y = CY(*f.dial);
  MoveInWindow(x, y);
  if (c.shift) Key(XK_Shift_L, true);
  Button(1, true);
  // 3-pixel steps, far more moves than pumps: nothing may be lost.
  const int steps = std::abs(c.pixelsUp) / 3;
  AtSlowHostRate(*w, steps, [&](int i) { MoveInWindow(x, y - (c.pixelsUp > 0 ? 3 : -3) * (i + 1)); });
  Settle(*w);
  EXPECT_NEAR(f.dial->Value(), c.expected, 1e-3);
  Button(1, false);
  if (c.shift) Key(XK_Shift_L, false);
  Settle(*w);
  EXPECT_EQ(f.form.CaptureControl(), nullptr);
  EXPECT_TRUE(ShowsForm());
}

INSTANTIATE_TEST_SUITE_P(Drags, KnobDragTest,
                         ::testing::Values(DragCase{"Up", false, 99, 7.425f},
                                           DragCase{"Down", false, -60, -4.5f},
                                           DragCase{"UpWithShift", true, 99, 0.7425f},
                                           DragCase{"PastTheEnd", false, 240, 15.0f}),
                         [](const auto& p) { return p.param.name; });

TEST_F(WindowInputTest, WheelGoesToTheFocusedKnobWhereverThePointerIs) {
  MoveInWindow(CX(*f.dial), CY(*f.dial));
  Click(1);  // focus, no change
  MoveInWindow(150, 100);  // over no control
  for (int i = 0; i < 3; ++i) Click(4);
  Settle(*w);
  EXPECT_NEAR(f.dial->Value(), 3 * 30.0f / 400, 1e-4);
  Key(XK_Shift_L, true);
  for (int i = 0; i < 2; ++i) Click(5);
  Key(XK_Shift_L, false);
  Settle(*w);
  EXPECT_NEAR(f.dial->Value(), 3 * 30.0f / 400 - 2 * 3.0f / 400, 1e-4);
}

TEST_F(WindowInputTest, CtrlRightClickReturnsTheKnobToDefault) {
  f.dial->SetValue(9.0f);
  MoveInWindow(CX(*f.dial), CY(*f.dial));
  Click(3);
  Settle(*w);
  EXPECT_EQ(f.dial->Value(), 9.0f);
  Key(XK_Control_L, true);
  Click(3);
  Key(XK_Control_L, false);
  Settle(*w);
  EXPECT_EQ(f.dial->Value(), 0.0f);
  EXPECT_TRUE(ShowsForm());
}

TEST_F(WindowInputTest, SliderDragFollowsThePointerOutsideTheWindowUntilRelease) {
  const gui::TRect s = f.slider->Bounds();
  MoveInWindow(s.left + 45, CY(*f.slider));
  Button(1, true);
  Settle(*w);
  EXPECT_EQ(f.slider->Value(), f.slider->ValueAtColumn(s.left + 45));
  // Out past the right edge of the window and of its parent, then back in.
  AtSlowHostRate(*w, 20, [&](int i) { MoveInWindow(s.left + 45 + 20 * (i + 1), CY(*f.slider) + 4 * i); });
  Settle(*w);
  EXPECT_EQ(f.slider->Value(), 200.0f);
  MoveInWindow(-30, 170);  // beyond the left edge, below the window
  Settle(*w);
  EXPECT_EQ(f.slider->Value(), -200.0f);
  MoveInWindow(s.left + 90, CY(*f.slider));
  Settle(*w);
  EXPECT_NEAR(f.slider->Value(), f.slider->ValueAtColumn(s.left + 90), 1e-4);
  MoveTo(500, 400);
  Button(1, false);  // released outside: the drag ends, and so does the grab
  Settle(*w);
  EXPECT_EQ(f.slider->Value(), 200.0f);  // the last move, far right, still dragged
  EXPECT_EQ(f.form.CaptureControl(), nullptr);
  EXPECT_EQ(XGrabPointer(dpy, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                         CurrentTime),
            GrabSuccess);
  XUngrabPointer(dpy, CurrentTime);
  const float before = f.slider->Value();
  MoveInWindow(s.left + 10, CY(*f.slider));
  Settle(*w);
  EXPECT_EQ(f.slider->Value(), before);
}

TEST_F(WindowInputTest, ADragEndsWhenTheHostHidesItsWindow) {
  const gui::TRect s = f.slider->Bounds();
  MoveInWindow(s.left + 30, CY(*f.slider));
  Button(1, true);
  MoveInWindow(s.left + 60, CY(*f.slider));
  Settle(*w);
  ASSERT_EQ(f.form.CaptureControl(), f.slider);
  XUnmapWindow(dpy, parent);  // the server ends our grab
  XSync(dpy, False);
  Settle(*w);
  EXPECT_EQ(f.form.CaptureControl(), nullptr);
  const float value = f.slider->Value();
  XMapWindow(dpy, parent);
  MoveInWindow(s.left + 150, CY(*f.slider));  // still held, but no longer a drag of ours
  Button(1, false);
  Settle(*w);
  EXPECT_EQ(f.slider->Value(), value);
  EXPECT_TRUE(ShowsForm());
}

TEST_F(WindowInputTest, NoClickIsLostBetweenTwoPumps) {
  MoveInWindow(CX(*f.toggle), CY(*f.toggle));
  Settle(*w);
  // Seven left and two right presses, all before the next pump: each press
  // steps the switch, also the second press of a double click. The middle
  // button is neither of them.
  for (int i = 0; i < 7; ++i) Click(1);
  Click(2);
  Click(3);
  Click(3);
  Click(2);
  std::this_thread::sleep_for(kSlowHostPeriod);
  w->Pump();
  Settle(*w);
  EXPECT_EQ(f.switchChanges, 9);
  EXPECT_EQ(f.toggle->GlyphIndex(), 1);
  EXPECT_TRUE(ShowsForm());

}

TEST_F(WindowInputTest, DoubleClicksAreToldFromTheEventTimesNotFromThePumps) {
  // The label clicks on single clicks only. Two quick clicks pumped apart
  // are still a double click; two clicks pumped together but 600 ms apart
  // (past the double-click time) are two clicks.
  MoveInWindow(CX(*f.label), CY(*f.label));
  Settle(*w);
  Click(1);
  w->Pump();
  std::this_thread::sleep_for(kSlowHostPeriod);
  Click(1);
  Settle(*w);
  EXPECT_EQ(f.labelClicks, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  Click(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  Click(1);
  Settle(*w);
  EXPECT_EQ(f.labelClicks, 3);
}

}  // namespace
}  // namespace x11::test
