#include "toolkit/win32/Win32Window.h"

#include <stdexcept>

#include "toolkit/win32/Utf16.h"
#include "toolkit/win32/Win32Font.h"

namespace win32 {

namespace {

constexpr UINT_PTR kTimerId = 1;

// Client coordinates from a mouse message: signed, since a drag holding the
// capture reports points left of or above the window.
int XOf(LPARAM l) { return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(l))); }
int YOf(LPARAM l) { return static_cast<short>(HIWORD(static_cast<DWORD_PTR>(l))); }

// The button of a press or release message.
gui::TMouseButton ButtonOf(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: return gui::TMouseButton::mbLeft;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return gui::TMouseButton::mbRight;
    default: return gui::TMouseButton::mbMiddle;
  }
}

// Modifiers and buttons as a mouse message carries them, Ctrl as the
// thread's keyboard state has it.
gui::TShiftState ShiftOf(WPARAM flags) {
  gui::TShiftState s;
  s.Shift = (flags & MK_SHIFT) != 0;
  s.Ctrl = IsControlKeyDown();
  s.Alt = GetKeyState(VK_MENU) < 0;
  s.Left = (flags & MK_LBUTTON) != 0;
  s.Right = (flags & MK_RBUTTON) != 0;
  s.Middle = (flags & MK_MBUTTON) != 0;
  return s;
}

bool IsKeyMessage(UINT message) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_SYSDEADCHAR: return true;
    default: return false;
  }
}

}  // namespace

std::uint64_t MessageTimeMs() {
  // Both clocks count milliseconds since the system started; the message's
  // 32-bit time lies at most 49.7 days back.
  const ULONGLONG now = GetTickCount64();
  const auto back = static_cast<DWORD>(static_cast<DWORD>(now) - static_cast<DWORD>(GetMessageTime()));
  return back <= now ? now - back : 0;
}

bool IsControlKeyDown() {
  BYTE keys[256];
  return GetKeyboardState(keys) && (keys[VK_CONTROL] & 0x80) != 0;
}

TWin32Window::TWin32Window(gui::TForm& Form, HWND Parent) : window::TFormWindow(Form) {
  if (Parent == nullptr || !IsWindow(Parent)) throw std::runtime_error("the parent is not a window");
  FBuffer = std::make_unique<TWin32Framebuffer>(Form.ClientWidth(), Form.ClientHeight());
  Form.Invalidate();
  Form.RenderDamage(FFrame);
  FBuffer->Convert(FFrame);
  // Made hidden, then shown without activation; the first WM_PAINT shows
  // whatever the form looks like by then.
  FWindow = FClass.Create(*this, 0, Utf16(Form.Caption()), WS_CHILD | WS_CLIPSIBLINGS, 0, 0,
                          Form.ClientWidth(), Form.ClientHeight(), Parent);
  if (FWindow == nullptr) throw std::runtime_error("cannot make the editor window");
  SetTimer(FWindow, kTimerId, kTimerMs, nullptr);
  ShowWindow(FWindow, SW_SHOWNA);
}

TWin32Window::~TWin32Window() {
  Shutdown();
  if (!Gone() && FWindow) {
    ReleasePointer();
    HWND window = FWindow;
    Destroyed();  // nothing reaches the form from here on
    DestroyWindow(window);
  }
}

HWND TWin32Window::MenuWindow() const {
  return MenuPopup() ? static_cast<const TWin32Popup*>(MenuPopup())->Handle() : nullptr;
}

HWND TWin32Window::TooltipWindow() const {
  return TooltipPopup() ? static_cast<const TWin32Popup*>(TooltipPopup())->Handle() : nullptr;
}

void TWin32Window::HideFromAnyThread() noexcept {
  // Posted to the window's thread: no wait for it, which may be waiting for us.
  if (!Gone() && FWindow) ShowWindowAsync(FWindow, SW_HIDE);
}

void TWin32Window::OrphanAtUnload() noexcept {
  for (HWND window : {FWindow, MenuWindow(), TooltipWindow()}) {
    if (!window) continue;
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    ShowWindowAsync(window, SW_HIDE);
  }
}

void TWin32Window::SetShown(bool Shown) {
  if (Gone() || !FWindow) return;
  if (!Shown) {
    // A drag under way ends here: the hidden window gets no release.
    if (FCaptured) {
      ReleasePointer();
      Form().CancelMode();
    }
    CloseMenu();
  }
  ShowWindow(FWindow, Shown ? SW_SHOWNA : SW_HIDE);
}

void TWin32Window::Pump() {
  if (Inert() || Busy()) return;
  Tick(GetTickCount64());
  Settle();
}

void TWin32Window::Present() {
  if (Gone()) return;
  const std::vector<gui::TRect> rects = Form().RenderDamage(FFrame);
  if (rects.empty()) return;
  for (const gui::TRect& r : rects) {
    FBuffer->Convert(FFrame, r);
    const RECT area{r.left, r.top, r.Right(), r.Bottom()};
    InvalidateRect(FWindow, &area, FALSE);
  }
  UpdateWindow(FWindow);  // paints the damaged rectangles now
}

