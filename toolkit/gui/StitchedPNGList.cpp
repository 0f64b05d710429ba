/*
 * Holds filmstrip items and works out each frame's size and its rectangle inside the stitched
 * picture.
 */
#include "toolkit/gui/StitchedPNGList.h"

namespace gui {

int TGuiStitchedPNGItem::GlyphWidth() const {
  if (!Bitmap || GlyphCount <= 0) return 0;
  // Integer division drops any remainder: a picture 130 pixels wide with 4 frames gives frames 32
  // wide.
  return StitchKind == TStitchKind::skHorizontal ? Bitmap->Width() / GlyphCount : Bitmap->Width();
}

int TGuiStitchedPNGItem::GlyphHeight() const {
  if (!Bitmap || GlyphCount <= 0) return 0;
  return StitchKind == TStitchKind::skVertical ? Bitmap->Height() / GlyphCount : Bitmap->Height();
}

TRect TGuiStitchedPNGItem::FrameRect(int i) const {
  if (i < 0 || i >= GlyphCount) return TRect{};
  const int w = GlyphWidth(), h = GlyphHeight();
  // E.g. frames 40 pixels high: frame 2 starts at row 80.
  if (StitchKind == TStitchKind::skVertical) return TRect{0, i * h, w, h};
  return TRect{i * w, 0, w, h};
}

int TGuiStitchedPNGList::Add(std::string displayName, std::shared_ptr<const TBitmap> bitmap,
                             int glyphCount, TStitchKind kind) {
  FItems.push_back(TGuiStitchedPNGItem{std::move(displayName), std::move(bitmap),
                                       glyphCount < 0 ? 0 : glyphCount, kind});
  return Count() - 1;
}

int TGuiStitchedPNGList::AddStatic(std::string displayName, const TBitmap& bitmap, int glyphCount,
                                   TStitchKind kind) {
  // Aliasing pointer without ownership: the picture outlives the list.
  return Add(std::move(displayName), std::shared_ptr<const TBitmap>(std::shared_ptr<void>(), &bitmap),
             glyphCount, kind);
}

const TGuiStitchedPNGItem* TGuiStitchedPNGList::Item(int index) const {
  return index >= 0 && index < Count() ? &FItems[static_cast<size_t>(index)] : nullptr;
}

int TGuiStitchedPNGList::IndexOf(const std::string& displayName) const {
  // Linear scan, so when names repeat the earliest item wins.
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].DisplayName == displayName) return i;
  return -1;
}

}  // namespace gui
