/*
 * Each setter invalidates only on an actual change; painting hands the whole caption and rectangle
 * to the canvas, and is skipped without a font or caption.
 */
#include "toolkit/gui/Label.h"

#include "toolkit/gui/Canvas.h"

namespace gui {

void TGuiLabel::SetCaption(std::string caption) {
  if (caption == FCaption) return;
  FCaption = std::move(caption);
  Invalidate();
}

void TGuiLabel::SetFont(const TGlyphFont* font) {
  if (font == FFont) return;
  FFont = font;
  Invalidate();
}

void TGuiLabel::SetFontColor(TColor color) {
  if (color == FFontColor) return;
  FFontColor = color;
  Invalidate();
}

void TGuiLabel::PaintContent(TCanvas& canvas) {
  if (FFont && !FCaption.empty()) canvas.DrawText(*FFont, FCaption, Bounds(), FFontColor);
}

}  // namespace gui
