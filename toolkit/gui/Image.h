// A picture on the form: drawn at its rectangle's top-left corner as it
// stands, or, when Proportional, scaled down (area averaging) to fit the
// rectangle keeping its aspect ratio.
#pragma once

#include <memory>

#include "toolkit/gui/Canvas.h"
#include "toolkit/gui/Control.h"

namespace gui {

class TImage : public TControl {
 public:
  using TControl::TControl;

  const TBitmap* Picture() const { return FPicture.get(); }
  void SetPicture(std::shared_ptr<const TBitmap> picture);
  // For a picture that lives as long as the process (the shared artwork).
  void SetStaticPicture(const TBitmap& picture);
  // When set, a newly assigned picture sizes the control to itself.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool autoSize);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool proportional);

 protected:
  void PaintContent(TCanvas& canvas) override;

 private:
  void ApplyAutoSize();

  std::shared_ptr<const TBitmap> FPicture;
  bool FAutoSize = false;
  bool FProportional = false;
  // The scaled picture, kept for the box size it was made for.
  TBitmap FScaled;
  TSize FScaledFor{};
  bool FScaledValid = false;
};

}  // namespace gui
