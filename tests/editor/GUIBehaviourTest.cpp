// The editor kept in step with the module: what opening shows and writes,
// host changes moving controls without writing back, every control gesture
// writing its parameter once, and the form's own gestures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/editor/EditorTestSupport.h"

namespace grimlift::test {
namespace {

using gui::TMouseButton;
constexpr TMouseButton kLeft = TMouseButton::mbLeft;
constexpr TMouseButton kRight = TMouseButton::mbRight;

TEST_F(EditorTest, ControlsTakeTheirPlacesAndSettingsInDrawingOrder) {
  TWndGUI& form = OpenEditor();
  EXPECT_EQ(form.Caption(), "Velmo Grimlift v0.2");
  EXPECT_EQ(form.ClientWidth(), 222);
  EXPECT_EQ(form.ClientHeight(), 294);
  struct TPlace {
    const char* Name;
    gui::TRect Bounds;
  };
  // The last two figures are width and height; the dial's 64 by 64 matches the knob glyph size
  // checked below.
  const TPlace places[] = {
      {"ImgFront", {0, 0, 222, 294}},         {"LblInputLevelCaption", {11, 266, 200, 10}},
      {"LblByVelmo", {159, 240, 55, 15}},     {"LEDOn", {93, 89, 35, 35}},
      {"LEDOff", {107, 102, 9, 9}},           {"SwitchStereoMono", {19, 220, 40, 40}},
      {"DialTone", {35, 40, 64, 64}},         {"DialOutput", {123, 40, 64, 64}},
      {"SliderInput", {12, 279, 198, 7}},     {"ButtonBypass", {64, 119, 94, 94}},
  };
  // Index 0 is the opaque faceplate, and every later control is see-through.
  ASSERT_EQ(form.ControlCount(), 10);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(places[i].Name);
    EXPECT_EQ(form.Control(i).Name(), places[i].Name);
    EXPECT_EQ(form.Control(i).Bounds(), places[i].Bounds);
    EXPECT_EQ(form.Control(i).SeeThrough(), i != 0);
  }
  EXPECT_EQ(form.DialTone.Min(), -15.0f);
  EXPECT_EQ(form.DialTone.Max(), 15.0f);
  EXPECT_EQ(form.DialOutput.Min(), -100.0f);
  EXPECT_EQ(form.DialOutput.Max(), 100.0f);
  EXPECT_EQ(form.SliderInput.Min(), -200.0f);
  EXPECT_EQ(form.SliderInput.Max(), 200.0f);
  EXPECT_EQ(form.SliderInput.PopupMenu(), &form.SliderPopupMenu);
  EXPECT_EQ(form.Setto01.Caption(), "Set to default (0)");
  EXPECT_EQ(form.LblByVelmo.Caption(), "by Velmo");
  EXPECT_EQ(form.LblByVelmo.Hint(), "Visit website");
  EXPECT_TRUE(form.LblByVelmo.ShowHint());
  // Each filmstrip control is one frame of its strip.
  const char* strips[] = {"Button", "Knob", "Switch2"};
  const int frames[] = {2, 100, 2};
  for (int i = 0; i < 3; ++i) {
    // Items 0 to 2 are the button, knob and switch strips, matched below by the ImageIndex of the
    // footswitch, dials and lever.
    const gui::TGuiStitchedPNGItem* item = form.GSPL.Item(i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->DisplayName, strips[i]);
    EXPECT_EQ(item->GlyphCount, frames[i]);
  }
  EXPECT_EQ(form.ButtonBypass.ImageIndex(), 0);
  EXPECT_EQ(form.DialTone.ImageIndex(), 1);
  EXPECT_EQ(form.SwitchStereoMono.ImageIndex(), 2);
  EXPECT_EQ(form.GSPL.Item(1)->GlyphWidth(), form.DialTone.Bounds().width);
  EXPECT_EQ(form.GSPL.Item(1)->GlyphHeight(), form.DialTone.Bounds().height);
}

TEST_F(EditorTest, EditorsShareTheDecodedArtwork) {
  TWndGUI& form = OpenEditor();
  // This second form is built directly with null services. Matching pointers show that the decoded
  // images are shared between editors, not decoded again for each one.
  TWndGUI other(Module, TWndGUIServices{nullptr, nullptr});
  EXPECT_EQ(form.GSPL.Item(1)->Bitmap.get(), other.GSPL.Item(1)->Bitmap.get());
  EXPECT_EQ(form.ImgFront.Picture(), other.ImgFront.Picture());
  EXPECT_EQ(form.LEDOn.Picture(), other.LEDOn.Picture());
}

TEST_F(EditorTest, OpeningShowsTheModulesParameters) {
  HostSet(0, 0.75f);   // Input 100
  HostSet(1, 0.25f);   // Output -50
  HostSet(3, 0.625f);  // Tone 3.75
  HostSet(4, 1.0f);    // Stereo
  TWndGUI& form = OpenEditor();
  EXPECT_EQ(Platform().WindowsMade, 1);
  // Host values map linearly onto each range: Input -200 + 0.75 * 400 = 100, Output -100 + 0.25 *
  // 200 = -50, Tone -15 + 0.625 * 30 = 3.75. The caption shows Input divided by 10, so 100 gives
  // 10dB.
  EXPECT_EQ(form.SliderInput.Value(), 100.0f);
  EXPECT_EQ(form.LblInputLevelCaption.Caption(), "INPUT LEVEL 10dB");
  EXPECT_EQ(form.DialOutput.Value(), -50.0f);
  EXPECT_EQ(form.DialTone.Value(), 3.75f);
  // Stereo 1 shows the lever up, which is glyph 0.
  EXPECT_EQ(form.SwitchStereoMono.GlyphIndex(), 0);
  EXPECT_TRUE(TakeAutomation().empty());
}

TEST_F(EditorTest, ReopeningShowsChangesMadeWhileClosed) {
  OpenEditor();
  HostSet(3, 1.0f);
  CloseEditor();
  HostSet(3, 0.0f);  // while closed: nothing to refresh
  TWndGUI& form = OpenEditor();
  // Reopening reads the module, so it shows the change made while the editor was closed. Tone at
  // its minimum is frame 0.
  EXPECT_EQ(form.DialTone.Value(), -15.0f);
  EXPECT_EQ(form.DialTone.GlyphIndex(), 0);
}

class BypassOnOpening : public EditorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BypassOnOpening, ShowsExactlyOneLed) {
  const bool bypassed = GetParam();
  HostSet(2, bypassed ? 1.0f : 0.0f);
  TWndGUI& form = OpenEditor();
  EXPECT_EQ(form.LEDOn.Visible(), !bypassed);
  EXPECT_EQ(form.LEDOff.Visible(), bypassed);
  // And it follows later changes.
  HostSet(2, bypassed ? 0.0f : 1.0f);
  EXPECT_EQ(form.LEDOn.Visible(), bypassed);
  EXPECT_EQ(form.LEDOff.Visible(), !bypassed);
}

