// The editor's window on Windows: a borderless WS_CHILD of the host's
// window that presents the form's pixels through a DIB section and turns
// the window messages the host's thread dispatches to it into the form's
// neutral events; what it does with them (menus, tooltips, the pointer, a
// lost or closed window) is window::TFormWindow's. The host pumps the
// messages; Pump() only ticks the form and presents what changed, and a
// timer of the window does the same for hosts that never call it. Keys
// the editor has no use for go on to the host's window. Everything runs on
// the thread that made the window. No DPI scaling: the window keeps the
// form's size in pixels.
#pragma once

#include <memory>

#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/Form.h"
#include "toolkit/win32/Win32Framebuffer.h"
#include "toolkit/win32/Win32Popup.h"
#include "toolkit/win32/Win32WindowClass.h"
#include "toolkit/window/FormWindow.h"
#include "toolkit/window/PopupFont.h"

namespace win32 {

class TWin32Window final : public window::TFormWindow,
                           private TWin32MessageTarget,
                           private TWin32Popup::TListener {
 public:
  // The timer that ticks the form (tooltips, work left by other threads).
  static constexpr UINT kTimerMs = 30;

  // Makes the child of Parent at 0, 0 with the form's size and shows it;
  // the first paint presents the form. Throws std::runtime_error when
  // Parent is no window or no window can be made.
  TWin32Window(gui::TForm& Form, HWND Parent);
  ~TWin32Window() override;

  void Pump() override;
  // Another thread may not destroy the window, only hide it (posted).
  void HideFromAnyThread() noexcept override;
  bool DestroyableOnAnyThread() const noexcept override { return false; }
  // Hands the window, its menu and its tooltip to the system's default
  // window procedure and hides them: no message comes to the library again.
  void OrphanAtUnload() noexcept override;
  // ShowWindow, without activating it.
  void SetShown(bool Shown) override;

  HWND Handle() const { return FWindow; }
  HWND MenuWindow() const;
  HWND TooltipWindow() const;

 private:
  // --- window::TFormWindow
  bool ToScreen(int X, int Y, int& ScreenX, int& ScreenY) override;
  std::unique_ptr<window::TPopup> MakePopup(window::TPopupKind Kind, int X, int Y,
                                            const gui::TBitmap& Picture) override;
  const gui::TGlyphFont* FallbackFont() override;
  void HoldPointer() override;
  void ReleasePointer() override;
  void Present() override;

  LRESULT HandleMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) override;
  LRESULT PopupMessage(HWND Popup, UINT Message, WPARAM WParam, LPARAM LParam) override;
  // Runs Events (which hand the form its events), then Settle, inside the
  // delivery scope, and answers 0. The scope's end may have freed this
  // window: the caller returns the answer from its window procedure at once.
  template <class F>
  LRESULT DeliverInput(F&& Events) {
    Deliver([&] {
      Events();
      Settle();
    });
    return 0;
  }
  void Press(gui::TMouseButton Button, WPARAM WParam, LPARAM LParam);
  void Release(gui::TMouseButton Button, WPARAM WParam, LPARAM LParam);
  void Move(WPARAM WParam, LPARAM LParam);
  void Wheel(WPARAM WParam, LPARAM LParam);
  void Leave();
  void Destroyed();

  TWin32WindowClass FClass;  // first in, last out: outlives the window
  std::unique_ptr<TWin32Framebuffer> FBuffer;
  gui::TBitmap FFrame;
  HWND FWindow = nullptr;
  bool FCaptured = false;  // we hold the mouse capture for a drag
  bool FTracking = false;  // the pointer is inside (TrackMouseEvent armed)
  bool FFallbackMade = false;
  window::TRasterFont FFallback;
};

// The time of the message being handled (GetMessageTime) on the clock of
// GetTickCount64, the one the form's timer ticks use.
std::uint64_t MessageTimeMs();

// The Ctrl test: the high bit of VK_CONTROL in the calling thread's keyboard
// state table (the keyboard messages the thread has taken from its queue).
bool IsControlKeyDown();

}  // namespace win32
