// A filmstrip switch: each left press shows the next frame, each right
// press the previous one, wrapping around at either end.
#pragma once

#include "toolkit/gui/StitchedControl.h"

namespace gui {

class TGuiStitchedSwitch : public TGuiStitchedControl {
 public:
  using TGuiStitchedControl::TGuiStitchedControl;

  // Clamps to the strip's frames; every change raises OnChange.
  void SetGlyphIndex(int index);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }

  // Reacts on the press (each press of a double click counts), not on release.
  void MouseDown(const TInputEvent& e) override;

 private:
  bool FReadOnly = false;
};

}  // namespace gui
