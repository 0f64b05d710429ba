/*
 * Keeps a float value in the range set by Min and Max and shows the frame at the same fraction of
 * the strip. Drags, the wheel and SetPosition work on the normalised position and reach the value
 * through SetValue, which refreshes the frame and raises Change only when the value moves.
 */
#include "toolkit/gui/StitchedDial.h"

#include <algorithm>
#include <cmath>

#include "dsp/RoundHalfEven.h"

namespace gui {

void TGuiStitchedDial::SetMin(float min) {
  if (min == FMin) return;
  FMin = min;
  // The frame is refreshed here because the position changes with the range even when SetValue
  // leaves the value alone.
  UpdateGlyph();
  SetValue(FValue);
}

void TGuiStitchedDial::SetMax(float max) {
  if (max == FMax) return;
  FMax = max;
  UpdateGlyph();
  SetValue(FValue);
}

void TGuiStitchedDial::SetValue(float value) {
  if (std::isnan(value)) return;
  const float lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
  value = std::clamp(value, lo, hi);
  if (value == FValue) return;
  FValue = value;
  UpdateGlyph();
  Change();
}

double TGuiStitchedDial::Position() const {
  const double range = static_cast<double>(FMax) - FMin;
  return range == 0.0 ? 0.0 : (static_cast<double>(FValue) - FMin) / range;
}

void TGuiStitchedDial::SetPosition(double p) {
  p = std::clamp(p, 0.0, 1.0);
  // Clamped to 0..1 first, so the value stays in range; e.g. range 0..10 and p 0.3 set 3.
  SetValue(static_cast<float>(FMin + p * (static_cast<double>(FMax) - FMin)));
}

void TGuiStitchedDial::StripChanged() { UpdateGlyph(); }

void TGuiStitchedDial::UpdateGlyph() {
  const int count = GlyphCount();
  const double p = std::clamp(Position(), 0.0, 1.0);
  // E.g. 65 frames at position 0.25 show frame 16.
  StoreGlyphIndex(count == 0 ? -1 : dsp::RoundHalfEven(p * (count - 1)));
}

void TGuiStitchedDial::MouseDown(const TInputEvent& e) {
  TGuiStitchedControl::MouseDown(e);
  if (e.Button == TMouseButton::mbLeft) {
    FDragging = true;
    FLastY = e.Y;
    // The drag accumulates from this unrounded position, so small steps are not lost when the
    // value is stored as a float.
    FDragPosition = Position();
    FDragValue = FValue;
  } else if (e.Button == TMouseButton::mbRight && e.Shift.Ctrl) {
    SetValue(FDefaultValue);
  }
}

void TGuiStitchedDial::MouseUp(const TInputEvent& e) {
  TGuiStitchedControl::MouseUp(e);
  if (e.Button == TMouseButton::mbLeft) FDragging = false;
}

void TGuiStitchedDial::MouseMove(const TInputEvent& e) {
  if (!FDragging || !e.Shift.Left) return;
  const int dy = FLastY - e.Y;  // upwards is positive
  FLastY = e.Y;
  // The negated comparison also rejects a NaN scroll range.
  if (dy == 0 || !(FScrollRange > 0.0f)) return;
  // Someone else set the value meanwhile: continue from there.
  if (FValue != FDragValue) FDragPosition = Position();
  // E.g. ScrollRange 400 and a 40-pixel move up add 0.1, or 0.01 with Shift.
  double step = dy / static_cast<double>(FScrollRange);
  if (e.Shift.Shift) step *= 0.1;
  FDragPosition = std::clamp(FDragPosition + step, 0.0, 1.0);
  SetPosition(FDragPosition);
  FDragValue = FValue;
}

bool TGuiStitchedDial::MouseWheel(const TInputEvent& e) {
  if (!(FScrollRange > 0.0f)) return false;
  // E.g. one notch (WheelDelta equal to kWheelDelta), WheelStep 1 and ScrollRange 400 move 0.0025
  // of the range.
  double step = FWheelStep * (e.WheelDelta / static_cast<double>(kWheelDelta)) / FScrollRange;
  if (e.Shift.Shift) step *= 0.1;
  SetPosition(Position() + step);
  return true;
}

void TGuiStitchedDial::CancelMode() {
  TGuiStitchedControl::CancelMode();
  FDragging = false;
}

}  // namespace gui
