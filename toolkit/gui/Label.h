// A text label: its caption drawn left-aligned from the top-left corner of
// its rectangle in a pre-rasterised font, clipped to the rectangle.
#pragma once

#include <string>

#include "toolkit/gui/Control.h"
#include "toolkit/gui/GlyphFont.h"

namespace gui {

class TGuiLabel : public TControl {
 public:
  using TControl::TControl;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string caption);
  // The font is not owned (the baked fonts are static data); null draws nothing.
  const TGlyphFont* Font() const { return FFont; }
  void SetFont(const TGlyphFont* font);
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor color);

 protected:
  void PaintContent(TCanvas& canvas) override;

 private:
  std::string FCaption;
  const TGlyphFont* FFont = nullptr;
  TColor FFontColor = kBlack;
};

}  // namespace gui
