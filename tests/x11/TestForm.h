// A small form with one of each kind of control the editor uses: a knob,
// a switch, a label with a tooltip and a click handler, and a slider with
// a context menu whose item returns it to 0. Filmstrip frame i has a colour
// of its own, so the pixels tell which frame is shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/Form.h"
#include "toolkit/gui/GlyphFont.h"
#include "toolkit/gui/Label.h"
#include "toolkit/gui/PopupMenu.h"
#include "toolkit/gui/Slider.h"
#include "toolkit/gui/StitchedDial.h"
#include "toolkit/gui/StitchedPNGList.h"
#include "toolkit/gui/StitchedSwitch.h"

namespace x11::test {

// Every printable character a 4 x 7 box with a hollow middle row, advance 5.
inline const gui::TGlyphFont& TestFont() {
  static const std::vector<uint8_t> coverage = {255, 255, 255, 255, 255, 0, 0, 255, 255, 255, 255, 255,
                                                255, 0,   0,   255, 255, 0, 0, 255, 255, 255, 255, 255,
                                                255, 255, 255, 255};
  static const std::vector<gui::TGlyph> glyphs(
      gui::TGlyphFont::kLastChar - gui::TGlyphFont::kFirstChar + 1, gui::TGlyph{5, 0, 7, 4, 7, 0});
  static const gui::TGlyphFont font{8, 10, glyphs.data(), coverage.data()};
  return font;
}

inline std::shared_ptr<const gui::TBitmap> ColourStrip(int w, int h, int frames, uint8_t blue) {
  auto strip = std::make_shared<gui::TBitmap>(w, h * frames);
  for (int y = 0; y < h * frames; ++y)
    for (int x = 0; x < w; ++x) {
      const auto i = static_cast<uint8_t>(y / h);
      // A clear corner shows the form beneath: see-through drawing reaches the screen too.
      const uint8_t alpha = (x < 6 && y % h < 6) ? 0 : 255;
      strip->Row(y)[x] = gui::TColor{static_cast<uint8_t>(i * 2), static_cast<uint8_t>(255 - i), blue, alpha};
    }
  return strip;
}

struct TTestForm {
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 150;

  TTestForm() {
    strips.Add("Knob", ColourStrip(64, 64, 100, 77), 100);
    strips.Add("Switch", ColourStrip(40, 40, 2, 200), 2);
    form.SetColor(gui::TColor{70, 90, 110, 255});

    dial = &form.CreateControl<gui::TGuiStitchedDial>("Dial", gui::TRect{10, 10, 64, 64});
    dial->SetImageList(&strips);
    dial->SetImageIndex(0);
    dial->SetMin(-15.0f);
    dial->SetMax(15.0f);
    dial->SetValue(0.0f);
    dial->SetScrollRange(400.0f);
    dial->SetWheelStep(1.0f);
    dial->SetSeeThrough(true);

    toggle = &form.CreateControl<gui::TGuiStitchedSwitch>("Switch", gui::TRect{90, 10, 40, 40});
    toggle->SetImageList(&strips);
    toggle->SetImageIndex(1);
    toggle->SetGlyphIndex(0);
    toggle->OnChange = [this](gui::TControl&) { ++switchChanges; };

    label = &form.CreateControl<gui::TGuiLabel>("Label", gui::TRect{140, 60, 55, 15});
    label->SetFont(&TestFont());
    label->SetFontColor(gui::kWhite);
    label->SetCaption("by Test");
    label->SetSeeThrough(true);
    label->SetHint("Visit website");
    label->SetShowHint(true);
    label->OnClick = [this](gui::TControl&) { ++labelClicks; };

    slider = &form.CreateControl<gui::TGuiSlider>("Slider", gui::TRect{10, 120, 180, 7});
    slider->SetMin(-200.0f);
    slider->SetMax(200.0f);
    slider->SetValue(0.0f);
    slider->SetColor(gui::kWhite);
    slider->SetSlideColor(gui::kBlack);
    slider->SetBorderRadius(10.0);
    slider->SetSeeThrough(true);
    slider->SetPopupMenu(&menu);
    gui::TMenuItem& item = menu.Add("SetToDefault", "Set to default (0)");
    item.OnClick = [this](gui::TMenuItem&) {
      ++menuClicks;
      slider->SetValue(0.0f);
    };
    menu.Add("Other", "Other item").OnClick = [this](gui::TMenuItem&) { ++otherClicks; };
  }

  // Declared before the form: the controls refer to them.
  gui::TGuiStitchedPNGList strips;
  gui::TPopupMenu menu;
  gui::TForm form{kWidth, kHeight};
  gui::TGuiStitchedDial* dial = nullptr;
  gui::TGuiStitchedSwitch* toggle = nullptr;
  gui::TGuiLabel* label = nullptr;
  gui::TGuiSlider* slider = nullptr;
  int switchChanges = 0;
  int labelClicks = 0;
  int menuClicks = 0;
  int otherClicks = 0;
};

}  // namespace x11::test