LRESULT TWin32Window::HandleMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Gone() || Window != FWindow) return DefWindowProcW(Window, Message, WParam, LParam);
  if (IsKeyMessage(Message)) {
    if (Message == WM_KEYDOWN && WParam == VK_ESCAPE && MenuOpen()) {
      CloseMenu();
      return 0;
    }
    // The editor has no use for keys: they go to the host's window as if
    // it had the focus, so that its shortcuts work after a click here.
    if (HWND parent = GetParent(Window)) return SendMessageW(parent, Message, WParam, LParam);
    return DefWindowProcW(Window, Message, WParam, LParam);
  }
  switch (Message) {
    case WM_ERASEBKGND: return 1;  // the picture covers everything
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(Window, &paint)) {
        FBuffer->Paint(dc, paint.rcPaint);
        EndPaint(Window, &paint);
      }
      return 0;
    }
    // What the form does with an event may call the host, which may close
    // the editor from inside that call: every delivery runs in the scope,
    // and its answer is returned straight away.
    case WM_TIMER:
      if (WParam != kTimerId) break;
      Deliver([this] { Pump(); });
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: return DeliverInput([&] { Press(ButtonOf(Message), WParam, LParam); });
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: return DeliverInput([&] { Release(ButtonOf(Message), WParam, LParam); });
    case WM_MOUSEMOVE: return DeliverInput([&] { Move(WParam, LParam); });
    case WM_MOUSELEAVE: return DeliverInput([&] { Leave(); });
    case WM_MOUSEWHEEL: return DeliverInput([&] { Wheel(WParam, LParam); });
    case WM_CAPTURECHANGED:
      // Someone else took the mouse (our own release clears FCaptured
      // first): the drag in progress ends without a click.
      if (FCaptured && reinterpret_cast<HWND>(LParam) != FWindow) {
        FCaptured = false;
        Form().CancelMode();
        Present();
      }
      return 0;
    case WM_DESTROY:
      // The host destroyed its window, and ours with it.
      Destroyed();
      return 0;
    default: break;
  }
  return DefWindowProcW(Window, Message, WParam, LParam);
}

void TWin32Window::Press(gui::TMouseButton Button, WPARAM WParam, LPARAM LParam) {
  Input(gui::TInputEvent::MouseDown(Button, XOf(LParam), YOf(LParam), ShiftOf(WParam), MessageTimeMs(), 0));
  // A control that took the focus gets the wheel: the window takes the
  // keyboard focus within the host's window, as a focused control does
  // (the keys go on to the host's window all the same).
  if (Button == gui::TMouseButton::mbLeft && Form().FocusedControl() && !Inert() && !MenuOpen() &&
      GetFocus() != FWindow)
    SetFocus(FWindow);
}

void TWin32Window::Release(gui::TMouseButton Button, WPARAM WParam, LPARAM LParam) {
  Input(gui::TInputEvent::MouseUp(Button, XOf(LParam), YOf(LParam), ShiftOf(WParam), MessageTimeMs()));
}

void TWin32Window::Move(WPARAM WParam, LPARAM LParam) {
  const int x = XOf(LParam), y = YOf(LParam);
  const std::uint64_t t = MessageTimeMs();
  if (!FTracking) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = FWindow;
    FTracking = TrackMouseEvent(&track) != FALSE;
    Input(gui::TInputEvent::Enter(x, y, ShiftOf(WParam), t));
  }
  Input(gui::TInputEvent::MouseMove(x, y, ShiftOf(WParam), t));
}

void TWin32Window::Leave() {
  FTracking = false;
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(FWindow, &p);
  WPARAM flags = 0;
  if (GetKeyState(VK_LBUTTON) < 0) flags |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) flags |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) flags |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) flags |= MK_SHIFT;
  Input(gui::TInputEvent::Leave(p.x, p.y, ShiftOf(flags), MessageTimeMs()));
}

void TWin32Window::Wheel(WPARAM WParam, LPARAM LParam) {
  // The wheel's point is on the screen.
  POINT p{XOf(LParam), YOf(LParam)};
  ScreenToClient(FWindow, &p);
  const int delta = static_cast<short>(HIWORD(WParam));
  Input(gui::TInputEvent::Wheel(delta, p.x, p.y, ShiftOf(LOWORD(WParam)), MessageTimeMs()));
}

void TWin32Window::HoldPointer() {
  if (FCaptured) return;
  // Moves and the release keep coming here, wherever the pointer goes,
  // until the last button is up.
  SetCapture(FWindow);
  FCaptured = true;
}

void TWin32Window::ReleasePointer() {
  if (!FCaptured) return;
  FCaptured = false;  // before the WM_CAPTURECHANGED that follows
  if (FWindow && GetCapture() == FWindow) ReleaseCapture();
}

void TWin32Window::Destroyed() {
  // No more messages reach the form, and no more calls go to the window.
  FCaptured = false;
  FTracking = false;
  LoseWindow();
  FWindow = nullptr;
}

bool TWin32Window::ToScreen(int X, int Y, int& ScreenX, int& ScreenY) {
  POINT p{X, Y};
  if (!ClientToScreen(FWindow, &p)) return false;
  ScreenX = p.x;
  ScreenY = p.y;
  return true;
}

const gui::TGlyphFont* TWin32Window::FallbackFont() {
  if (!FFallbackMade) {
    FFallbackMade = true;
    RasteriseGuiFont(FFallback);
  }
  return FFallback.Valid() ? &FFallback.Font() : nullptr;
}

}  // namespace win32

namespace window {

std::unique_ptr<TPlatformWindow> CreatePlatformWindow(gui::TForm& Form, void* Parent) {
  return std::make_unique<win32::TWin32Window>(Form, static_cast<HWND>(Parent));
}

}  // namespace window
