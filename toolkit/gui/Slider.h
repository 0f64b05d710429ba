// A horizontal slider: a bar with rounded ends whose left part, up to the
// value's column, takes SlideColor and the rest Color. A left press sets
// the value under the pointer and dragging keeps doing so, also beyond the
// ends; the wheel is ignored; a right click offers the context menu.
#pragma once

#include "toolkit/gui/Control.h"

namespace gui {

class TGuiSlider : public TControl {
 public:
  using TControl::TControl;

  float Min() const { return FMin; }
  float Max() const { return FMax; }
  float Value() const { return FValue; }
  float DefaultValue() const { return FDefaultValue; }
  void SetMin(float min);
  void SetMax(float max);
  // Clamps to Min .. Max; only a different value is stored, redrawn and
  // reported through OnChange. A NaN is ignored.
  void SetValue(float value);
  void SetDefaultValue(float value) { FDefaultValue = value; }

  // Colour of the part right of the split column (Color) is the control's
  // Color; SlideColor fills the part left of it.
  TColor SlideColor() const { return FSlideColor; }
  void SetSlideColor(TColor color);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor color);
  // With BorderWidth 0 the one-pixel outline takes SlideColor.
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int width);
  double BorderRadius() const { return FBorderRadius; }
  void SetBorderRadius(double radius);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }

  // Normalised position (Value - Min) / (Max - Min); 0 for an empty range.
  double Position() const;
  // The first column (from the left edge) that takes Color.
  int SplitColumn() const;
  // The value a press at window column x sets.
  float ValueAtColumn(int x) const;

  void MouseDown(const TInputEvent& e) override;
  void MouseUp(const TInputEvent& e) override;
  void MouseMove(const TInputEvent& e) override;
  void CancelMode() override;

 protected:
  void PaintContent(TCanvas& canvas) override;

 private:
  float FMin = 0.0f;
  float FMax = 100.0f;
  float FValue = 0.0f;
  float FDefaultValue = 0.0f;
  TColor FSlideColor = kBlack;
  TColor FBorderColor = kBlack;
  int FBorderWidth = 0;
  double FBorderRadius = 0.0;
  bool FReadOnly = false;
  bool FDragging = false;
};

}  // namespace gui
