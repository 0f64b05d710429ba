// A form: a fixed-size window surface that owns its controls, draws them in
// creation order and routes platform-neutral input to them. A platform
// window feeds it events (HandleInput), presents what it renders
// (RenderDamage or Render + TakeDamage) and implements its two requests:
// show a context menu, show or hide a tooltip.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/Control.h"
#include "toolkit/gui/Damage.h"
#include "toolkit/gui/InputEvent.h"
#include "toolkit/gui/Rect.h"

namespace gui {

class TPopupMenu;

// The tooltip the form wants shown. X, Y: its top-left corner in window
// pixels (just below the pointer).
struct TTooltipState {
  bool Visible = false;
  std::string Text;
  int X = 0;
  int Y = 0;
};

class TForm {
 public:
  // Tooltip shows after the pointer has rested this long on a control with a
  // hint, and hides again after kHintHidePauseMs.
  static constexpr uint64_t kHintPauseMs = 500;
  static constexpr uint64_t kHintHidePauseMs = 2500;
  static constexpr int kTooltipOffsetY = 20;
  // Double-click detection, used when the platform reports no click count.
  static constexpr uint64_t kDoubleClickMs = 500;
  static constexpr int kDoubleClickDistance = 4;

  TForm(int clientWidth, int clientHeight);
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  int ClientWidth() const { return FWidth; }
  int ClientHeight() const { return FHeight; }
  TRect ClientRect() const { return TRect{0, 0, FWidth, FHeight}; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string caption) { FCaption = std::move(caption); }
  // Background, drawn beneath every control.
  TColor Color() const { return FColor; }
  void SetColor(TColor color);

  // The platform window calls Show once it is on screen: everything is
  // marked for drawing and DoShow runs (by default it raises OnShow, where an
  // editor brings its controls in line with what they control).
  void Show();
  bool Showing() const { return FShowing; }
  std::function<void(TForm& sender)> OnShow;

  // Creates a control owned by the form; controls draw in creation order
  // and the topmost visible one under the pointer receives the input.
  template <class T, class... Args>
  T& CreateControl(Args&&... args) {
    auto control = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *control;
    Insert(std::move(control));
    return ref;
  }
  // Creates a non-visual object owned by the form (image list, menu); it
  // lives as long as the form and is destroyed after the controls.
  template <class T, class... Args>
  T& CreateComponent(Args&&... args) {
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *component;
    FComponents.push_back(std::move(component));
    return ref;
  }
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl& Control(int index) const { return *FControls.at(static_cast<size_t>(index)); }
  TControl* FindControl(const std::string& name) const;

  // --- Input -------------------------------------------------------------
  // Routes one event:
  //  - presses, releases and moves go to the control that holds the mouse
  //    capture (from the first press to the release of the last button
  //    held, so drags go on outside the window), else to ControlAt;
  //  - a left press on a control that takes the focus gives it the focus;
  //  - the wheel goes to the focused control wherever the pointer is;
  //  - a right release over a control with a context menu calls OnPopupMenu;
  //  - a press with ClickCount 0 is classed single or double here;
  //  - moves, crossings and timer ticks drive the hover state and tooltips.
  // Timestamps of all events, ticks included, come from one monotonic clock.
  void HandleInput(const TInputEvent& e);
  // Keyboard modifiers and buttons as of the latest event handled, so that a
  // click handler can ask whether Ctrl was held.
  TShiftState ShiftState() const { return FShift; }
  // The topmost visible control at window point (x, y), or null.
  TControl* ControlAt(int x, int y) const;
  TControl* FocusedControl() const { return FFocused; }
  // Only a visible control that takes the focus can get it; null clears it.
  void SetFocusedControl(TControl* control);
  TControl* CaptureControl() const { return FCapture; }
  TControl* HoverControl() const { return FHover; }
  // The platform lost the pointer (grab broken, window deactivated): the
  // press in progress ends without a click.
  void CancelMode();

  // "Show this menu at (x, y)" (window pixels). The platform presents it
  // (TPopupMenuView draws it) and calls TPopupMenu::ClickItem for the choice.
  std::function<void(TPopupMenu& menu, int x, int y)> OnPopupMenu;
  // The tooltip appeared (Visible) or disappeared.
  std::function<void(const TTooltipState& tooltip)> OnTooltip;
  const TTooltipState& Tooltip() const { return FTooltip; }
  // Raised at every timer tick, on the window's thread, before the tick's
  // hover and tooltip work: an editor applies there what other threads left
  // for it, also when the host never calls it otherwise.
  std::function<void(TForm& sender)> OnTimer;

  // --- Drawing -----------------------------------------------------------
  void Invalidate() { FDamage.AddAll(); }
  void InvalidateRect(const TRect& rect) { FDamage.Add(rect); }
  bool HasDamage() const { return !FDamage.Empty(); }
  // The rectangles changed since the last call (pairwise disjoint).
  std::vector<TRect> TakeDamage() { return FDamage.Take(); }
  // Draws the whole form (target becomes client-sized if it is not).
  void Render(TBitmap& target);
  // Redraws only region: background, then every visible control touching it.
  void Render(TBitmap& target, const TRect& region);
  // Takes the damage, redraws it and returns the rectangles to present.
  std::vector<TRect> RenderDamage(TBitmap& target);

 protected:
  virtual void DoShow();

 private:
  friend class TControl;

  void Insert(std::unique_ptr<TControl> control);
  void ControlHidden(TControl& control);
  void MouseDown(TInputEvent e);
  void MouseUp(TInputEvent e);
  void MouseMove(const TInputEvent& e);
  void Wheel(const TInputEvent& e);
  void Tick(uint64_t now);
  int ClickCountOf(const TInputEvent& e);
  void UpdateHover(int x, int y, bool inside, uint64_t now);
  void ShowTooltip(bool visible);
  void EnsureSize(TBitmap& target) const;

  int FWidth;
  int FHeight;
  std::string FCaption;
  TColor FColor = kWhite;
  bool FShowing = false;
  TDamage FDamage;
  // Components are declared before the controls so that they outlive them.
  std::vector<std::shared_ptr<void>> FComponents;
  std::vector<std::unique_ptr<TControl>> FControls;

  TShiftState FShift;
  TShiftState FHeld;  // buttons only
  TControl* FCapture = nullptr;
  TControl* FFocused = nullptr;
  TControl* FHover = nullptr;
  int FPointerX = 0;
  int FPointerY = 0;

  struct TPress {
    bool Valid = false;
    TMouseButton Button = TMouseButton::mbNone;
    int X = 0;
    int Y = 0;
    uint64_t TimeMs = 0;
    bool WasDouble = false;
  };
  TPress FLastPress;

  uint64_t FHoverSince = 0;
  uint64_t FTooltipShownAt = 0;
  bool FHintDone = false;  // the hover has had (or lost) its tooltip
  TTooltipState FTooltip;
};

}  // namespace gui
