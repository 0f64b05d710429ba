/*
 * Gives every control its shared behaviour: setters that redraw only on a real change, painting
 * within its own rectangle, and turning a left press and release into a click. The form pointer
 * that TForm::Insert sets is what Invalidate, Focused and the hiding notice depend on; without it
 * they do nothing or answer false.
 */
#include "toolkit/gui/Control.h"

#include "toolkit/gui/Canvas.h"
#include "toolkit/gui/Form.h"

namespace gui {

TControl::TControl(std::string name, const TRect& bounds) : FName(std::move(name)), FBounds(bounds) {}

void TControl::SetBounds(const TRect& bounds) {
  // The old rectangle is reported before the move and the new one after, so the uncovered area is
  // redrawn too.
  if (bounds == FBounds) return;
  Invalidate();
  FBounds = bounds;
  Invalidate();
}

void TControl::SetVisible(bool visible) {
  if (visible == FVisible) return;
  FVisible = visible;
  // Calls the form directly because Invalidate skips hidden controls, and a control being hidden
  // must still have its old area redrawn.
  if (FForm) FForm->InvalidateRect(FBounds);
  if (!visible) {
    // The form then drops this control as focus, capture and hover.
    CancelMode();
    if (FForm) FForm->ControlHidden(*this);
  }
}

void TControl::SetSeeThrough(bool seeThrough) {
  if (seeThrough == FSeeThrough) return;
  FSeeThrough = seeThrough;
  Invalidate();
}

void TControl::SetColor(TColor color) {
  if (color == FColor) return;
  FColor = color;
  Invalidate();
}

bool TControl::Focused() const { return FForm && FForm->FocusedControl() == this; }

void TControl::Invalidate() {
  if (FForm && FVisible) FForm->InvalidateRect(FBounds);
}

void TControl::Paint(TCanvas& canvas) {
  TClipScope clip(canvas, FBounds);
  // An empty clip means the control lies wholly outside the region being drawn.
  if (canvas.Clip().Empty()) return;
  if (!FSeeThrough) canvas.Fill(FBounds, FColor);
  PaintContent(canvas);
}

void TControl::MouseDown(const TInputEvent& e) {
  // The second press of a double click starts no click.
  if (e.Button == TMouseButton::mbLeft) FClickPending = !e.IsDoubleClick();
}

void TControl::MouseUp(const TInputEvent& e) {
  if (e.Button != TMouseButton::mbLeft || !FClickPending) return;
  FClickPending = false;
  // The form routes the release to the capturing control wherever it happens, so a press dragged
  // off the control and released outside it gives no click.
  if (FBounds.Contains(e.X, e.Y)) Click();
}

void TControl::MouseMove(const TInputEvent&) {}

bool TControl::MouseWheel(const TInputEvent&) { return false; }

void TControl::CancelMode() { FClickPending = false; }

void TControl::Click() {
  if (OnClick) OnClick(*this);
}

void TControl::Change() {
  if (OnChange) OnChange(*this);
}

}  // namespace gui
