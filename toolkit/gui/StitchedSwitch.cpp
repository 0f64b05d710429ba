/*
 * Steps through the strip's frames on each press, wrapping at both ends, and raises Change
 * whenever the shown frame moves.
 */
#include "toolkit/gui/StitchedSwitch.h"

namespace gui {

void TGuiStitchedSwitch::SetGlyphIndex(int index) {
  if (StoreGlyphIndex(index)) Change();
}

void TGuiStitchedSwitch::MouseDown(const TInputEvent& e) {
  TGuiStitchedControl::MouseDown(e);
  const int count = GlyphCount();
  if (FReadOnly || count == 0) return;
  // E.g. with 3 frames, a left press at frame 2 goes to 0 and a right press at frame 0 goes to 2.
  if (e.Button == TMouseButton::mbLeft)
    SetGlyphIndex(GlyphIndex() + 1 >= count ? 0 : GlyphIndex() + 1);
  else if (e.Button == TMouseButton::mbRight)
    SetGlyphIndex(GlyphIndex() <= 0 ? count - 1 : GlyphIndex() - 1);
}

}  // namespace gui
