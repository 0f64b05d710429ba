// Software drawing onto a TBitmap. Every operation is clipped to the
// canvas's clip rectangle (itself always inside the target) and blends
// straight-alpha "over" what lies beneath. Coordinates are target pixels.
#pragma once

#include <string_view>

#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/GlyphFont.h"
#include "toolkit/gui/Rect.h"

namespace gui {

struct TSize {
  int width = 0;
  int height = 0;
  constexpr bool operator==(const TSize&) const = default;
};

// A bar with rounded ends (the input slider): the inside left of the split
// column takes `left`, from the split column on `right`; a one-pixel
// outline follows the top and bottom rows and the rounded ends. The corner
// radius is min(radius, width / 2, height / 2); edges are anti-aliased.
struct TBarStyle {
  double radius = 0.0;
  TColor left;
  TColor right;
  TColor outline;
};

class TCanvas {
 public:
  explicit TCanvas(TBitmap& target);

  TBitmap& Target() { return target_; }
  // Sets the clip, limited to the target's bounds.
  void SetClip(const TRect& clip);
  TRect Clip() const { return clip_; }

  // Blends a solid colour over the rectangle.
  void Fill(const TRect& rect, TColor color);
  // Replaces the pixels of the rectangle (no blending).
  void Clear(const TRect& rect, TColor color);
  // Blends srcRect of src (limited to src's bounds) with its top-left corner
  // at (dstX, dstY). A filmstrip frame i of height h is srcRect {0, i*h, w, h}.
  void DrawBitmap(const TBitmap& src, const TRect& srcRect, int dstX, int dstY);
  void DrawBitmap(const TBitmap& src, int dstX, int dstY) { DrawBitmap(src, src.Bounds(), dstX, dstY); }
  // Scales src down into box keeping its aspect ratio (FitProportional) with
  // area averaging, placed at the box's top-left corner. Scales on every
  // call: for repeated drawing, keep the result of ScaleToFit instead.
  void DrawScaled(const TBitmap& src, const TRect& box);
  // The bar described by TBarStyle filling box; splitColumn counts from the
  // box's left edge (0 = all `right`, box.width = all `left`).
  void DrawRoundedBar(const TRect& box, const TBarStyle& style, int splitColumn);
  // Draws text left-aligned from the box's top-left corner (the baseline
  // lies font.ascent below box.top), clipped to the box. Characters the
  // font lacks are skipped without advancing.
  void DrawText(const TGlyphFont& font, std::string_view text, const TRect& box, TColor color);

 private:
  TBitmap& target_;
  TRect clip_;
};

// Narrows the canvas's clip for its lifetime, then restores it.
class TClipScope {
 public:
  TClipScope(TCanvas& canvas, const TRect& rect) : canvas_(canvas), saved_(canvas.Clip()) {
    canvas_.SetClip(saved_.Intersect(rect));
  }
  ~TClipScope() { canvas_.SetClip(saved_); }
  TClipScope(const TClipScope&) = delete;
  TClipScope& operator=(const TClipScope&) = delete;

 private:
  TCanvas& canvas_;
  TRect saved_;
};

// The largest size with src's aspect ratio that fits the box, each side
// truncated to whole pixels and at least 1: 256 x 256 into 35 x 35 gives
// 35 x 35, 297 x 298 into 9 x 9 gives 8 x 9. A picture that already fits
// keeps its size (pictures are only ever shrunk).
TSize FitProportional(TSize src, TSize box);
// Resamples src to width x height by area averaging (each destination pixel
// is the coverage-weighted mean of the source area under it, with colours
// weighted by alpha). Meant for shrinking; also works for enlarging.
TBitmap ScaleArea(const TBitmap& src, TSize size);
// ScaleArea to FitProportional(src size, box).
TBitmap ScaleToFit(const TBitmap& src, TSize box);
// Sum of the advances of the characters the font has.
int TextWidth(const TGlyphFont& font, std::string_view text);

}  // namespace gui
