// The editor window's context menu and tooltip on Windows: popups owned by
// the host's top-level window, never activated, so the host keeps the
// focus. The menu holds the mouse capture while open, so a press anywhere
// else closes it, and watches the thread's keyboard for Escape, wherever
// the keyboard focus is.
#include "toolkit/win32/Win32Window.h"

namespace win32 {

namespace {

int XOf(LPARAM l) { return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(l))); }
int YOf(LPARAM l) { return static_cast<short>(HIWORD(static_cast<DWORD_PTR>(l))); }

gui::TMouseButton ButtonOf(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: return gui::TMouseButton::mbLeft;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return gui::TMouseButton::mbRight;
    default: return gui::TMouseButton::mbMiddle;
  }
}

class TWin32Menu;
// The open menu of this thread (one at a time: each takes the capture).
thread_local TWin32Menu* tOpenMenu = nullptr;

class TWin32Menu final : public TWin32Popup {
 public:
  TWin32Menu(HWND Owner, int X, int Y, const gui::TBitmap& Picture, TListener* Listener)
      : TWin32Popup(Owner, X, Y, Picture, Listener, false) {
    // Every mouse message comes to the menu, in its coordinates.
    SetCapture(Handle());
    FPrevious = tOpenMenu;
    tOpenMenu = this;
    FHook = SetWindowsHookExW(WH_KEYBOARD, &KeyHook, nullptr, GetCurrentThreadId());
  }
  ~TWin32Menu() override {
    if (FHook) UnhookWindowsHookEx(FHook);
    tOpenMenu = FPrevious;
    if (Handle() && GetCapture() == Handle()) ReleaseCapture();
  }

 private:
  // Escape closes the menu (by a message: the hook does not destroy what
  // runs it) and goes no further; every other key goes its usual way.
  static LRESULT CALLBACK KeyHook(int Code, WPARAM Key, LPARAM Flags) {
    const bool pressed = (static_cast<DWORD_PTR>(Flags) & 0x80000000u) == 0;
    if (Code == HC_ACTION && Key == VK_ESCAPE && tOpenMenu && tOpenMenu->Handle()) {
      if (pressed) PostMessageW(tOpenMenu->Handle(), kDismiss, 0, 0);
      return 1;
    }
    return CallNextHookEx(nullptr, Code, Key, Flags);
  }

  HHOOK FHook = nullptr;
  TWin32Menu* FPrevious = nullptr;
};

}  // namespace

std::unique_ptr<window::TPopup> TWin32Window::MakePopup(window::TPopupKind Kind, int X, int Y,
                                                        const gui::TBitmap& Picture) {
  HWND owner = GetAncestor(FWindow, GA_ROOT);
  if (Kind == window::TPopupKind::pkMenu) {
    TWin32Popup::TListener* listener = this;
    return std::make_unique<TWin32Menu>(owner, X, Y, Picture, listener);
  }
  return std::make_unique<TWin32Popup>(owner, X, Y, Picture, nullptr, true);
}

LRESULT TWin32Window::PopupMessage(HWND Popup, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Popup != MenuWindow()) return DefWindowProcW(Popup, Message, WParam, LParam);
  const int x = XOf(LParam), y = YOf(LParam);
  switch (Message) {
    case WM_MOUSEMOVE: MenuMove(x, y); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: MenuPress(ButtonOf(Message), x, y); return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      // The item's handler may lead to the editor's close: in the scope,
      // answered straight away.
      return DeliverInput([&] { MenuRelease(x, y); });
    case WM_CAPTURECHANGED:
      // Someone else took the mouse (the host, the system): the menu goes.
      if (reinterpret_cast<HWND>(LParam) != Popup) CloseMenu();
      return 0;
    case TWin32Popup::kDismiss: CloseMenu(); return 0;
    default: break;
  }
  return DefWindowProcW(Popup, Message, WParam, LParam);
}

}  // namespace win32