INSTANTIATE_TEST_SUITE_P(Bypass, BypassOnOpening, ::testing::Bool());

struct TStereoCase {
  float Stereo;
  int Lever;
  std::vector<TAutomation> Reports;
};

class StereoOnOpening : public EditorTest, public ::testing::WithParamInterface<TStereoCase> {};

TEST_P(StereoOnOpening, MovesTheLeverAndReportsOnlyAMonoWrite) {
  HostSet(4, GetParam().Stereo);
  // This discards anything reported before opening, so only the editor's own writes are compared.
  TakeAutomation();
  TWndGUI& form = OpenEditor();
  // Stereo 0 shows glyph 1 and writes {4, 0} once on opening. Stereo 1 shows glyph 0 and writes
  // nothing. Either way the parameter keeps its value.
  EXPECT_EQ(form.SwitchStereoMono.GlyphIndex(), GetParam().Lever);
  EXPECT_EQ(TakeAutomation(), GetParam().Reports);
  EXPECT_EQ(Param(4), GetParam().Stereo);
}

INSTANTIATE_TEST_SUITE_P(Stereo, StereoOnOpening,
                         ::testing::Values(TStereoCase{0.0f, 1, {{4, 0.0f}}}, TStereoCase{1.0f, 0, {}}));

TEST_F(EditorTest, HostChangesMoveTheControlsWithoutWritingBack) {
  TWndGUI& form = OpenEditor();
  TakeAutomation();
  HostSet(3, 0.75f);  // Tone 7.5
  EXPECT_EQ(form.DialTone.Value(), 7.5f);
  // The frame is the value's fraction of 99, rounded: 74.25 gives 74, and 49.5 gives 50 elsewhere
  // in this file.
  EXPECT_EQ(form.DialTone.GlyphIndex(), 74);  // 0.75 * 99 = 74.25
  HostSet(1, 1.0f);
  EXPECT_EQ(form.DialOutput.Value(), 100.0f);
  HostSet(0, 0.0f);
  EXPECT_EQ(form.SliderInput.Value(), -200.0f);
  // -200 divided by 10 gives the -20dB caption.
  EXPECT_EQ(form.LblInputLevelCaption.Caption(), "INPUT LEVEL -20dB");
  EXPECT_TRUE(TakeAutomation().empty());  // no SetParameter from the editor
  EXPECT_EQ(Param(3), 7.5f);
}

