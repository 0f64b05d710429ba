/*
 * Keeps a float value inside the range set by Min and Max, in either order, and converts between
 * that value and a column of the bar. SplitColumn turns the value into the column where painting
 * switches colour, and ValueAtColumn turns a pointer column back into a value. Each setter stores
 * only a changed property and calls Invalidate; SetValue also raises Change. A left press, then
 * moves with the left button held, feed ValueAtColumn into SetValue until MouseUp or CancelMode
 * clears FDragging.
 */
#include "toolkit/gui/Slider.h"

#include <algorithm>
#include <cmath>

#include "toolkit/gui/Canvas.h"
#include "dsp/RoundHalfEven.h"

namespace gui {

void TGuiSlider::SetMin(float min) {
  if (min == FMin) return;
  FMin = min;
  // Redraw even if SetValue below leaves the value alone, because the split column depends on the
  // range; SetValue then pulls the old value into the new range.
  Invalidate();
  SetValue(FValue);
}

void TGuiSlider::SetMax(float max) {
  if (max == FMax) return;
  FMax = max;
  Invalidate();
  SetValue(FValue);
}

void TGuiSlider::SetValue(float value) {
  if (std::isnan(value)) return;
  // Clamping between the smaller and larger bound keeps this correct when Min is above Max.
  value = std::clamp(value, std::min(FMin, FMax), std::max(FMin, FMax));
  if (value == FValue) return;
  FValue = value;
  Invalidate();
  Change();
}

void TGuiSlider::SetSlideColor(TColor color) {
  if (color == FSlideColor) return;
  FSlideColor = color;
  Invalidate();
}

void TGuiSlider::SetBorderColor(TColor color) {
  if (color == FBorderColor) return;
  FBorderColor = color;
  Invalidate();
}

void TGuiSlider::SetBorderWidth(int width) {
  if (width == FBorderWidth) return;
  FBorderWidth = width;
  Invalidate();
}

void TGuiSlider::SetBorderRadius(double radius) {
  if (radius == FBorderRadius) return;
  FBorderRadius = radius;
  Invalidate();
}

double TGuiSlider::Position() const {
  const double range = static_cast<double>(FMax) - FMin;
  // With Min above Max both differences are negative, so the result still runs from 0 at Min to 1
  // at Max.
  return range == 0.0 ? 0.0 : (static_cast<double>(FValue) - FMin) / range;
}

int TGuiSlider::SplitColumn() const {
  // E.g. width 200, range 0..100, value 25: position 0.25 gives split column 50.
  return dsp::RoundHalfEven(Bounds().width * std::clamp(Position(), 0.0, 1.0));
}

float TGuiSlider::ValueAtColumn(int x) const {
  const int span = Bounds().width - 1;
  const double col = static_cast<double>(x - Bounds().left);
  // A bar one pixel wide has span 0 and always yields Min. E.g. left 10, width 101, x 60: q = 50 /
  // 100 = 0.5, which gives 50 in 0..100; columns beyond either end clamp to the nearer bound.
  const double q = span > 0 ? col / span : 0.0;
  const double v = FMin + q * (static_cast<double>(FMax) - FMin);
  return static_cast<float>(std::clamp(v, static_cast<double>(std::min(FMin, FMax)),
                                       static_cast<double>(std::max(FMin, FMax))));
}

void TGuiSlider::MouseDown(const TInputEvent& e) {
  TControl::MouseDown(e);
  // The base handler runs first for every button, so a right press still reaches it while this
  // control ignores it.
  if (e.Button != TMouseButton::mbLeft || FReadOnly) return;
  FDragging = true;
  SetValue(ValueAtColumn(e.X));
}

void TGuiSlider::MouseUp(const TInputEvent& e) {
  TControl::MouseUp(e);
  if (e.Button == TMouseButton::mbLeft) FDragging = false;
}

void TGuiSlider::MouseMove(const TInputEvent& e) {
  // The value follows only while a drag is active and the left button is still reported held.
  if (FDragging && e.Shift.Left) SetValue(ValueAtColumn(e.X));
}

void TGuiSlider::CancelMode() {
  TControl::CancelMode();
  FDragging = false;
}

void TGuiSlider::PaintContent(TCanvas& canvas) {
  const TBarStyle style{FBorderRadius, FSlideColor, Color(),
                        FBorderWidth == 0 ? FSlideColor : FBorderColor};
  canvas.DrawRoundedBar(Bounds(), style, SplitColumn());
}

}  // namespace gui
