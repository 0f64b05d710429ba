// The form: hit testing in reverse drawing order, clicks and the modifier
// state they see, mouse capture, keyboard focus and the wheel, tooltips,
// double-click detection, damage and drawing (see-through, clipping,
// proportional pictures).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/gui/Form.h"
#include "toolkit/gui/Image.h"
#include "toolkit/gui/Label.h"
#include "toolkit/gui/StitchedButton.h"
#include "toolkit/gui/StitchedDial.h"
#include "tests/gui/GuiTestSupport.h"

namespace gui::test {
namespace {

constexpr TMouseButton kLeft = TMouseButton::mbLeft;
constexpr TMouseButton kRight = TMouseButton::mbRight;
// The faceplate colour; the two LED colours differ from it, so a pixel read back tells which
// picture lies on top.
constexpr TColor kPlate{70, 70, 70, 255};
constexpr TColor kLed{255, 40, 40, 255};
constexpr TColor kDark{90, 90, 90, 255};

// A w x h picture of one colour, so any pixel of a render shows which picture was drawn there.
std::shared_ptr<const TBitmap> Solid(int w, int h, TColor c) {
  auto bmp = std::make_shared<TBitmap>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bmp->Row(y)[x] = c;
  return bmp;
}

// The editor's arrangement, in its creation order, with plain pictures.
class FormTest : public ::testing::Test {
 protected:
  // Strips are added in this order, so index 0 is the two-frame footswitch and index 1 the
  // 100-frame knob. Only the faceplate, the label and the footswitch get an OnClick.
  FormTest() {
    strips.Add("Button", FrameStrip(94, 94, 2), 2);
    strips.Add("Knob", FrameStrip(64, 64, 100), 100);
    // AutoSize grows the 10 x 10 faceplate to its 222 x 294 picture, which is why 221, 293 still
    // hits it.
    front.SetAutoSize(true);
    front.SetStaticPicture(*plate);
    front.OnClick = [this](TControl& c) { Record(c); };
    by.SetFont(&BlockFont());
    by.SetFontColor(kWhite);
    by.SetSeeThrough(true);
    by.SetCaption("by Velmo");
    by.SetHint("Visit website");
    by.SetShowHint(true);
    by.OnClick = [this](TControl& c) { Record(c); };
    for (TImage* led : {&ledOn, &ledOff}) {
      led->SetProportional(true);
      led->SetSeeThrough(true);
    }
    ledOn.SetPicture(Solid(256, 256, kLed));
    ledOff.SetPicture(Solid(297, 298, kDark));
    // Tests swap the two LEDs by visibility.
    ledOff.SetVisible(false);
    for (TGuiStitchedDial* d : {&tone, &output}) {
      d->SetImageList(&strips);
      d->SetImageIndex(1);
      d->SetMin(-15.0f);
      d->SetMax(15.0f);
      d->SetSeeThrough(true);
    }
    button.SetImageList(&strips);
    button.SetImageIndex(0);
    button.SetSeeThrough(true);
    button.OnClick = [this](TControl& c) { Record(c); };
    // Every change of the tooltip, shown or hidden, is recorded with its text and position.
    form.OnTooltip = [this](const TTooltipState& t) { tooltips.push_back(t); };
  }
  // Reads Ctrl from the form at the moment of the click, to check that the form's modifier state
  // belongs to the event being handled.
  void Record(TControl& c) {
    clicks.push_back(c.Name());
    ctrlAtClick.push_back(form.ShiftState().Ctrl);
  }