TEST_F(EditorTest, HostStereoWhileLeverIsDownReportsTheSameValueOnceMore) {
  TWndGUI& form = OpenEditor();  // Stereo 0: lever down
  TakeAutomation();
  HostSet(4, 1.0f);
  EXPECT_EQ(form.SwitchStereoMono.GlyphIndex(), 0);
  // The lever was already in the opposite state, so moving it reports the host's value back once.
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{4, 1.0f}}));
}

struct TDragCase {
  const char* Name;
  int X, Y;
  int Index;
  float From;  // host value before the drag
  bool Shift;
  int Pixels;  // upwards
  float Expected;
};

class KnobDrag : public EditorTest, public ::testing::WithParamInterface<TDragCase> {};

TEST_P(KnobDrag, SweepsTheRangeIn400PixelsOr4000WithShift) {
  const TDragCase& c = GetParam();
  HostSet(c.Index, c.From);
  TWndGUI& form = OpenEditor();
  TPointer pointer(form);
  if (c.Shift) pointer.Keys = Shift();
  // Dy is -Pixels, so positive Pixels drag upwards, in 10-pixel moves.
  pointer.Drag(c.X, c.Y, -c.Pixels, 10);
  // The tolerance absorbs rounding that builds up over many small steps.
  EXPECT_NEAR(Param(c.Index), c.Expected, 1e-4);
  auto& dial = c.Index == 3 ? form.DialTone : form.DialOutput;
  EXPECT_EQ(dial.Value(), Param(c.Index));
}

