/*
 * Owns the controls in drawing order, later ones on top, and routes the events that reach
 * HandleInput to the press, release, move, wheel, hover and timer handlers. It tracks which
 * buttons are held, which control has the capture (the one pressed first keeps every pointer event
 * until all buttons are up), which has the focus (and with it the wheel), and which lies under the
 * pointer. The timer tick shows the hovered control's hint after a pause and hides it again later,
 * reporting changes through OnTooltip. Changes collect in a TDamage; RenderDamage redraws only
 * those rectangles, while a full Render redraws everything and discards them.
 */
#include "toolkit/gui/Form.h"

#include <cstdlib>

#include "toolkit/gui/Canvas.h"
#include "toolkit/gui/PopupMenu.h"

namespace gui {

namespace {

// Only the three button flags are copied; the other fields of the target are left as they are.
void CopyButtons(TShiftState& to, const TShiftState& from) {
  to.Left = from.Left;
  to.Right = from.Right;
  to.Middle = from.Middle;
}

}  // namespace

TForm::TForm(int clientWidth, int clientHeight)
    : FWidth(clientWidth), FHeight(clientHeight), FDamage(TRect{0, 0, clientWidth, clientHeight}) {
  // The whole client area starts damaged, so the first RenderDamage paints everything.
  FDamage.AddAll();
}

TForm::~TForm() {
  // Controls go first; nothing may call back into the form meanwhile.
  for (auto& control : FControls) control->FForm = nullptr;
  FControls.clear();
}

void TForm::SetColor(TColor color) {
  if (color == FColor) return;
  FColor = color;
  Invalidate();
}

void TForm::Show() {
  FShowing = true;
  Invalidate();
  DoShow();
}

void TForm::DoShow() {
  if (OnShow) OnShow(*this);
}

void TForm::Insert(std::unique_ptr<TControl> control) {
  control->FForm = this;
  FControls.push_back(std::move(control));
  // Invalidate needs FForm, which is set above.
  FControls.back()->Invalidate();
}

TControl* TForm::FindControl(const std::string& name) const {
  for (const auto& control : FControls)
    if (control->Name() == name) return control.get();
  return nullptr;
}

TControl* TForm::ControlAt(int x, int y) const {
  // Searching from the end finds the topmost control, since later controls are painted over
  // earlier ones.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if ((*it)->HitTest(x, y)) return it->get();
  return nullptr;
}

void TForm::SetFocusedControl(TControl* control) {
  // Null clears the focus; a control that cannot take it is ignored and the old focus stays.
  if (control && (!control->TakesFocus() || !control->Visible() || control->FForm != this)) return;
  FFocused = control;
}

void TForm::ControlHidden(TControl& control) {
  if (FFocused == &control) FFocused = nullptr;
  if (FCapture == &control) FCapture = nullptr;
  if (FHover == &control) {
    FHover = nullptr;
    ShowTooltip(false);
  }
}

void TForm::CancelMode() {
  TControl* capture = FCapture;
  FCapture = nullptr;
  FHeld = TShiftState{};
  if (capture) capture->CancelMode();
}

// --- Input ------------------------------------------------------------------

void TForm::HandleInput(const TInputEvent& e) {
  switch (e.Kind) {
    case TInputKind::ikMouseDown: MouseDown(e); break;
    case TInputKind::ikMouseUp: MouseUp(e); break;
    case TInputKind::ikMouseMove: MouseMove(e); break;
    case TInputKind::ikWheel: Wheel(e); break;
    case TInputKind::ikEnter:
      FShift = e.Shift;
      UpdateHover(e.X, e.Y, true, e.TimeMs);
      break;
    case TInputKind::ikLeave:
      FShift = e.Shift;
      UpdateHover(e.X, e.Y, false, e.TimeMs);
      break;
    case TInputKind::ikTimer: Tick(e.TimeMs); break;
  }
}

int TForm::ClickCountOf(const TInputEvent& e) {
  // A positive count supplied with the event is taken as it stands.
  int count = e.ClickCount;
  if (count <= 0) {
    const TPress& last = FLastPress;
    // A press right after a double click starts over, so three quick presses in one spot count 1,
    // 2, 1. The time check keeps an earlier timestamp from wrapping the unsigned subtraction.
    const bool isDouble = last.Valid && !last.WasDouble && last.Button == e.Button &&
                          e.TimeMs >= last.TimeMs && e.TimeMs - last.TimeMs <= kDoubleClickMs &&
                          std::abs(e.X - last.X) <= kDoubleClickDistance &&
                          std::abs(e.Y - last.Y) <= kDoubleClickDistance;
    count = isDouble ? 2 : 1;
  }
  FLastPress = TPress{true, e.Button, e.X, e.Y, e.TimeMs, count >= 2};
  return count;
}

void TForm::MouseDown(TInputEvent e) {
  FHeld.Set(e.Button, true);
  // The event's button flags come from the form's record, which now includes this press.
  CopyButtons(e.Shift, FHeld);
  e.ClickCount = ClickCountOf(e);
  FShift = e.Shift;
  FPointerX = e.X;
  FPointerY = e.Y;
  // A press ends the tooltip of this hover.
  ShowTooltip(false);
  FHintDone = true;

  // While a control holds the capture it gets every press, wherever the pointer is.
  TControl* target = FCapture ? FCapture : ControlAt(e.X, e.Y);
  if (!target) return;
  FCapture = target;
  if (e.Button == TMouseButton::mbLeft && target->TakesFocus()) SetFocusedControl(target);
  target->MouseDown(e);
}

void TForm::MouseUp(TInputEvent e) {
  FHeld.Set(e.Button, false);
  CopyButtons(e.Shift, FHeld);
  FShift = e.Shift;
  FPointerX = e.X;
  FPointerY = e.Y;

  TControl* target = FCapture ? FCapture : ControlAt(e.X, e.Y);
  // The target is chosen before the capture is released, so the capturing control still receives
  // this release.
  if (!FHeld.AnyButton()) FCapture = nullptr;
  if (!target) return;
  target->MouseUp(e);
  // The menu opens only when the right button is released over the control.
  if (e.Button == TMouseButton::mbRight && target->PopupMenu() && target->HitTest(e.X, e.Y) &&
      OnPopupMenu)
    OnPopupMenu(*target->PopupMenu(), e.X, e.Y);
  // Moves made under capture did not update the hover, so it is worked out again once the capture
  // ends.
  if (!FCapture) UpdateHover(e.X, e.Y, ClientRect().Contains(e.X, e.Y), e.TimeMs);
}

void TForm::MouseMove(const TInputEvent& e) {
  FShift = e.Shift;
  FPointerX = e.X;
  FPointerY = e.Y;
  // A move without buttons under capture means the release never reached us.
  if (FCapture && !e.Shift.AnyButton()) CancelMode();
  // Unlike press and release, a move takes its button state from the event.
  CopyButtons(FHeld, e.Shift);
  if (FCapture) {
    FCapture->MouseMove(e);
    return;
  }
  UpdateHover(e.X, e.Y, ClientRect().Contains(e.X, e.Y), e.TimeMs);
  if (FHover) FHover->MouseMove(e);
}

void TForm::Wheel(const TInputEvent& e) {
  FShift = e.Shift;
  ShowTooltip(false);
  // The wheel goes to the focused control, not to the one under the pointer.
  if (FFocused && FFocused->Visible()) FFocused->MouseWheel(e);
}

void TForm::UpdateHover(int x, int y, bool inside, uint64_t now) {
  TControl* control = inside ? ControlAt(x, y) : nullptr;
  if (control == FHover) return;
  ShowTooltip(false);
  TControl* old = FHover;
  FHover = control;
  FHoverSince = now;
  FHintDone = false;
  if (old) old->MouseLeave();
  if (control) control->MouseEnter();
}

void TForm::Tick(uint64_t now) {
  if (OnTimer) OnTimer(*this);
  if (FTooltip.Visible) {
    if (now - FTooltipShownAt >= kHintHidePauseMs) ShowTooltip(false);
    return;
  }
  // The hint shows at most once per hover, never while a control holds the capture, and only for a
  // non-empty hint.
  if (!FHover || FHintDone || FCapture || !FHover->ShowHint() || FHover->Hint().empty()) return;
  if (now < FHoverSince || now - FHoverSince < kHintPauseMs) return;
  FHintDone = true;
  FTooltipShownAt = now;
  FTooltip.Text = FHover->Hint();
  FTooltip.X = FPointerX;
  FTooltip.Y = FPointerY + kTooltipOffsetY;
  ShowTooltip(true);
}

void TForm::ShowTooltip(bool visible) {
  // OnTooltip hears only of real changes.
  if (FTooltip.Visible == visible) return;
  FTooltip.Visible = visible;
  if (OnTooltip) OnTooltip(FTooltip);
}

// --- Drawing ----------------------------------------------------------------

void TForm::EnsureSize(TBitmap& target) const {
  // A new bitmap starts fully clear, which is why RenderDamage damages everything when the size is
  // wrong.
  if (target.Width() != FWidth || target.Height() != FHeight) target = TBitmap(FWidth, FHeight);
}

void TForm::Render(TBitmap& target) {
  Render(target, ClientRect());
  // A full redraw makes the pending damage pointless, so it is dropped.
  FDamage.Take();
}

void TForm::Render(TBitmap& target, const TRect& region) {
  EnsureSize(target);
  TCanvas canvas(target);
  canvas.SetClip(region);
  const TRect clip = canvas.Clip();
  if (clip.Empty()) return;
  // The background is cleared to the form's colour, then controls overlapping the clip are painted
  // in insertion order, each limited to the clip.
  canvas.Clear(clip, FColor);
  for (const auto& control : FControls)
    if (control->Visible() && control->Bounds().Overlaps(clip)) control->Paint(canvas);
}

std::vector<TRect> TForm::RenderDamage(TBitmap& target) {
  // A missing or resized target needs everything redrawn, not just the collected rectangles.
  if (target.Width() != FWidth || target.Height() != FHeight) FDamage.AddAll();
  std::vector<TRect> rects = FDamage.Take();
  for (const TRect& rect : rects) Render(target, rect);
  // Returns the rectangles it redrew, which may be empty when nothing was damaged.
  return rects;
}

}  // namespace gui