  std::shared_ptr<const TBitmap> plate = Solid(222, 294, kPlate);
  // Declared before the controls, because members are initialized in declaration order and the
  // controls' initializers create them on this form. Creation order is drawing order: the
  // faceplate at the bottom, the footswitch on top.
  TForm form{222, 294};
  TGuiStitchedPNGList strips;
  TImage& front = form.CreateControl<TImage>("ImgFront", TRect{0, 0, 10, 10});
  // The label covers columns 159..213 and rows 240..254, so 213 hits it and 214 does not.
  TGuiLabel& by = form.CreateControl<TGuiLabel>("LblByVelmo", TRect{159, 240, 55, 15});
  // Covers 93..127 by 89..123, partly under the later tone dial (35..98 by 40..103) and footswitch
  // (64..157 by 119..212).
  TImage& ledOn = form.CreateControl<TImage>("LEDOn", TRect{93, 89, 35, 35});
  TImage& ledOff = form.CreateControl<TImage>("LEDOff", TRect{107, 102, 9, 9});
  TGuiStitchedDial& tone = form.CreateControl<TGuiStitchedDial>("DialTone", TRect{35, 40, 64, 64});
  TGuiStitchedDial& output = form.CreateControl<TGuiStitchedDial>("DialOutput", TRect{123, 40, 64, 64});
  TGuiStitchedButton& button = form.CreateControl<TGuiStitchedButton>("ButtonBypass", TRect{64, 119, 94, 94});
  TPointer pointer{form};
  std::vector<std::string> clicks;
  std::vector<bool> ctrlAtClick;
  std::vector<TTooltipState> tooltips;
};

struct HitCase {
  int x, y;
  bool ledOffShown;
  const char* expected;
};

class FormHitTest : public FormTest, public ::testing::WithParamInterface<HitCase> {};

// The topmost visible control under the point gets the press. LEDs and dials have no OnClick, so
// clicks on them record nothing.
TEST_P(FormHitTest, TopmostVisibleControlUnderThePointerGetsTheClick) {
  const HitCase c = GetParam();
  ledOn.SetVisible(!c.ledOffShown);
  ledOff.SetVisible(c.ledOffShown);
  // Asserted first so a miss fails without dereferencing null.
  ASSERT_NE(form.ControlAt(c.x, c.y), nullptr);
  EXPECT_EQ(form.ControlAt(c.x, c.y)->Name(), c.expected);
  pointer.Click(kLeft, c.x, c.y);
  const bool clickable = std::string(c.expected) == "ImgFront" || std::string(c.expected) == "LblByVelmo" ||
                         std::string(c.expected) == "ButtonBypass";
  EXPECT_EQ(clicks, clickable ? std::vector<std::string>{c.expected} : std::vector<std::string>{});
}

// 95, 100 lies in both the lit LED and the tone dial, and the later dial wins. With the LEDs
// swapped, 110, 100 misses the dark LED's 107..115 by 102..110 and falls to the faceplate.
INSTANTIATE_TEST_SUITE_P(
    Points, FormHitTest,
    ::testing::Values(HitCase{5, 5, false, "ImgFront"}, HitCase{221, 293, false, "ImgFront"},
                      HitCase{170, 245, false, "LblByVelmo"}, HitCase{213, 254, false, "LblByVelmo"},
                      HitCase{214, 254, false, "ImgFront"}, HitCase{110, 100, false, "LEDOn"}, HitCase{95, 100, false, "DialTone"},
                      HitCase{110, 100, true, "ImgFront"}, HitCase{110, 105, true, "LEDOff"},
                      HitCase{110, 121, false, "ButtonBypass"}, HitCase{67, 72, false, "DialTone"},
                      HitCase{150, 70, false, "DialOutput"}));

// Ctrl held on the first click is gone by the second, so the form must take its modifiers from
// each event before the handler runs.
TEST_F(FormTest, ClickHandlerSeesTheModifiersOfItsOwnEvent) {
  pointer.Keys = WithCtrl();
  pointer.Click(kLeft, 5, 5);
  pointer.Keys = TShiftState{};
  pointer.Click(kLeft, 5, 5);
  EXPECT_EQ(clicks, (std::vector<std::string>{"ImgFront", "ImgFront"}));
  EXPECT_EQ(ctrlAtClick, (std::vector<bool>{true, false}));
}

// The press on the label captures. Releasing over the footswitch neither clicks the label nor
// presses the footswitch, whose frame stays 0.
TEST_F(FormTest, CaptureKeepsPressAndReleaseWithTheControlPressed) {
  pointer.Down(kLeft, 170, 245);   // on the label
  pointer.MoveTo(100, 150);        // over the footswitch
  pointer.Up(kLeft, 100, 150);
  EXPECT_TRUE(clicks.empty()) << "released off the label, and the footswitch was never pressed";
  EXPECT_EQ(button.GlyphIndex(), 0);
  pointer.Down(kLeft, 100, 150);
  EXPECT_EQ(form.CaptureControl(), &button);
  // The right press at 5, 5 goes to the captured footswitch, not the faceplate. Capture ends only
  // when the last button is up, and releasing away from the footswitch gives no click.
  pointer.Down(kRight, 5, 5);      // a second button joins the same capture
  pointer.Up(kLeft, 5, 5);
  EXPECT_EQ(form.CaptureControl(), &button);
  pointer.Up(kRight, 5, 5);
  EXPECT_EQ(form.CaptureControl(), nullptr);
  EXPECT_TRUE(clicks.empty());
}

// A move reporting no button during capture is taken as a lost release: capture ends, the frame
// returns to 0 and no click fires, although the point is still on the footswitch.
TEST_F(FormTest, MoveWithoutButtonsUnderCaptureEndsThePressWithoutClick) {
  pointer.Down(kLeft, 100, 150);
  form.HandleInput(TInputEvent::MouseMove(100, 151, TShiftState{}, pointer.Time + 1));
  EXPECT_EQ(form.CaptureControl(), nullptr);
  EXPECT_EQ(button.GlyphIndex(), 0);
  EXPECT_TRUE(clicks.empty());
}

// Both dials span -15..15 here, so a notch is 0.075 on either.
TEST_F(FormTest, WheelGoesToTheKnobFocusedByALeftPressWhereverThePointerIs) {
  pointer.MoveTo(67, 72);
  pointer.Wheel(120);
  EXPECT_EQ(tone.Value(), 0.0f) << "no knob has the focus yet";

  pointer.Click(kLeft, 67, 72);
  EXPECT_EQ(form.FocusedControl(), &tone);
  pointer.MoveTo(150, 70);  // over the other knob
  pointer.Wheel(120);
  EXPECT_NEAR(tone.Value(), 0.075f, 1e-6f);
  EXPECT_EQ(output.Value(), 0.0f);

  pointer.Click(kRight, 150, 70);  // a right press does not move the focus
  pointer.Click(kLeft, 5, 5);      // nor does a click on the faceplate
  pointer.Click(kLeft, 100, 150);  // or on the footswitch
  // Two notches down from 0.075 leave -0.075, still on the tone dial.
  pointer.Wheel(-240);
  EXPECT_NEAR(tone.Value(), -0.075f, 1e-6f);

  pointer.Click(kLeft, 150, 70);
  EXPECT_EQ(form.FocusedControl(), &output);
  pointer.MoveTo(300, 300);  // even outside the window
  pointer.Wheel(120);
  EXPECT_NEAR(output.Value(), 0.075f, 1e-6f);

  // Hiding the focused control clears the focus.
  output.SetVisible(false);
  EXPECT_EQ(form.FocusedControl(), nullptr);
}

TEST_F(FormTest, TooltipAppearsAfterTheDelayBelowThePointerAndHidesAgain) {
  pointer.Step = 10;
  pointer.MoveTo(170, 245);
  const uint64_t entered = pointer.Time;
  pointer.MoveTo(172, 246);
  // The delay counts from entering the label, not from the later move inside it. Subtracting the
  // time already passed stops 1 ms short of kHintPauseMs.
  pointer.Tick(TForm::kHintPauseMs - 1 - (pointer.Time - entered));
  EXPECT_TRUE(tooltips.empty());
  pointer.Tick(1);
  ASSERT_EQ(tooltips.size(), 1u);
  EXPECT_TRUE(tooltips[0].Visible);
  EXPECT_EQ(tooltips[0].Text, "Visit website");
  EXPECT_EQ(tooltips[0].X, 172);
  // Placed at the pointer's last position, kTooltipOffsetY below it.
  EXPECT_EQ(tooltips[0].Y, 246 + TForm::kTooltipOffsetY);
  pointer.Tick(TForm::kHintHidePauseMs - 1);
  EXPECT_TRUE(form.Tooltip().Visible);
  pointer.Tick(1);
  EXPECT_FALSE(form.Tooltip().Visible);
  pointer.Tick(5000);
  // While the pointer stays, the hidden tooltip does not return: one show and one hide.
  EXPECT_EQ(tooltips.size(), 2u) << "one tooltip per visit";
}

struct HideCase {
  const char* how;
};

class TooltipHideTest : public FormTest, public ::testing::WithParamInterface<HideCase> {};

// Each way must hide the tooltip and report the hidden state as the second record.
TEST_P(TooltipHideTest, TooltipHidesWhenThePointerLeavesPressesOrWheels) {
  const std::string how = GetParam().how;
  pointer.MoveTo(170, 245);
  pointer.Tick(TForm::kHintPauseMs);
  ASSERT_TRUE(form.Tooltip().Visible);
  if (how == "move") pointer.MoveTo(100, 250);
  // The leave event is at x = -1, outside the form.
  if (how == "leave") form.HandleInput(TInputEvent::Leave(-1, 250, {}, pointer.Time));
  if (how == "press") pointer.Down(kLeft, 170, 245);
  if (how == "wheel") pointer.Wheel(120);
  EXPECT_FALSE(form.Tooltip().Visible);
  ASSERT_EQ(tooltips.size(), 2u);
  EXPECT_FALSE(tooltips[1].Visible);
}

INSTANTIATE_TEST_SUITE_P(Ways, TooltipHideTest,
                         ::testing::Values(HideCase{"move"}, HideCase{"leave"}, HideCase{"press"},
                                           HideCase{"wheel"}));

// The faceplate has no hint and the label's is switched off. Then a press on the tone dial
// captures the pointer while it crosses the label. Ten delays are waited each time so a late
// tooltip would be seen.
TEST_F(FormTest, NoTooltipWithoutHintOrWhileDragging) {
  pointer.MoveTo(5, 5);
  pointer.Tick(10 * TForm::kHintPauseMs);
  by.SetShowHint(false);
  pointer.MoveTo(170, 245);
  pointer.Tick(10 * TForm::kHintPauseMs);
  by.SetShowHint(true);
  pointer.Down(kLeft, 67, 72);
  pointer.MoveTo(170, 245);  // dragging the knob across the label
  pointer.Tick(10 * TForm::kHintPauseMs);
  EXPECT_TRUE(tooltips.empty());
}

// Records the click count of every press it receives.
class TProbe : public TControl {
 public:
  using TControl::TControl;
  std::vector<int> counts;
  // The base handler runs first, then the click count the form gave this press is stored.
  void MouseDown(const TInputEvent& e) override {
    TControl::MouseDown(e);
    counts.push_back(e.ClickCount);
  }