// Tone spans 30, so 400 pixels with Shift moves it 3, from -15 to -12. Starting at 0 (host 0.5), a
// full sweep up stops at 15. Output dragged 400 pixels down goes from 100 to -100.
INSTANTIATE_TEST_SUITE_P(
    Knobs, KnobDrag,
    ::testing::Values(TDragCase{"ToneFullSweep", kToneX, kToneY, 3, 0.0f, false, 400, 15.0f},
                      TDragCase{"ToneShiftTenth", kToneX, kToneY, 3, 0.0f, true, 400, -12.0f},
                      TDragCase{"ToneShiftFullSweep", kToneX, kToneY, 3, 0.0f, true, 4000, 15.0f},
                      TDragCase{"ToneClampsAtMax", kToneX, kToneY, 3, 0.5f, false, 400, 15.0f},
                      TDragCase{"OutputDownToMin", kOutputX, kOutputY, 1, 1.0f, false, -400, -100.0f}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(EditorTest, KnobDragWritesEachStepOnce) {
  TWndGUI& form = OpenEditor();
  TakeAutomation();
  TPointer pointer(form);
  // Moving 40 of the 400 pixels lifts Tone from 0 by 40 / 400 * 30 = 3. That is host value (3 +
  // 15) / 30 = 0.6.
  pointer.Drag(kToneX, kToneY, -40, 10);  // four moves of 10 pixels
  const auto reports = TakeAutomation();
  ASSERT_EQ(reports.size(), 4u);
  for (const auto& report : reports) EXPECT_EQ(report.Index, 3);
  EXPECT_NEAR(reports.back().Value, 0.6f, 1e-6);
}

TEST_F(EditorTest, OneWheelNotchMovesTheFocusedKnob) {
  TWndGUI& form = OpenEditor();
  TPointer pointer(form);
  // The wheel moves the focused knob wherever the pointer is. One notch is 0.0025 of a range:
  // 0.075 of Tone's 30 here, and 0.5 of Output's 200 below.
  pointer.Click(kLeft, kToneX, kToneY);  // focus, no movement
  pointer.Wheel(gui::kWheelDelta, kBareX, kBareY);
  EXPECT_NEAR(Param(3), 0.075f, 1e-6);
  pointer.Click(kLeft, kOutputX, kOutputY);
  // Focus has moved to Output, so this notch over Tone moves Output and leaves Tone alone.
  pointer.Wheel(gui::kWheelDelta, kToneX, kToneY);  // over the other knob
  EXPECT_NEAR(Param(1), 0.5f, 1e-5);
  EXPECT_NEAR(Param(3), 0.075f, 1e-6);
}

TEST_F(EditorTest, CtrlRightClickReturnsAKnobToZero) {
  HostSet(1, 0.75f);  // Output 50
  TWndGUI& form = OpenEditor();
  TPointer pointer(form);
  // A plain right click leaves the value at 50. Ctrl plus right click resets it to 0, which is
  // frame 50.
  pointer.Click(kRight, kOutputX, kOutputY);
  EXPECT_EQ(Param(1), 50.0f);
  pointer.Keys = Ctrl();
  pointer.Click(kRight, kOutputX, kOutputY);
  EXPECT_EQ(Param(1), 0.0f);
  EXPECT_EQ(form.DialOutput.GlyphIndex(), 50);
}

TEST_F(EditorTest, SliderPressAndDragBeyondItsEnd) {
  TWndGUI& form = OpenEditor();
  TPointer pointer(form);
  pointer.Down(kLeft, kSliderLeft + 49, kSliderY);  // column 49 of 0..197
  // The slider is 198 pixels wide, so column 49 gives -200 + 49 / 197 * 400, about -100.5.
  EXPECT_NEAR(Param(0), -200.0f + 49.0f / 197.0f * 400.0f, 1e-3);
  pointer.MoveTo(300, kSliderY);
  pointer.Up(kLeft, 300, kSliderY);
  // A release past the right end clamps the slider at 200, shown as 20dB.
  EXPECT_EQ(Param(0), 200.0f);
  EXPECT_EQ(form.LblInputLevelCaption.Caption(), "INPUT LEVEL 20dB");
  pointer.Wheel(gui::kWheelDelta, kSliderLeft + 50, kSliderY);  // ignored
  EXPECT_EQ(Param(0), 200.0f);
}

TEST_F(EditorTest, SetToDefaultWritesInputOnceOrNotAtAll) {
  TWndGUI& form = OpenEditor();
  gui::TPopupMenu* offered = nullptr;
  // The hook captures the offered menu instead of showing it.
  form.OnPopupMenu = [&](gui::TPopupMenu& menu, int, int) { offered = &menu; };
  TPointer pointer(form);
  TakeAutomation();

  pointer.Click(kRight, kSliderLeft + 100, kSliderY);
  ASSERT_EQ(offered, &form.SliderPopupMenu);
  offered->ClickItem(0);
  // Set to default writes nothing when Input is already 0.
  EXPECT_TRUE(TakeAutomation().empty());  // already at 0

  pointer.Click(kLeft, kSliderLeft + 150, kSliderY);
  ASSERT_NE(Param(0), 0.0f);
  TakeAutomation();
  pointer.Click(kRight, kSliderLeft + 100, kSliderY);
  offered->ClickItem(0);
  // Input 0 is reported once, as host value 0.5.
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{0, 0.5f}}));
  EXPECT_EQ(form.SliderInput.Value(), 0.0f);
  EXPECT_EQ(form.LblInputLevelCaption.Caption(), "INPUT LEVEL 0dB");
}

TEST_F(EditorTest, FootswitchTogglesOncePerClickAndOnceForADoubleClick) {
  TWndGUI& form = OpenEditor();
  TPointer pointer(form);
  TakeAutomation();
  pointer.Click(kLeft, kBypassX, kBypassY);
  // Each click toggles bypass and reports once. The footswitch shows frame 0 again after release.
  EXPECT_EQ(Param(2), 1.0f);
  EXPECT_TRUE(form.LEDOff.Visible());
  EXPECT_EQ(form.ButtonBypass.GlyphIndex(), 0);
  pointer.Click(kLeft, kBypassX, kBypassY);
  EXPECT_EQ(Param(2), 0.0f);
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{2, 1.0f}, {2, 0.0f}}));

  pointer.DoubleClick(kLeft, kBypassX, kBypassY);
  // Only the first press of the double click toggles; the press with ClickCount 2 does not, so
  // there is one report in all.
  EXPECT_EQ(Param(2), 1.0f);
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{2, 1.0f}}));
  EXPECT_EQ(form.ButtonBypass.GlyphIndex(), 0);
  // Pressed, it shows frame 1; a right click never toggles.
  pointer.Down(kRight, kBypassX, kBypassY);
  EXPECT_EQ(form.ButtonBypass.GlyphIndex(), 1);
  pointer.Up(kRight, kBypassX, kBypassY);
  EXPECT_EQ(Param(2), 1.0f);
}

