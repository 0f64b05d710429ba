/*
 * Makes a topmost popup that is never activated and shows a converted picture. The constructor
 * fills the framebuffer, clamps the position to the monitor's work area, and creates and shows the
 * window. HandleMessage paints from the framebuffer and refuses activation. It forwards mouse,
 * capture and kDismiss messages to the listener.
 */
#include "toolkit/win32/Win32Popup.h"

#include <algorithm>
#include <stdexcept>

namespace win32 {

TWin32Popup::TWin32Popup(HWND Owner, int X, int Y, const gui::TBitmap& Picture, TListener* Listener,
                         bool Transparent)
    : FListener(Listener),
      FTransparent(Transparent),
      FBuffer(std::max(1, Picture.Width()), std::max(1, Picture.Height())) {
  FBuffer.Convert(Picture);
  const int w = FBuffer.Width(), h = FBuffer.Height();
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromPoint(POINT{X, Y}, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& area = monitor.rcWork;
    // The right edge is clamped first, then the left, so a popup wider than the work area sits at
    // its left edge; for example, area 0 to 1920, width 300 and X 1800 give X 1620.
    X = std::max<int>(area.left, std::min<int>(X, area.right - w));
    Y = std::max<int>(area.top, std::min<int>(Y, area.bottom - h));
  }
  DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
  if (Transparent) exStyle |= WS_EX_TRANSPARENT;
  FWindow = FClass.Create(*this, exStyle, L"", WS_POPUP, X, Y, w, h, Owner);
  if (FWindow == nullptr) throw std::runtime_error("cannot make a popup window");
  // Shown without activation; SWP_NOACTIVATE also keeps it from the focus.
  SetWindowPos(FWindow, HWND_TOPMOST, X, Y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(FWindow);
}

TWin32Popup::~TWin32Popup() {
  if (FWindow) DestroyWindow(FWindow);
}

void TWin32Popup::Show(const gui::TBitmap& Picture) {
  FBuffer.Convert(Picture);
  if (!FWindow) return;
  InvalidateRect(FWindow, nullptr, FALSE);
  UpdateWindow(FWindow);
}

LRESULT TWin32Popup::HandleMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCHITTEST:
      // A transparent popup passes hit tests to the window beneath it, so clicks go through.
      if (FTransparent) return HTTRANSPARENT;
      return HTCLIENT;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(Window, &paint)) {
        FBuffer.Paint(dc, paint.rcPaint);
        EndPaint(Window, &paint);
      }
      return 0;
    }
    case WM_NCDESTROY:
      // Cleared so that the destructor and the forwarding below never use a destroyed handle.
      FWindow = nullptr;
      return 0;
    default: break;
  }
  // Forwarding needs a live window; after WM_NCDESTROY, messages go to the default procedure.
  if (FListener && FWindow) {
    switch (Message) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
      case WM_CAPTURECHANGED:
      case kDismiss:
        return FListener->PopupMessage(Window, Message, WParam, LParam);
      default: break;
    }
  }
  return DefWindowProcW(Window, Message, WParam, LParam);
}

}  // namespace win32
