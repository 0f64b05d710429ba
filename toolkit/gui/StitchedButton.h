// A filmstrip push button: frame 1 while a mouse button is held on it,
// frame 0 otherwise. A left press and release inside raises OnClick; the
// second press of a double click raises none.
#pragma once

#include "toolkit/gui/StitchedControl.h"

namespace gui {

class TGuiStitchedButton : public TGuiStitchedControl {
 public:
  using TGuiStitchedControl::TGuiStitchedControl;

  void MouseDown(const TInputEvent& e) override;
  void MouseUp(const TInputEvent& e) override;
  void CancelMode() override;
};

}  // namespace gui