TEST_F(EditorTest, SwitchClicksWriteStereo) {
  TWndGUI& form = OpenEditor();  // lever down, mono
  TPointer pointer(form);
  TakeAutomation();
  // A left click raises the lever (stereo, {4, 1}), and a right click lowers it (mono, {4, 0}).
  pointer.Click(kLeft, kSwitchX, kSwitchY);
  EXPECT_EQ(form.SwitchStereoMono.GlyphIndex(), 0);
  pointer.Click(kRight, kSwitchX, kSwitchY);
  EXPECT_EQ(form.SwitchStereoMono.GlyphIndex(), 1);
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{4, 1.0f}, {4, 0.0f}}));
  EXPECT_FALSE(Module->Stereo());
}

TEST_F(EditorTest, CtrlClickOnTheBareFaceplateResetsAllFiveInOrder) {
  HostSet(0, 1.0f);
  HostSet(1, 0.0f);
  HostSet(2, 1.0f);
  HostSet(3, 0.9f);
  HostSet(4, 1.0f);
  TWndGUI& form = OpenEditor();
  TPointer pointer(form);
  TakeAutomation();

  pointer.Click(kLeft, kBareX, kBareY);
  // Without Ctrl, a click on the bare faceplate writes nothing.
  EXPECT_TRUE(TakeAutomation().empty());
  EXPECT_EQ(Param(0), 200.0f);

  pointer.Keys = Ctrl();
  // Ctrl plus click resets parameters 0 to 4 in order to value 0. That is host 0.5 for the bipolar
  // ones and 0 for bypass and stereo.
  pointer.Click(kLeft, kBareX, kBareY);
  // The lever, moved down by the Stereo write, writes Stereo = 0 once more.
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{
                                  {0, 0.5f}, {1, 0.5f}, {2, 0.0f}, {3, 0.5f}, {4, 0.0f}, {4, 0.0f}}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Param(i), 0.0f) << i;
  EXPECT_EQ(form.SliderInput.Value(), 0.0f);
  EXPECT_EQ(form.LblInputLevelCaption.Caption(), "INPUT LEVEL 0dB");
  // Value 0 is the middle of each knob's strip, frame 50.
  EXPECT_EQ(form.DialTone.GlyphIndex(), 50);
  EXPECT_EQ(form.DialOutput.GlyphIndex(), 50);
  EXPECT_TRUE(form.LEDOn.Visible());
  EXPECT_FALSE(form.LEDOff.Visible());
  EXPECT_EQ(form.SwitchStereoMono.GlyphIndex(), 1);

  // Ctrl+click on a control or label is theirs, not the faceplate's.
  HostSet(3, 1.0f);
  // Ctrl is still held in Keys, yet clicks on the byline and the LED leave Tone at 15.
  pointer.Click(kLeft, kBylineX, kBylineY);
  pointer.Click(kLeft, 111, 106);  // the lit LED
  EXPECT_EQ(Param(3), 15.0f);
}

TEST_F(EditorTest, TheMakersLabelOpensTheVendorsPage) {
  TWndGUI& form = OpenEditor();
  TPointer pointer(form);
  pointer.Click(kLeft, kBareX, kBareY);
  EXPECT_TRUE(Platform().OpenedURLs.empty());
  pointer.Click(kLeft, kBylineX, kBylineY);
  // Only the byline click opens an address; the faceplate click before it records none.
  EXPECT_EQ(Platform().OpenedURLs, (std::vector<std::string>{GRIMLIFT_VENDOR_URL}));
  EXPECT_EQ(std::string(TWndGUI::VendorURL()), GRIMLIFT_VENDOR_URL);

  // Resting on it shows the tooltip.
  form.HandleInput(gui::TInputEvent::MouseMove(kBylineX, kBylineY, {}, 900000));
  form.HandleInput(gui::TInputEvent::Timer(900000 + gui::TForm::kHintPauseMs));
  EXPECT_TRUE(form.Tooltip().Visible);
  EXPECT_EQ(form.Tooltip().Text, "Visit website");
}

TEST_F(EditorTest, AFailingOpenerIsNotReported) {
  // The form has no window service, and its opener throws. OpenURL must not let that exception
  // out.
  TWndGUIServices services{nullptr, [](const std::string&) { throw std::runtime_error("no browser"); }};
  TWndGUI form(Module, std::move(services));
  EXPECT_NO_THROW(form.OpenURL());
}

}  // namespace
}  // namespace grimlift::test
