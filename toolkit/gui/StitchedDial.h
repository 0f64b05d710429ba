// A filmstrip knob: a value between Min and Max shown as one frame of its
// strip, turned by dragging up and down, by the wheel while it holds the
// focus, and returned to DefaultValue by Ctrl + right press.
#pragma once

#include "toolkit/gui/StitchedControl.h"

namespace gui {

class TGuiStitchedDial : public TGuiStitchedControl {
 public:
  using TGuiStitchedControl::TGuiStitchedControl;

  float Min() const { return FMin; }
  float Max() const { return FMax; }
  float Value() const { return FValue; }
  float DefaultValue() const { return FDefaultValue; }
  // Pixels of drag (or wheel notches times WheelStep) that sweep the range.
  float ScrollRange() const { return FScrollRange; }
  float WheelStep() const { return FWheelStep; }

  // Setting the range brings Value into it (through SetValue).
  void SetMin(float min);
  void SetMax(float max);
  // Clamps to Min .. Max; only a different value is stored, shown and
  // reported through OnChange. A NaN is ignored.
  void SetValue(float value);
  void SetDefaultValue(float value) { FDefaultValue = value; }
  void SetScrollRange(float range) { FScrollRange = range; }
  void SetWheelStep(float step) { FWheelStep = step; }

  // Normalised position (Value - Min) / (Max - Min); 0 for an empty range.
  double Position() const;

  bool TakesFocus() const override { return true; }
  void MouseDown(const TInputEvent& e) override;
  void MouseUp(const TInputEvent& e) override;
  void MouseMove(const TInputEvent& e) override;
  bool MouseWheel(const TInputEvent& e) override;
  void CancelMode() override;

 protected:
  void StripChanged() override;

 private:
  void UpdateGlyph();
  // Moves the position by delta (clamped to 0 .. 1) and sets the value there.
  void SetPosition(double p);

  float FMin = 0.0f;
  float FMax = 1.0f;
  float FValue = 0.0f;
  float FDefaultValue = 0.0f;
  float FScrollRange = 400.0f;
  float FWheelStep = 1.0f;
  // Drag state: the position is accumulated unrounded while the value the
  // drag set last is still the knob's value.
  bool FDragging = false;
  int FLastY = 0;
  double FDragPosition = 0.0;
  float FDragValue = 0.0f;
};

}  // namespace gui
