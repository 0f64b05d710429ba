// The editor window's context menu and tooltip on X11: override-redirect
// popups; a menu holds the pointer and keyboard grabs while it is open, so
// that a press anywhere else can close it and Escape reaches it.
#include "toolkit/x11/X11Popup.h"
#include "toolkit/x11/X11Window.h"
// The X headers come after the form's: they define macros (AnyButton) that
// clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace x11 {

namespace {

constexpr long kMenuEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

class TX11Menu final : public TX11Popup {
 public:
  TX11Menu(Display* display, int screen, int x, int y, const gui::TBitmap& picture)
      : TX11Popup(display, screen, x, y, picture, kMenuEvents | KeyPressMask), FDisplay(display) {
    // All pointer events go to the menu, reported in its coordinates; the
    // keyboard for Escape.
    FPointerGrabbed = XGrabPointer(display, Id(), False, kMenuEvents, GrabModeAsync, GrabModeAsync,
                                   None, None, CurrentTime) == GrabSuccess;
    FKeyboardGrabbed =
        XGrabKeyboard(display, Id(), False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  }
  ~TX11Menu() override {
    if (FPointerGrabbed) XUngrabPointer(FDisplay, CurrentTime);
    if (FKeyboardGrabbed) XUngrabKeyboard(FDisplay, CurrentTime);
  }

 private:
  Display* FDisplay;
  bool FPointerGrabbed = false;
  bool FKeyboardGrabbed = false;
};

}  // namespace

std::unique_ptr<window::TPopup> TX11Window::MakePopup(window::TPopupKind kind, int x, int y,
                                                      const gui::TBitmap& picture) {
  if (kind == window::TPopupKind::pkMenu) return std::make_unique<TX11Menu>(FDisplay, FScreen, x, y, picture);
  return std::make_unique<TX11Popup>(FDisplay, FScreen, x, y, picture, 0);
}

void TX11Window::MenuEvent(const XEvent& ev) {
  switch (ev.type) {
    case Expose: static_cast<const TX11Popup*>(MenuPopup())->Redraw(); break;
    case MotionNotify: MenuMove(ev.xmotion.x, ev.xmotion.y); break;
    case ButtonPress: MenuPress(ButtonOf(ev.xbutton.button), ev.xbutton.x, ev.xbutton.y); break;
    case ButtonRelease:
      if (ev.xbutton.button <= Button3) MenuRelease(ev.xbutton.x, ev.xbutton.y);
      break;
    case KeyPress: {
      XKeyEvent key = ev.xkey;
      if (XLookupKeysym(&key, 0) == XK_Escape) CloseMenu();
      break;
    }
    default: break;
  }
}

}  // namespace x11
