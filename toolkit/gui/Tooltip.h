// The picture of a tooltip: one line of text on a pale panel with a thin
// frame, so that a platform window only has to present it.
#pragma once

#include <string>

#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/Canvas.h"
#include "toolkit/gui/GlyphFont.h"

namespace gui {

class TTooltipView {
 public:
  static constexpr int kPadX = 4;
  static constexpr int kPadY = 3;
  static constexpr TColor kBackground{255, 255, 225, 255};
  static constexpr TColor kFrameColor{118, 118, 118, 255};
  static constexpr TColor kText{0, 0, 0, 255};

  // The font must outlive the view.
  TTooltipView(std::string text, const TGlyphFont& font);

  TSize Size() const { return FSize; }
  void Paint(TCanvas& canvas, int left, int top) const;
  TBitmap Render() const;

 private:
  std::string FText;
  const TGlyphFont& FFont;
  TSize FSize;
};

}  // namespace gui
