/*
 * Renders the server's "fixed" core font into a raster font: every character of the set is drawn
 * in one row on a pixmap, white on black, read back as an image, and each pixel that is not black
 * counts as ink. Per-character advances come from XTextWidth, and the pixmap, graphics context and
 * font are freed on the server before returning.
 */
#include "toolkit/x11/X11Font.h"

#include <X11/Xutil.h>

#include <vector>

namespace x11 {

void RasteriseFixedFont(Display* display, int screen, window::TRasterFont& font) {
  XFontStruct* fs = XLoadQueryFont(display, "fixed");
  if (!fs) return;
  const std::vector<char> text = window::TRasterFont::Characters();
  const int count = static_cast<int>(text.size());
  const int ascent = fs->ascent, height = fs->ascent + fs->descent;
  const int width = XTextWidth(fs, text.data(), count);
  // An empty strip could make no pixmap, so the font is released and font is left as it was.
  if (width <= 0 || height <= 0) {
    XFreeFont(display, fs);
    return;
  }
  std::vector<int> advances;
  for (const char ch : text) advances.push_back(XTextWidth(fs, &ch, 1));
  const Window root = RootWindow(display, screen);
  const Pixmap pixmap = XCreatePixmap(display, root, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height),
                                      static_cast<unsigned>(DefaultDepth(display, screen)));
  const GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XSetForeground(display, gc, BlackPixel(display, screen));
  XFillRectangle(display, pixmap, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSetForeground(display, gc, WhitePixel(display, screen));
  XSetFont(display, gc, fs->fid);
  XDrawString(display, pixmap, gc, 0, ascent, text.data(), count);
  if (XImage* image = XGetImage(display, pixmap, 0, 0, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
    const unsigned long black = BlackPixel(display, screen);
    // Pixels are compared with the screen's own black pixel, so the test does not depend on the
    // visual's layout.
    font.Build(ascent, height, advances, [&](int x, int y) { return XGetPixel(image, x, y) != black; });
    XDestroyImage(image);
  }
  XFreeGC(display, gc);
  XFreePixmap(display, pixmap);
  XFreeFont(display, fs);
}

}  // namespace x11
