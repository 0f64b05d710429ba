// The common part of the filmstrip controls (knob, switch, push button): a
// strip from an image list and the index of the frame shown.
#pragma once

#include "toolkit/gui/Control.h"
#include "toolkit/gui/StitchedPNGList.h"

namespace gui {

class TGuiStitchedControl : public TControl {
 public:
  using TControl::TControl;

  const TGuiStitchedPNGList* ImageList() const { return FImageList; }
  int ImageIndex() const { return FImageIndex; }
  // The strip is item `index` of `list` (not owned; it must outlive the
  // control). Loading a strip brings the frame index into its range.
  void SetImageList(const TGuiStitchedPNGList* list);
  void SetImageIndex(int index);

  // Frames in the strip; 0 without one.
  int GlyphCount() const;
  // The frame shown; -1 without a strip.
  int GlyphIndex() const { return FGlyphIndex; }

 protected:
  const TGuiStitchedPNGItem* Strip() const;
  // Clamps to 0 .. GlyphCount - 1 (-1 without a strip), stores, redraws;
  // returns whether the index changed.
  bool StoreGlyphIndex(int index);
  // Called after the strip changed; by default keeps the frame index in range.
  virtual void StripChanged();
  void PaintContent(TCanvas& canvas) override;

 private:
  const TGuiStitchedPNGList* FImageList = nullptr;
  int FImageIndex = -1;
  int FGlyphIndex = -1;
};

}  // namespace gui
