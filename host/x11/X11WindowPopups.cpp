// The editor window's context menu and tooltip: override-redirect popups
// drawn by the form's neutral views, opened and closed from Pump.
#include "host/gui/Tooltip.h"
#include "host/x11/X11Window.h"
// The X headers come after the form's: they define macros (AnyButton) that
// clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "host/x11/X11Font.h"
#include "host/x11/X11Popup.h"

namespace x11 {

const gui::TGlyphFont* TX11Window::PopupFont() {
  if (FFormFont) return FFormFont;
  if (!FCoreFont) FCoreFont = std::make_unique<TX11CoreFont>(FDisplay, FScreen);
  return FCoreFont->Valid() ? &FCoreFont->Font() : nullptr;
}

void TX11Window::ApplyTooltip() {
  if (!FTooltipRequest) return;
  const gui::TTooltipState tooltip = *FTooltipRequest;
  FTooltipRequest.reset();
  FTooltip.reset();
  if (!tooltip.Visible || FGone || FMenu.Popup) return;
  const gui::TGlyphFont* font = PopupFont();
  int x = 0, y = 0;
  if (!font || !ToRoot(tooltip.X, tooltip.Y, x, y)) return;
  const gui::TTooltipView view(tooltip.Text, *font);
  FTooltip = std::make_unique<TX11Popup>(FDisplay, FScreen, x, y, view.Render(), 0);
}

void TX11Window::OpenMenu(const TMenuRequest& request) {
  CloseMenu();
  FTooltip.reset();
  const gui::TGlyphFont* font = PopupFont();
  int x = 0, y = 0;
  if (!font || request.Menu->Count() == 0 || !ToRoot(request.X, request.Y, x, y)) return;
  FMenu.Menu = request.Menu;
  FMenu.View = std::make_unique<gui::TPopupMenuView>(*request.Menu, *font);
  FMenu.Highlighted = -1;
  FMenu.Popup = std::make_unique<TX11Popup>(
      FDisplay, FScreen, x, y, FMenu.View->Render(-1),
      ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask);
  // All pointer events go to the menu, reported in its coordinates, so a
  // press anywhere else can close it; the keyboard for Escape.
  const Window id = FMenu.Popup->Id();
  FMenu.PointerGrabbed = XGrabPointer(FDisplay, id, False,
                                      ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                      GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
  FMenu.KeyboardGrabbed =
      XGrabKeyboard(FDisplay, id, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
}

void TX11Window::CloseMenu() {
  if (!FMenu.Popup) return;
  if (FMenu.PointerGrabbed) XUngrabPointer(FDisplay, CurrentTime);
  if (FMenu.KeyboardGrabbed) XUngrabKeyboard(FDisplay, CurrentTime);
  FMenu = TMenu{};
}

void TX11Window::MenuEvent(const XEvent& ev) {
  const gui::TSize size = FMenu.View->Size();
  const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < size.width && y < size.height; };
  switch (ev.type) {
    case Expose: FMenu.Popup->Redraw(); break;
    case MotionNotify: {
      const int item = FMenu.View->ItemAt(ev.xmotion.x, ev.xmotion.y);
      if (item != FMenu.Highlighted) {
        FMenu.Highlighted = item;
        FMenu.Popup->Show(FMenu.View->Render(item));
      }
      break;
    }
    case ButtonPress:
      if (!inside(ev.xbutton.x, ev.xbutton.y)) {
        // The press that closes the menu goes no further, nor does its
        // release, which the editor may receive once the grab is gone.
        CloseMenu();
        FSwallowed |= ButtonMask(ev.xbutton.button);
      }
      break;
    case ButtonRelease: {
      if (ev.xbutton.button > Button3) break;
      const int item = FMenu.View->ItemAt(ev.xbutton.x, ev.xbutton.y);
      if (item < 0) break;
      gui::TPopupMenu* menu = FMenu.Menu;
      CloseMenu();
      menu->ClickItem(item);
      break;
    }
    case KeyPress: {
      XKeyEvent key = ev.xkey;
      if (XLookupKeysym(&key, 0) == XK_Escape) CloseMenu();
      break;
    }
    default: break;
  }
}

}  // namespace x11
