#include "toolkit/x11/X11Window.h"

#include <stdexcept>

#include "toolkit/x11/X11Popup.h"
// The X headers come after the form's: they define macros (AnyButton) that
// clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "toolkit/x11/X11ErrorTrap.h"
#include "toolkit/x11/X11Font.h"
#include "toolkit/x11/X11Framebuffer.h"

namespace x11 {

namespace {

constexpr long kWindowEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                               PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                               StructureNotifyMask;
constexpr unsigned kGrabEvents =
    ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;

}  // namespace

gui::TMouseButton TX11Window::ButtonOf(unsigned int button) {
  switch (button) {
    case Button1: return gui::TMouseButton::mbLeft;
    case Button2: return gui::TMouseButton::mbMiddle;
    case Button3: return gui::TMouseButton::mbRight;
    default: return gui::TMouseButton::mbNone;
  }
}

TX11Window::TX11Window(gui::TForm& form, unsigned long parent, bool allowSharedMemory)
    : window::TFormWindow(form) {
  FDisplay = XOpenDisplay(nullptr);
  if (!FDisplay) throw std::runtime_error("cannot open the X display");
  TX11ErrorTrap::Prepare(FDisplay);
  try {
    TX11ErrorTrap trap(FDisplay);
    XWindowAttributes parentAttributes{};
    if (!parent || !XGetWindowAttributes(FDisplay, parent, &parentAttributes) || trap.Sync())
      throw std::runtime_error("the parent is not a window");
    FScreen = XScreenNumberOfScreen(parentAttributes.screen);
    Visual* visual = DefaultVisual(FDisplay, FScreen);
    const int depth = DefaultDepth(FDisplay, FScreen);

    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;  // no flash of a colour before the picture
    attributes.border_pixel = 0;
    attributes.colormap = DefaultColormap(FDisplay, FScreen);
    attributes.event_mask = kWindowEvents;
    FWindow = XCreateWindow(FDisplay, parent, 0, 0, static_cast<unsigned>(form.ClientWidth()),
                            static_cast<unsigned>(form.ClientHeight()), 0, depth, InputOutput,
                            visual, CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask,
                            &attributes);
    if (trap.Sync()) throw std::runtime_error("cannot make the editor window");
    FGC = XCreateGC(FDisplay, FWindow, 0, nullptr);
    FBuffer = std::make_unique<TX11Framebuffer>(FDisplay, visual, depth, form.ClientWidth(),
                                                form.ClientHeight(), allowSharedMemory);

    form.Invalidate();
    form.RenderDamage(FFrame);
    FBuffer->Convert(FFrame, FFrame.Bounds());
    XMapWindow(FDisplay, FWindow);
    FBuffer->Put(FWindow, FGC, FFrame.Bounds());  // the Expose that follows repeats it
    if (trap.Sync()) throw std::runtime_error("cannot show the editor window");
  } catch (...) {
    Shutdown();
    {
      TX11ErrorTrap trap(FDisplay);
      FBuffer.reset();
      if (FGC) XFreeGC(FDisplay, FGC);
      if (FWindow) XDestroyWindow(FDisplay, FWindow);
    }
    TX11ErrorTrap trap(FDisplay);
    XCloseDisplay(FDisplay);
    trap.DisplayClosed();
    throw;
  }
}

int TX11Window::EventDescriptor() const noexcept {
  return FDisplay != nullptr && !FConnectionLost ? ConnectionNumber(FDisplay) : -1;
}

void TX11Window::HideFromAnyThread() noexcept {
  // The name is set when the Display opens and never changes.
  Display* display = XOpenDisplay(DisplayString(FDisplay));
  if (!display) return;
  TX11ErrorTrap::Prepare(display);
  {
    TX11ErrorTrap trap(display);
    XUnmapWindow(display, FWindow);
  }
  TX11ErrorTrap trap(display);
  XCloseDisplay(display);
  trap.DisplayClosed();
}

TX11Window::~TX11Window() {
  {
    // Popups (and the menu's grabs) first, while there is a connection to
    // make the requests on. On a broken one Xlib drops the requests and
    // only what lives in this process goes (the image memory, the graphics
    // context's local copy).
    TX11ErrorTrap trap(FDisplay);
    Shutdown();
    ReleasePointer();
    FBuffer.reset();
    XFreeGC(FDisplay, FGC);
    if (!FConnectionLost && !Gone()) XDestroyWindow(FDisplay, FWindow);
  }
  {
    // Closing flushes and syncs: anything the server still has to say about
    // this connection is caught here too. On a lost connection Xlib only
    // frees the connection's memory and descriptor.
    TX11ErrorTrap trap(FDisplay);
    XCloseDisplay(FDisplay);
    trap.DisplayClosed();
  }
}

bool TX11Window::UsesSharedMemory() const { return FBuffer && FBuffer->UsesSharedMemory(); }
Window TX11Window::MenuWindow() const {
  return MenuPopup() ? static_cast<const TX11Popup*>(MenuPopup())->Id() : 0;
}
Window TX11Window::TooltipWindow() const {
  return TooltipPopup() ? static_cast<const TX11Popup*>(TooltipPopup())->Id() : 0;
}

void TX11Window::Pump() {
  if (FConnectionLost || Busy()) return;  // inert: there is no server any more
  TX11ErrorTrap trap(FDisplay);
  // XPending reads what has arrived without waiting for more. A few rounds
  // at most: a server that keeps sending cannot hold the host's thread,
  // and whatever is left waits in the queue for the next Pump.
  for (int round = 0; round < 4; ++round) {
    int pending = XPending(FDisplay);
    if (trap.ConnectionLost()) return LoseConnection();
    if (pending <= 0) break;
    // Motion compression may have taken some of them already. Once the
    // window is inert (closed by its owner, or destroyed) the rest of the
    // queue is only drained.
    while (pending-- > 0 && XEventsQueued(FDisplay, QueuedAlready) > 0) {
      XEvent ev;
      XNextEvent(FDisplay, &ev);
      if (!Inert()) Dispatch(ev);
    }
  }
  Tick(MonotonicMs());
  Settle();
  if (trap.ConnectionLost()) return LoseConnection();
  // The trap's sync also makes sure the server has read the shared image
  // before the next Pump writes into it.
}

void TX11Window::LoseConnection() {
  // The server went away (killed, a remote session dropped). The editor
  // stays inert until the host closes it.
  FConnectionLost = true;
  FGrabbed = false;
  FExposed.clear();
  LoseWindow();
}

void TX11Window::Dispatch(XEvent& ev) {
  const Window target = ev.xany.window;
  if (target == FWindow) {
    WindowEvent(ev);
  } else if (target == MenuWindow()) {
    MenuEvent(ev);
  } else if (target == TooltipWindow() && ev.type == Expose) {
    static_cast<const TX11Popup*>(TooltipPopup())->Redraw();
  }
}

gui::TShiftState TX11Window::ShiftOf(unsigned int state) const {
  gui::TShiftState s;
  s.Shift = (state & ShiftMask) != 0;
  s.Ctrl = (state & ControlMask) != 0;
  s.Alt = (state & Mod1Mask) != 0;
  s.Left = (state & Button1Mask) != 0;
  s.Middle = (state & Button2Mask) != 0;
  s.Right = (state & Button3Mask) != 0;
  return s;
}

void TX11Window::WindowEvent(XEvent& ev) {
  switch (ev.type) {
    case Expose:
      FExposed.push_back(gui::TRect{ev.xexpose.x, ev.xexpose.y, ev.xexpose.width, ev.xexpose.height});
      break;
    case ButtonPress: {
      const XButtonEvent& b = ev.xbutton;
      const uint64_t t = FClock.Stamp(b.time);
      if (b.button == Button4 || b.button == Button5) {
        const int delta = b.button == Button4 ? gui::kWheelDelta : -gui::kWheelDelta;
        Input(gui::TInputEvent::Wheel(delta, b.x, b.y, ShiftOf(b.state), t));
        break;
      }
      const gui::TMouseButton button = ButtonOf(b.button);
      if (button == gui::TMouseButton::mbNone) break;  // horizontal wheel, extra buttons
      FEventTime = b.time;
      Input(gui::TInputEvent::MouseDown(button, b.x, b.y, ShiftOf(b.state), t, 0));
      break;
    }
    case ButtonRelease: {
      const XButtonEvent& b = ev.xbutton;
      const gui::TMouseButton button = ButtonOf(b.button);
      if (button == gui::TMouseButton::mbNone) break;
      Input(gui::TInputEvent::MouseUp(button, b.x, b.y, ShiftOf(b.state), FClock.Stamp(b.time)));
      break;
    }
    case MotionNotify: {
      // Only the latest of a run of moves matters: the controls work with
      // the distance from the previous move, which the last one carries.
      while (XEventsQueued(FDisplay, QueuedAlready) > 0) {
        XEvent next;
        XPeekEvent(FDisplay, &next);
        if (next.type != MotionNotify || next.xmotion.window != FWindow ||
            next.xmotion.state != ev.xmotion.state)
          break;
        XNextEvent(FDisplay, &ev);
      }
      const XMotionEvent& m = ev.xmotion;
      Input(gui::TInputEvent::MouseMove(m.x, m.y, ShiftOf(m.state), FClock.Stamp(m.time)));
      break;
    }
    case EnterNotify:
    case LeaveNotify: {
      const XCrossingEvent& c = ev.xcrossing;
      const uint64_t t = FClock.Stamp(c.time);
      // Our grab ended without our asking (the window became unviewable:
      // a plain Leave) or someone else took the pointer: the drag is over.
      // Events made before the current grab began (as by our own previous
      // ungrab) do not count.
      if (c.type == LeaveNotify && FGrabbed &&
          ((c.mode != NotifyNormal && c.serial >= FGrabSerial) || !Viewable())) {
        FGrabbed = false;
        Form().CancelMode();
      }
      const gui::TShiftState s = ShiftOf(c.state);
      Input(c.type == EnterNotify ? gui::TInputEvent::Enter(c.x, c.y, s, t)
                                  : gui::TInputEvent::Leave(c.x, c.y, s, t));
      break;
    }
    case UnmapNotify:
      if (FGrabbed || Form().CaptureControl()) {
        ReleasePointer();
        Form().CancelMode();
      }
      break;
    case DestroyNotify:
      if (ev.xdestroywindow.window == FWindow) WindowDestroyed();
      break;
    default: break;
  }
}

void TX11Window::WindowDestroyed() {
  // The host destroyed its window and ours with it: no more requests on it.
  FGrabbed = false;
  FExposed.clear();
  LoseWindow();
}

void TX11Window::HoldPointer() {
  if (FGrabbed) return;
  // The press already holds an implicit grab; an explicit one with
  // owner_events keeps the events coming to us, in our coordinates, until
  // the last button is released, wherever the pointer goes.
  FGrabSerial = NextRequest(FDisplay);
  FGrabbed = XGrabPointer(FDisplay, FWindow, True, kGrabEvents, GrabModeAsync, GrabModeAsync, None,
                          None, FEventTime) == GrabSuccess;
}

void TX11Window::ReleasePointer() {
  if (!FGrabbed) return;
  FGrabbed = false;
  if (!FConnectionLost) XUngrabPointer(FDisplay, CurrentTime);
}

void TX11Window::Present() {
  if (Gone()) return;
  std::vector<gui::TRect> rects = Form().RenderDamage(FFrame);
  for (const gui::TRect& r : rects) FBuffer->Convert(FFrame, r);
  rects.insert(rects.end(), FExposed.begin(), FExposed.end());
  FExposed.clear();
  for (const gui::TRect& r : rects) FBuffer->Put(FWindow, FGC, r);
}

bool TX11Window::Viewable() {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(FDisplay, FWindow, &attributes) && attributes.map_state == IsViewable;
}

bool TX11Window::ToScreen(int x, int y, int& screenX, int& screenY) {
  Window child = 0;
  return XTranslateCoordinates(FDisplay, FWindow, RootWindow(FDisplay, FScreen), x, y, &screenX,
                               &screenY, &child) != 0;
}

const gui::TGlyphFont* TX11Window::FallbackFont() {
  if (!FFallbackMade) {
    FFallbackMade = true;
    RasteriseFixedFont(FDisplay, FScreen, FFallback);
  }
  return FFallback.Valid() ? &FFallback.Font() : nullptr;
}

}  // namespace x11

namespace window {

std::unique_ptr<TPlatformWindow> CreatePlatformWindow(gui::TForm& Form, void* Parent) {
  return std::make_unique<x11::TX11Window>(Form, reinterpret_cast<unsigned long>(Parent));
}

}  // namespace window