 protected:
  // Draws nothing; the probe only records presses.
  void PaintContent(TCanvas&) override {}
};

struct DoubleCase {
  uint64_t gapMs;
  int dx, dy;
  bool sameButton;
  int secondCount;
};

class DoubleClickTest : public ::testing::TestWithParam<DoubleCase> {};

// Presses at 1000 and 1000 + gap. The second is double only within 500 ms of the first press,
// under 5 px off on each axis, and with the same button.
TEST_P(DoubleClickTest, SecondPressIsDoubleWithinTimeAndDistanceOfTheFirst) {
  const DoubleCase c = GetParam();
  TForm form(100, 100);
  auto& probe = form.CreateControl<TProbe>("Probe", TRect{0, 0, 100, 100});
  const TMouseButton second = c.sameButton ? kLeft : kRight;
  form.HandleInput(TInputEvent::MouseDown(kLeft, 50, 50, {}, 1000));
  form.HandleInput(TInputEvent::MouseUp(kLeft, 50, 50, {}, 1010));
  form.HandleInput(TInputEvent::MouseDown(second, 50 + c.dx, 50 + c.dy, {}, 1000 + c.gapMs));
  form.HandleInput(TInputEvent::MouseUp(second, 50 + c.dx, 50 + c.dy, {}, 1000 + c.gapMs + 5));
  // A third press right after a double click starts afresh.
  form.HandleInput(TInputEvent::MouseDown(second, 50 + c.dx, 50 + c.dy, {}, 1000 + c.gapMs + 20));
  // After a double, the third press, 15 ms later, starts afresh at 1; after a single, it pairs
  // with the second press and counts 2.
  EXPECT_EQ(probe.counts, (std::vector<int>{1, c.secondCount, c.secondCount == 2 ? 1 : 2}));
}

// 500 ms is still double and 501 is not; 4 px off is double and 5 px is not; a right press after a
// left one is single.
INSTANTIATE_TEST_SUITE_P(
    TimeAndDistance, DoubleClickTest,
    ::testing::Values(DoubleCase{200, 0, 0, true, 2}, DoubleCase{500, 4, -4, true, 2},
                      DoubleCase{501, 0, 0, true, 1}, DoubleCase{100, 5, 0, true, 1},
                      DoubleCase{100, 0, -5, true, 1}, DoubleCase{100, 0, 0, false, 1}));

// After a full render nothing is damaged. A new value damages the knob's rectangle alone; setting
// the same value again, or a dial to its own value, adds nothing.
TEST_F(FormTest, ChangingAKnobDamagesOnlyItsRectangle) {
  TBitmap shot;
  form.Render(shot);
  EXPECT_FALSE(form.HasDamage());
  tone.SetValue(3.0f);
  EXPECT_EQ(form.TakeDamage(), (std::vector<TRect>{tone.Bounds()}));
  tone.SetValue(3.0f);
  output.SetValue(output.Value());
  EXPECT_FALSE(form.HasDamage());
}

// Only the returned rectangles are repainted. The marker at 5, 5, outside the tone dial (35..98 by
// 40..103), survives; the one at 40, 45 is repainted with frame 99.
TEST_F(FormTest, RenderDamageRepaintsOnlyTheDamagedRectangles) {
  TBitmap shot;
  form.Render(shot);
  const TColor marker{1, 2, 3, 255};
  shot.SetPixel(5, 5, marker);      // outside the knob: must survive
  shot.SetPixel(40, 45, marker);    // inside the knob: repainted
  tone.SetValue(15.0f);
  EXPECT_EQ(form.RenderDamage(shot), (std::vector<TRect>{tone.Bounds()}));
  EXPECT_EQ(shot.Pixel(5, 5), marker);
  EXPECT_EQ(FrameShownAt(shot, 40, 45), 99);
  TBitmap full;
  form.Render(full);
  // With the surviving marker reset to the faceplate colour, the partial repaint must equal a full
  // render pixel for pixel.
  shot.SetPixel(5, 5, kPlate);
  EXPECT_EQ(shot, full);
}

TEST_F(FormTest, HidingAndShowingDamageTheControlsRectangle) {
  TBitmap shot;
  form.Render(shot);
  ledOn.SetVisible(false);
  ledOff.SetVisible(true);
  // 107..115 by 102..110 lies inside 93..127 by 89..123, so the swap yields a single rectangle.
  EXPECT_EQ(form.TakeDamage(), (std::vector<TRect>{ledOn.Bounds()}));  // holds ledOff's box
}

TEST_F(FormTest, SeeThroughLabelShowsTheFaceplateAndClipsItsText) {
  TBitmap shot;
  form.Render(shot);
  // "by Velmo": 8 block glyphs of 4 x 6 every 5 px, 7 - 6 = 1 row down.
  EXPECT_EQ(shot.Pixel(159, 241), kWhite);   // 'b'
  // Column 163 is the fifth after 159, between the 4-wide glyphs.
  EXPECT_EQ(shot.Pixel(163, 241), kPlate);   // gap between glyphs
  EXPECT_EQ(shot.Pixel(159, 240), kPlate);   // above the glyphs
  by.SetCaption("by Velmo, and a caption far too long to fit");
  form.Render(shot);
  EXPECT_EQ(shot.Pixel(212, 241), kWhite);   // glyph 11 ends inside the label
  EXPECT_EQ(shot.Pixel(214, 241), kPlate);   // glyph 12 would begin beyond it
  by.SetSeeThrough(false);
  by.SetColor(TColor{0, 0, 255, 255});
  form.Render(shot);
  // The opaque label fills its box with its own colour, so the gap pixel shows blue, not the
  // faceplate.
  EXPECT_EQ(shot.Pixel(163, 241), (TColor{0, 0, 255, 255}));
}

TEST_F(FormTest, ProportionalPicturesShrinkIntoTheirBoxesAtTheTopLeft) {
  ledOn.SetVisible(false);
  ledOff.SetVisible(true);
  TBitmap shot;
  form.Render(shot);
  // 297 x 298 into 9 x 9: 8 wide, 9 high.
  EXPECT_EQ(shot.Pixel(107, 102), kDark);
  // The last column and row of the 8 x 9 picture.
  EXPECT_EQ(shot.Pixel(114, 110), kDark);
  // Column 115 is the ninth of the box, past the 8 drawn.
  EXPECT_EQ(shot.Pixel(115, 105), kPlate);
  ledOff.SetVisible(false);
  ledOn.SetVisible(true);
  form.Render(shot);
  // 256 x 256 into 35 x 35, partly under the knobs and the footswitch.
  EXPECT_EQ(shot.Pixel(93, 104), kLed);
  EXPECT_EQ(shot.Pixel(127, 118), kLed);
  // The picture fills all 35 x 35. Row 104 is just below the tone dial, row 118 just above the
  // footswitch, column 127 is the box's last, and 128 is outside it.
  EXPECT_EQ(shot.Pixel(128, 110), kPlate);
}

TEST_F(FormTest, ShowRaisesOnShowOnceAndRedrawsEverything) {
  TBitmap shot;
  form.Render(shot);
  int shows = 0;
  form.OnShow = [&](TForm& sender) {
    EXPECT_EQ(&sender, &form);
    ++shows;
    tone.SetValue(15.0f);  // brought in line with its parameter
  };
  form.Show();
  EXPECT_EQ(shows, 1);
  EXPECT_TRUE(form.Showing());
  // The handler's change to the tone dial adds no rectangle of its own: the client rectangle,
  // which contains it, is the only entry.
  EXPECT_EQ(form.TakeDamage(), (std::vector<TRect>{form.ClientRect()}));
}

}  // namespace
}  // namespace gui::test
