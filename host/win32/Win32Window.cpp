#include "host/win32/Win32Window.h"

#include <stdexcept>

#include "host/win32/Utf16.h"

namespace win32 {

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr WPARAM kButtonFlags = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

// Client coordinates from a mouse message: signed, since a drag holding the
// capture reports points left of or above the window.
int XOf(LPARAM l) { return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(l))); }
int YOf(LPARAM l) { return static_cast<short>(HIWORD(static_cast<DWORD_PTR>(l))); }

unsigned FlagOf(gui::TMouseButton button) {
  switch (button) {
    case gui::TMouseButton::mbLeft: return MK_LBUTTON;
    case gui::TMouseButton::mbRight: return MK_RBUTTON;
    case gui::TMouseButton::mbMiddle: return MK_MBUTTON;
    default: return 0;
  }
}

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

// Counts the nesting of message handling: a handler of the form may run a
// message loop (the shell opening a page does), and a timer tick must not
// run inside the form's handling of another event.
class TDepth {
 public:
  explicit TDepth(int& depth) : FDepth(depth) { ++FDepth; }
  ~TDepth() { --FDepth; }
  TDepth(const TDepth&) = delete;
  TDepth& operator=(const TDepth&) = delete;

 private:
  int& FDepth;
};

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

TWin32Window::TWin32Window(gui::TForm& Form, HWND Parent) : FForm(Form) {
  if (Parent == nullptr || !IsWindow(Parent)) throw std::runtime_error("the parent is not a window");
  FBuffer = std::make_unique<TWin32Framebuffer>(Form.ClientWidth(), Form.ClientHeight());
  FForm.Invalidate();
  FForm.RenderDamage(FFrame);
  FBuffer->Convert(FFrame);
  // Made hidden, then shown without activation; the first WM_PAINT shows
  // whatever the form looks like by then.
  FWindow = FClass.Create(*this, 0, Utf16(Form.Caption()), WS_CHILD | WS_CLIPSIBLINGS, 0, 0,
                          Form.ClientWidth(), Form.ClientHeight(), Parent);
  if (FWindow == nullptr) throw std::runtime_error("cannot make the editor window");
  SetTimer(FWindow, kTimerId, kTimerMs, nullptr);
  ShowWindow(FWindow, SW_SHOWNA);
  // The window answers the form's two requests while it lives; they are
  // carried out once the form has finished with the message.
  FFormPopupMenu = std::move(FForm.OnPopupMenu);
  FFormTooltip = std::move(FForm.OnTooltip);
  FForm.OnPopupMenu = [this](gui::TPopupMenu& menu, int x, int y) { FMenuRequest = TMenuRequest{&menu, x, y}; };
  FForm.OnTooltip = [this](const gui::TTooltipState& tooltip) { FTooltipRequest = tooltip; };
}

TWin32Window::~TWin32Window() {
  FForm.OnPopupMenu = std::move(FFormPopupMenu);
  FForm.OnTooltip = std::move(FFormTooltip);
  CloseMenu();
  FTooltip.reset();
  if (!FGone && FWindow) {
    StopCapture();
    HWND window = FWindow;
    LoseWindow();  // nothing reaches the form from here on
    DestroyWindow(window);
  }
}

void TWin32Window::HideFromAnyThread() noexcept {
  // Posted to the window's thread: no wait for it, which may be waiting for us.
  if (!FGone && FWindow) ShowWindowAsync(FWindow, SW_HIDE);
}

void TWin32Window::OrphanAtUnload() noexcept {
  for (HWND window : {FWindow, MenuWindow(), TooltipWindow()}) {
    if (!window) continue;
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    ShowWindowAsync(window, SW_HIDE);
  }
}

void TWin32Window::Pump() {
  if (FGone || FDepth > 0) return;
  TDepth depth(FDepth);
  Tick();
  Settle();
}

void TWin32Window::Tick() { FForm.HandleInput(gui::TInputEvent::Timer(GetTickCount64())); }

void TWin32Window::Settle() {
  ApplyTooltip();
  if (FMenuRequest) {
    const TMenuRequest request = *FMenuRequest;
    FMenuRequest.reset();
    if (!FGone) OpenMenu(request);
  }
  Present();
}

