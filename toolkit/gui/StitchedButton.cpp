#include "toolkit/gui/StitchedButton.h"

namespace gui {

void TGuiStitchedButton::MouseDown(const TInputEvent& e) {
  TGuiStitchedControl::MouseDown(e);
  if (e.Button != TMouseButton::mbNone) StoreGlyphIndex(1);
}

void TGuiStitchedButton::MouseUp(const TInputEvent& e) {
  // Released look first, so that a click handler sees the button up.
  if (!e.Shift.AnyButton()) StoreGlyphIndex(0);
  TGuiStitchedControl::MouseUp(e);
}

void TGuiStitchedButton::CancelMode() {
  TGuiStitchedControl::CancelMode();
  StoreGlyphIndex(0);
}

}  // namespace gui
