/*
 * Creates an unmanaged top-level window at a clamped position, converts the picture into a
 * framebuffer that does not use shared memory, and maps the window. Show converts a new picture
 * and sends it, and Redraw sends the last one again.
 */
#include "toolkit/x11/X11Popup.h"

#include <algorithm>

namespace x11 {

TX11Popup::TX11Popup(Display* display, int screen, int x, int y, const gui::TBitmap& picture,
                     long eventMask)
    : FDisplay(display) {
  const int w = std::max(1, picture.Width()), h = std::max(1, picture.Height());
  // Example: on a 1920-pixel screen, a 200-wide popup asked for at x 1800 moves to 1720, and one
  // at x -5 moves to 0; one wider than the screen lands at 0.
  x = std::max(0, std::min(x, DisplayWidth(display, screen) - w));
  y = std::max(0, std::min(y, DisplayHeight(display, screen) - h));
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.save_under = True;
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.colormap = DefaultColormap(display, screen);
  // Expose is always added, so the owner can answer it with Redraw.
  attributes.event_mask = eventMask | ExposureMask;
  FWindow = XCreateWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(w),
                          static_cast<unsigned>(h), 0, DefaultDepth(display, screen), InputOutput,
                          DefaultVisual(display, screen),
                          CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWBorderPixel |
                              CWColormap | CWEventMask,
                          &attributes);
  FGC = XCreateGC(display, FWindow, 0, nullptr);
  FBuffer = std::make_unique<TX11Framebuffer>(display, DefaultVisual(display, screen),
                                              DefaultDepth(display, screen), w, h, false);
  // The picture is only converted here; it reaches the window through Show or Redraw.
  FBuffer->Convert(picture, picture.Bounds());
  XMapRaised(display, FWindow);
}

TX11Popup::~TX11Popup() {
  FBuffer.reset();
  XFreeGC(FDisplay, FGC);
  XDestroyWindow(FDisplay, FWindow);
}

void TX11Popup::Show(const gui::TBitmap& picture) {
  FBuffer->Convert(picture, picture.Bounds());
  Present();
}

void TX11Popup::Present() const {
  FBuffer->Put(FWindow, FGC, gui::TRect{0, 0, FBuffer->Width(), FBuffer->Height()});
}

}  // namespace x11
