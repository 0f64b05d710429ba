/*
 * Turns an image list and an item index into a usable filmstrip and keeps the shown frame index
 * inside that strip's range. It paints that frame at the control's top-left corner. Changing the
 * list or the index calls the virtual StripChanged, which subclasses override to choose their
 * frame in their own way.
 */
#include "toolkit/gui/StitchedControl.h"

#include <algorithm>

#include "toolkit/gui/Canvas.h"

namespace gui {

void TGuiStitchedControl::SetImageList(const TGuiStitchedPNGList* list) {
  if (list == FImageList) return;
  FImageList = list;
  StripChanged();
  Invalidate();
}

void TGuiStitchedControl::SetImageIndex(int index) {
  if (index == FImageIndex) return;
  FImageIndex = index;
  StripChanged();
  Invalidate();
}

const TGuiStitchedPNGItem* TGuiStitchedControl::Strip() const {
  if (!FImageList) return nullptr;
  const TGuiStitchedPNGItem* item = FImageList->Item(FImageIndex);
  // An item without a picture or without frames counts as no strip.
  return item && item->Bitmap && item->GlyphCount > 0 ? item : nullptr;
}

int TGuiStitchedControl::GlyphCount() const {
  const TGuiStitchedPNGItem* strip = Strip();
  return strip ? strip->GlyphCount : 0;
}

bool TGuiStitchedControl::StoreGlyphIndex(int index) {
  const int count = GlyphCount();
  // E.g. with 5 frames, index 7 gives 4; without a strip the index becomes -1.
  const int clamped = count == 0 ? -1 : std::clamp(index, 0, count - 1);
  if (clamped == FGlyphIndex) return false;
  FGlyphIndex = clamped;
  Invalidate();
  return true;
}

// A control that had no strip starts at frame 0; otherwise the old frame is kept and clamped to
// the new strip.
void TGuiStitchedControl::StripChanged() { StoreGlyphIndex(FGlyphIndex < 0 ? 0 : FGlyphIndex); }

void TGuiStitchedControl::PaintContent(TCanvas& canvas) {
  const TGuiStitchedPNGItem* strip = Strip();
  if (!strip || FGlyphIndex < 0) return;
  canvas.DrawBitmap(*strip->Bitmap, strip->FrameRect(FGlyphIndex), Bounds().left, Bounds().top);
}

}  // namespace gui