void TWin32Window::Present() {
  if (FGone) return;
  const std::vector<gui::TRect> rects = FForm.RenderDamage(FFrame);
  if (rects.empty()) return;
  for (const gui::TRect& r : rects) {
    FBuffer->Convert(FFrame, r);
    const RECT area{r.left, r.top, r.Right(), r.Bottom()};
    InvalidateRect(FWindow, &area, FALSE);
  }
  UpdateWindow(FWindow);  // paints the damaged rectangles now
}

template <class F>
LRESULT TWin32Window::DeliverInput(F&& Input) {
  return Deliver([&] {
    TDepth depth(FDepth);
    Input();
    Settle();
  });
}

LRESULT TWin32Window::HandleMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (FGone || Window != FWindow) return DefWindowProcW(Window, Message, WParam, LParam);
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
      return Deliver([this] { Pump(); });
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
        FForm.CancelMode();
        Present();
      }
      return 0;
    case WM_KEYDOWN:
      if (WParam == VK_ESCAPE && FMenu.Popup) {
        CloseMenu();
        return 0;
      }
      break;
    case WM_DESTROY:
      // The host destroyed its window, and ours with it.
      CloseMenu();
      FTooltip.reset();
      return 0;
    case WM_NCDESTROY:
      LoseWindow();
      return 0;
    default: break;
  }
  return DefWindowProcW(Window, Message, WParam, LParam);
}

void TWin32Window::Press(gui::TMouseButton Button, WPARAM WParam, LPARAM LParam) {
  FSwallowed &= ~FlagOf(Button);  // a new press: that release went elsewhere
  if (FMenu.Popup) {  // the menu lost the mouse: close it
    CloseMenu();
    FSwallowed |= FlagOf(Button);
    return;
  }
  if (!FCaptured) {
    // Moves and the release keep coming here, wherever the pointer goes,
    // until the last button is up.
    SetCapture(FWindow);
    FCaptured = true;
  }
  FForm.HandleInput(gui::TInputEvent::MouseDown(Button, XOf(LParam), YOf(LParam), ShiftOf(WParam),
                                                MessageTimeMs(), 0));
  // A control that took the focus gets the wheel: the window takes the
  // keyboard focus within the host's window, as a focused control does.
  if (Button == gui::TMouseButton::mbLeft && FForm.FocusedControl() && !FGone && GetFocus() != FWindow)
    SetFocus(FWindow);
}

void TWin32Window::Release(gui::TMouseButton Button, WPARAM WParam, LPARAM LParam) {
  const bool lastUp = (WParam & kButtonFlags) == 0;
  if (FSwallowed & FlagOf(Button)) {  // the press closed a menu: no click
    FSwallowed &= ~FlagOf(Button);
  } else {
    FForm.HandleInput(gui::TInputEvent::MouseUp(Button, XOf(LParam), YOf(LParam), ShiftOf(WParam),
                                                MessageTimeMs()));
  }
  if (lastUp) StopCapture();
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
    FForm.HandleInput(gui::TInputEvent::Enter(x, y, ShiftOf(WParam), t));
  }
  FForm.HandleInput(gui::TInputEvent::MouseMove(x, y, ShiftOf(WParam), t));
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
  FForm.HandleInput(gui::TInputEvent::Leave(p.x, p.y, ShiftOf(flags), MessageTimeMs()));
}

void TWin32Window::Wheel(WPARAM WParam, LPARAM LParam) {
  // The wheel's point is on the screen.
  POINT p{XOf(LParam), YOf(LParam)};
  ScreenToClient(FWindow, &p);
  const int delta = static_cast<short>(HIWORD(WParam));
  FForm.HandleInput(gui::TInputEvent::Wheel(delta, p.x, p.y, ShiftOf(LOWORD(WParam)), MessageTimeMs()));
}

void TWin32Window::StopCapture() {
  if (!FCaptured) return;
  FCaptured = false;  // before the WM_CAPTURECHANGED that follows
  if (GetCapture() == FWindow) ReleaseCapture();
}

void TWin32Window::LoseWindow() {
  // No more messages reach the form, and no more calls go to the window.
  FGone = true;
  FCaptured = false;
  FTracking = false;
  FWindow = nullptr;
  FMenuRequest.reset();
  FTooltipRequest.reset();
  FForm.CancelMode();
}

}  // namespace win32

namespace window {

std::unique_ptr<TPlatformWindow> CreatePlatformWindow(gui::TForm& Form, void* Parent) {
  return std::make_unique<win32::TWin32Window>(Form, static_cast<HWND>(Parent));
}

}  // namespace window
