// The editor's window on Windows: a borderless WS_CHILD of the host's
// window that presents the form's pixels through a DIB section and turns
// the window messages the host's thread dispatches to it into the form's
// neutral events. The host pumps the messages; Pump() only ticks the form
// and presents what changed, and a timer of the window does the same for
// hosts that never call it. Everything runs on the thread that made the
// window. No DPI scaling: the window keeps the form's size in pixels.
#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "host/gui/Bitmap.h"
#include "host/gui/Form.h"
#include "host/gui/PopupMenu.h"
#include "host/win32/Win32Framebuffer.h"
#include "host/win32/Win32Popup.h"
#include "host/win32/Win32WindowClass.h"
#include "host/window/PlatformWindow.h"

namespace win32 {

class TWin32Window final : public window::TPlatformWindow,
                     private TWin32MessageTarget,
                     private TWin32Popup::TListener {
 public:
  // The timer that ticks the form (tooltips, work left by other threads).
  static constexpr UINT kTimerMs = 30;

  // Makes the child of Parent at 0, 0 with the form's size and shows it;
  // the first paint presents the form. Throws std::runtime_error when
  // Parent is no window or no window can be made. The form must outlive
  // the window; while the window lives it handles the form's OnPopupMenu
  // and OnTooltip, and gives them back at the end.
  TWin32Window(gui::TForm& Form, HWND Parent);
  ~TWin32Window() override;
  TWin32Window(const TWin32Window&) = delete;
  TWin32Window& operator=(const TWin32Window&) = delete;

  void Pump() override;
  // Another thread may not destroy the window, only hide it (posted).
  void HideFromAnyThread() noexcept override;
  bool DestroyableOnAnyThread() const noexcept override { return false; }
  // Hands the window, its menu and its tooltip to the system's default
  // window procedure and hides them: no message comes to the library again.
  void OrphanAtUnload() noexcept override;

  HWND Handle() const { return FWindow; }
  HWND MenuWindow() const { return FMenu.Popup ? FMenu.Popup->Handle() : nullptr; }
  HWND TooltipWindow() const { return FTooltip ? FTooltip->Handle() : nullptr; }
  // The window was destroyed by someone else (with its parent).
  bool Gone() const { return FGone; }

 private:
  struct TMenu {
    gui::TPopupMenu* Menu = nullptr;
    std::unique_ptr<gui::TPopupMenuView> View;
    std::unique_ptr<TWin32Popup> Popup;
    int Highlighted = -1;
  };
  struct TMenuRequest {
    gui::TPopupMenu* Menu;
    int X, Y;
  };

  LRESULT HandleMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) override;
  // Runs Events, which hand the form its events, inside the delivery scope
  // and answers 0. The scope's end may have freed this window: the caller
  // returns the answer from its window procedure at once.
  template <class F>
  LRESULT Deliver(F&& Events) {
    window::TDeliveryScope* scope = FDeliveryScope;
    if (scope == nullptr) {
      Events();
      return 0;
    }
    scope->Deliver([](void* events) { (*static_cast<std::remove_reference_t<F>*>(events))(); }, &Events);
    return 0;
  }
  // Deliver for one mouse event: Input hands it to the form, then the
  // tooltip, a requested menu and the picture are brought up to date.
  template <class F>
  LRESULT DeliverInput(F&& Input);
  LRESULT PopupMessage(HWND Popup, UINT Message, WPARAM WParam, LPARAM LParam) override;
  void Press(gui::TMouseButton Button, WPARAM WParam, LPARAM LParam);
  void Release(gui::TMouseButton Button, WPARAM WParam, LPARAM LParam);
  void Move(WPARAM WParam, LPARAM LParam);
  void Wheel(WPARAM WParam, LPARAM LParam);
  void Leave();
  // After each message the form handled: tooltip and menu requests, then
  // the changed pixels.
  void Settle();
  void Tick();
  void Present();
  void LoseWindow();
  void StopCapture();
  const gui::TGlyphFont* PopupFont() const;
  void OpenMenu(const TMenuRequest& Request);
  void CloseMenu();
  void ApplyTooltip();

  TWin32WindowClass FClass;  // first in, last out: outlives the window
  gui::TForm& FForm;
  std::unique_ptr<TWin32Framebuffer> FBuffer;
  gui::TBitmap FFrame;
  HWND FWindow = nullptr;
  bool FGone = false;
  bool FCaptured = false;   // we hold the mouse capture for a drag
  bool FTracking = false;   // the pointer is inside (TrackMouseEvent armed)
  unsigned FSwallowed = 0;  // buttons whose release closes nothing but a menu
  int FDepth = 0;           // nesting of our message handling

  TMenu FMenu;
  std::optional<TMenuRequest> FMenuRequest;
  std::unique_ptr<TWin32Popup> FTooltip;
  std::optional<gui::TTooltipState> FTooltipRequest;
  // The form's own handlers of the two requests, given back on closing.
  decltype(gui::TForm::OnPopupMenu) FFormPopupMenu;
  decltype(gui::TForm::OnTooltip) FFormTooltip;
};

// The time of the message being handled (GetMessageTime) on the clock of
// GetTickCount64, the one the form's timer ticks use.
std::uint64_t MessageTimeMs();

// The Ctrl test: the high bit of VK_CONTROL in the calling thread's keyboard
// state table (the keyboard messages the thread has taken from its queue).
bool IsControlKeyDown();

}  // namespace win32
