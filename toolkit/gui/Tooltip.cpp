/*
 * Sizes a one-line tooltip and paints it into a given canvas or into a bitmap of its own size.
 */
#include "toolkit/gui/Tooltip.h"

namespace gui {

TTooltipView::TTooltipView(std::string text, const TGlyphFont& font)
    : FText(std::move(text)), FFont(font) {
  // Each side adds one frame pixel plus padding: text 50 wide gives a panel 60 wide and lineHeight
  // + 8 high.
  FSize = TSize{TextWidth(font, FText) + 2 * (kPadX + 1), font.lineHeight + 2 * (kPadY + 1)};
}

void TTooltipView::Paint(TCanvas& canvas, int left, int top) const {
  canvas.Clear(TRect{left, top, FSize.width, FSize.height}, kFrameColor);
  // The inset fill leaves a one-pixel frame of kFrameColor.
  canvas.Clear(TRect{left + 1, top + 1, FSize.width - 2, FSize.height - 2}, kBackground);
  const TRect text{left + 1 + kPadX, top + 1 + kPadY, FSize.width - 2 * (kPadX + 1), FFont.lineHeight};
  canvas.DrawText(FFont, FText, text, kText);
}

TBitmap TTooltipView::Render() const {
  TBitmap bitmap(FSize.width, FSize.height);
  TCanvas canvas(bitmap);
  Paint(canvas, 0, 0);
  return bitmap;
}

}  // namespace gui
