/*
 * Keeps a shared, read-only picture and draws it at the control's top-left corner, either as is or
 * through a scaled copy cached for one box size. Every picture change drops that copy, re-applies
 * auto-size and invalidates.
 */
#include "toolkit/gui/Image.h"

namespace gui {

void TImage::SetPicture(std::shared_ptr<const TBitmap> picture) {
  FPicture = std::move(picture);
  FScaledValid = false;
  FScaled = TBitmap();
  ApplyAutoSize();
  Invalidate();
}

void TImage::SetStaticPicture(const TBitmap& picture) {
  // The aliasing constructor with an empty owner yields a pointer that frees nothing, so the
  // picture must outlive the control.
  SetPicture(std::shared_ptr<const TBitmap>(std::shared_ptr<void>(), &picture));
}

void TImage::SetAutoSize(bool autoSize) {
  FAutoSize = autoSize;
  ApplyAutoSize();
}

void TImage::SetProportional(bool proportional) {
  if (proportional == FProportional) return;
  FProportional = proportional;
  Invalidate();
}

void TImage::ApplyAutoSize() {
  if (!FAutoSize || !FPicture || FPicture->Empty()) return;
  const TRect b = Bounds();
  SetBounds(TRect{b.left, b.top, FPicture->Width(), FPicture->Height()});
}

void TImage::PaintContent(TCanvas& canvas) {
  if (!FPicture || FPicture->Empty()) return;
  const TRect box = Bounds();
  // A proportional picture is only ever scaled down, never enlarged.
  const bool fits = FPicture->Width() <= box.width && FPicture->Height() <= box.height;
  if (!FProportional || fits) {
    canvas.DrawBitmap(*FPicture, box.left, box.top);
    return;
  }
  const TSize size{box.width, box.height};
  // The copy is rebuilt only when the box size changes; e.g. 200x100 in a 100x100 box becomes
  // 100x50.
  if (!FScaledValid || !(FScaledFor == size)) {
    if (box.Empty()) return;
    FScaled = ScaleToFit(*FPicture, size);
    FScaledFor = size;
    FScaledValid = true;
  }
  canvas.DrawBitmap(FScaled, box.left, box.top);
}

}  // namespace gui
