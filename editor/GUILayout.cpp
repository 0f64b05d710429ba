// TWndGUI's controls: created in drawing order with their fixed settings,
// drawn from the compiled-in artwork that every editor in the process shares.
#include <span>

#include "editor/GUI.h"
#include "editor/art/Artwork.h"
#include "core/Identity.h"
#include "core/ParameterTable.h"
#include "toolkit/image/PngImage.h"

namespace grimlift {

namespace {

// The decoded picture of a compiled-in PNG, decoded once per process.
const gui::TBitmap& Artwork(art::TBlob Blob) {
  // The span covers exactly Blob.size bytes of the compiled-in file.
  return image::SharedPng(std::span<const unsigned char>(Blob.data, Blob.size));
}

// A control's range, start and default are its parameter's.
template <typename TValueControl>
void SetParameterRange(TValueControl& Control, int Parameter) {
  // Parameter indexes kParameters directly, so it must lie in [0, kParameterCount).
  const TParameterInfo& info = kParameters[static_cast<std::size_t>(Parameter)];
  Control.SetMin(info.Min);
  Control.SetMax(info.Max);
  Control.SetValue(info.Default);
  Control.SetDefaultValue(info.Default);
}

void SetupKnob(gui::TGuiStitchedDial& Dial, const gui::TGuiStitchedPNGList& List, int Parameter) {
  Dial.SetImageList(&List);
  // Image indices count the AddStatic calls in CreateLayout: Button 0, Knob 1, Switch2 2.
  // Reordering those calls changes the strip that every control shows.
  Dial.SetImageIndex(1);  // "Knob"
  SetParameterRange(Dial, Parameter);
  Dial.SetScrollRange(400.0f);
  Dial.SetWheelStep(1.0f);
  Dial.SetSeeThrough(true);
}

}  // namespace

// The controls are created in drawing order, so later ones such as ButtonBypass are painted over
// the faceplate created first.
TWndGUI::TLayout TWndGUI::CreateLayout(gui::TForm& Form) {
  Form.SetCaption(identity::kDisplayName);
  Form.SetColor(gui::kWhite);

  auto& list = Form.CreateComponent<gui::TGuiStitchedPNGList>("GSPL");
  // Each strip is split into equal frames stacked top to bottom. The knob's 64 x 6400 picture
  // divided into 100 frames gives 64 x 64, which matches the dial rects. The switch's 40 x 80
  // picture in 2 frames gives 40 x 40.
  list.AddStatic("Button", Artwork(art::ButtonStrip()), 2);
  list.AddStatic("Knob", Artwork(art::KnobStrip()), 100);
  list.AddStatic("Switch2", Artwork(art::SwitchStrip()), 2);

  auto& menu = Form.CreateComponent<gui::TPopupMenu>("SliderPopupMenu");
  // Setto01Click binds to this item and puts SliderInput back to its parameter's default.
  gui::TMenuItem& setToDefault = menu.Add("Setto01", "Set to default (0)");

  // 222 x 294 is the faceplate's own size.
  auto& front = Form.CreateControl<gui::TImage>("ImgFront", gui::TRect{0, 0, 222, 294});
  front.SetAutoSize(true);
  front.SetStaticPicture(Artwork(art::Faceplate()));

  auto& caption = Form.CreateControl<gui::TGuiLabel>("LblInputLevelCaption", gui::TRect{11, 266, 200, 10});
  caption.SetFont(&art::CaptionFont());
  caption.SetFontColor(gui::kWhite);
  caption.SetSeeThrough(true);
  // This text stays only until DoUpdateInput replaces it with the level in dB.
  caption.SetCaption("INPUT LEVEL");

  auto& byline = Form.CreateControl<gui::TGuiLabel>("LblByVelmo", gui::TRect{159, 240, 55, 15});
  byline.SetFont(&art::BylineFont());
  byline.SetFontColor(gui::kWhite);
  byline.SetSeeThrough(true);
  byline.SetCaption("by Velmo");
  byline.SetHint("Visit website");
  byline.SetShowHint(true);

  auto& ledOn = Form.CreateControl<gui::TImage>("LEDOn", gui::TRect{93, 89, 35, 35});
  ledOn.SetProportional(true);
  ledOn.SetSeeThrough(true);
  ledOn.SetStaticPicture(Artwork(art::LedOn()));

  // LEDOff's 9 x 9 box sits centred almost on LEDOn's 35 x 35 one: about (111.5, 106.5) against
  // (110.5, 106.5). DoUpdateLED shows exactly one of the two.
  auto& ledOff = Form.CreateControl<gui::TImage>("LEDOff", gui::TRect{107, 102, 9, 9});
  ledOff.SetProportional(true);
  ledOff.SetSeeThrough(true);
  ledOff.SetStaticPicture(Artwork(art::LedOff()));
  ledOff.SetVisible(false);

  auto& stereo = Form.CreateControl<gui::TGuiStitchedSwitch>("SwitchStereoMono", gui::TRect{19, 220, 40, 40});
  stereo.SetImageList(&list);
  stereo.SetImageIndex(2);  // "Switch2"
  // Frame 0 means stereo. FormShow's DoUpdateStereoMono flips the lever if the Stereo parameter
  // rounds to 0.
  stereo.SetGlyphIndex(0);  // lever up
  stereo.SetReadOnly(false);
  stereo.SetSeeThrough(true);

  auto& tone = Form.CreateControl<gui::TGuiStitchedDial>("DialTone", gui::TRect{35, 40, 64, 64});
  SetupKnob(tone, list, kParamTone);
  auto& output = Form.CreateControl<gui::TGuiStitchedDial>("DialOutput", gui::TRect{123, 40, 64, 64});
  SetupKnob(output, list, kParamOutput);

  auto& slider = Form.CreateControl<gui::TGuiSlider>("SliderInput", gui::TRect{12, 279, 198, 7});
  SetParameterRange(slider, kParamInput);
  slider.SetColor(gui::kWhite);
  slider.SetSlideColor(gui::kBlack);
  slider.SetBorderColor(gui::kBlack);
  slider.SetBorderWidth(0);
  slider.SetBorderRadius(10.0);
  slider.SetReadOnly(false);
  slider.SetSeeThrough(true);
  // The popup menu's only item resets this slider.
  slider.SetPopupMenu(&menu);

  auto& bypass = Form.CreateControl<gui::TGuiStitchedButton>("ButtonBypass", gui::TRect{64, 119, 94, 94});
  bypass.SetImageList(&list);
  bypass.SetImageIndex(0);  // "Button"
  bypass.SetSeeThrough(true);

  // The references are given by position, so their order must follow TLayout's member order.
  return TLayout{list,  menu,  setToDefault, front,  caption, byline, ledOn,
                 ledOff, stereo, tone,         output, slider,  bypass};
}

// The lambdas capture this and name the member controls, so this must run after those controls
// exist.
void TWndGUI::BindEvents() {
  ImgFront.OnClick = [this](gui::TControl& sender) { ImgFrontClick(sender); };
  LblByVelmo.OnClick = [this](gui::TControl& sender) { LblByVelmoClick(sender); };
  SwitchStereoMono.OnChange = [this](gui::TControl& sender) { SwitchStereoMonoChange(sender); };
  DialTone.OnChange = [this](gui::TControl& sender) { DialToneChange(sender); };
  DialOutput.OnChange = [this](gui::TControl& sender) { DialOutputChange(sender); };
  SliderInput.OnChange = [this](gui::TControl& sender) { SliderInputChange(sender); };
  ButtonBypass.OnClick = [this](gui::TControl& sender) { ButtonBypassClick(sender); };
  Setto01.OnClick = [this](gui::TMenuItem& sender) { Setto01Click(sender); };
  // Hosts that never idle the editor: the window's timer ticks apply them.
  OnTimer = [this](gui::TForm&) {
    // Pending changes are gathered and applied first. The gestures are ended last, and
    // EndFinishedGestures does nothing while a control holds the mouse capture, so a drag that
    // spans several ticks keeps its BeginEdit open until release.
    if (!OnEditorThread()) return;
    if (OnGatherChanges) OnGatherChanges();
    ApplyPendingUpdates();
    EndFinishedGestures();
  };
}

}  // namespace grimlift
