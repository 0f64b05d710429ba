// The base of every on-screen control of the editor: a named rectangle on a
// form that paints itself onto a canvas, reports what it needs redrawn and
// reacts to platform-neutral input events.
#pragma once

#include <functional>
#include <string>

#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/InputEvent.h"
#include "toolkit/gui/Rect.h"

namespace gui {

class TCanvas;
class TControl;
class TForm;
class TPopupMenu;

// An event handler; receives the control that raised the event. An unset
// handler does nothing.
using TNotifyEvent = std::function<void(TControl& sender)>;

inline constexpr TColor kWhite{255, 255, 255, 255};
inline constexpr TColor kBlack{0, 0, 0, 255};

class TControl {
 public:
  TControl(std::string name, const TRect& bounds);
  virtual ~TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  const std::string& Name() const { return FName; }
  TForm* Form() const { return FForm; }

  TRect Bounds() const { return FBounds; }
  void SetBounds(const TRect& bounds);
  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);
  // A see-through control shows what lies beneath wherever its own drawing
  // leaves pixels uncovered; an opaque one first fills its rectangle with Color.
  bool SeeThrough() const { return FSeeThrough; }
  void SetSeeThrough(bool seeThrough);
  TColor Color() const { return FColor; }
  void SetColor(TColor color);

  // Tooltip text, shown while the pointer rests on the control if ShowHint.
  const std::string& Hint() const { return FHint; }
  void SetHint(std::string hint) { FHint = std::move(hint); }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool show) { FShowHint = show; }

  // Context menu offered on a right click (not owned; may be null).
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* menu) { FPopupMenu = menu; }

  // Whether a left press moves the keyboard focus (and with it the wheel) here.
  virtual bool TakesFocus() const { return false; }
  bool Focused() const;

  // Window point (x, y) belongs to this control.
  virtual bool HitTest(int x, int y) const { return FVisible && FBounds.Contains(x, y); }

  // Reports the control's rectangle to its form for redrawing.
  void Invalidate();

  // Draws the control (the background when opaque, then PaintContent),
  // clipped to its rectangle. The form calls it in drawing order.
  void Paint(TCanvas& canvas);

  // Mouse input in window coordinates; the form routes it (see TForm).
  virtual void MouseDown(const TInputEvent& e);
  virtual void MouseUp(const TInputEvent& e);
  virtual void MouseMove(const TInputEvent& e);
  // Returns whether the control used the wheel event.
  virtual bool MouseWheel(const TInputEvent& e);
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // The press in progress is abandoned (mouse capture lost): no click follows.
  virtual void CancelMode();

  // Raises OnClick.
  virtual void Click();

  TNotifyEvent OnClick;
  TNotifyEvent OnChange;

 protected:
  virtual void PaintContent(TCanvas& canvas) = 0;
  void Change();  // raises OnChange

 private:
  friend class TForm;

  std::string FName;
  TRect FBounds;
  TForm* FForm = nullptr;
  bool FVisible = true;
  bool FSeeThrough = false;
  TColor FColor = kWhite;
  std::string FHint;
  bool FShowHint = false;
  TPopupMenu* FPopupMenu = nullptr;
  bool FClickPending = false;
};

}  // namespace gui
