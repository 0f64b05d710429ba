// The form's headers first: the X headers define macros (AnyButton) that
// clash with its names.
#include "host/gui/Form.h"
#include "host/gui/Label.h"
#include "host/x11/X11Font.h"

#include <X11/Xutil.h>

#include <string>

namespace x11 {

// Scans the controls in index order and returns the font of the first TGuiLabel that has one,
// whether or not it is shown; null when no label has a font.
const gui::TGlyphFont* FindFormFont(const gui::TForm& form) {
  for (int i = 0; i < form.ControlCount(); ++i)
    if (const auto* label = dynamic_cast<const gui::TGuiLabel*>(&form.Control(i)))
      if (label->Font()) return label->Font();
  return nullptr;
}

TX11CoreFont::TX11CoreFont(Display* display, int screen) {
  XFontStruct* fs = XLoadQueryFont(display, "fixed");
  if (!fs) return;
  constexpr int first = gui::TGlyphFont::kFirstChar, last = gui::TGlyphFont::kLastChar;
  std::string text;
  for (int c = first; c <= last; ++c) text += static_cast<char>(c);
  // Drawing at y = ascent puts the baseline there, so the one row of text fills exactly ascent +
  // descent lines.
  const int ascent = fs->ascent, height = fs->ascent + fs->descent;
  const int width = XTextWidth(fs, text.data(), static_cast<int>(text.size()));
  // A font with no width or height has nothing to rasterise: it is freed and Valid() stays false.
  if (width <= 0 || height <= 0) {
    XFreeFont(display, fs);
    return;
  }
  const Window root = RootWindow(display, screen);
  const Pixmap pixmap = XCreatePixmap(display, root, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height),
                                      static_cast<unsigned>(DefaultDepth(display, screen)));
  const GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XSetForeground(display, gc, BlackPixel(display, screen));
  XFillRectangle(display, pixmap, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSetForeground(display, gc, WhitePixel(display, screen));
  XSetFont(display, gc, fs->fid);
  XDrawString(display, pixmap, gc, 0, ascent, text.data(), static_cast<int>(text.size()));
  XImage* image = XGetImage(display, pixmap, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image) {
    const unsigned long black = BlackPixel(display, screen);
    int pen = 0;
    for (int c = first; c <= last; ++c) {
      const char ch = static_cast<char>(c);
      // Each glyph's cell starts at the pen, the sum of the earlier advances (advances of 6 put
      // the third glyph at x 12). Its coverage is advance × height bytes, row by row, at the
      // offset recorded in the glyph.
      const int advance = XTextWidth(fs, &ch, 1);
      gui::TGlyph glyph{static_cast<int16_t>(advance), 0, static_cast<int16_t>(ascent),
                        static_cast<uint16_t>(advance), static_cast<uint16_t>(height),
                        static_cast<uint32_t>(FCoverage.size())};
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < advance; ++x)
          FCoverage.push_back(XGetPixel(image, pen + x, y) != black ? 255 : 0);
      FGlyphs.push_back(glyph);
      pen += advance;
    }
    XDestroyImage(image);
    // FFont points into FGlyphs and FCoverage, which are never grown after this and cannot be
    // copied, so the pointers stay valid for the object's life.
    FFont = gui::TGlyphFont{static_cast<int16_t>(ascent), static_cast<int16_t>(height),
                            FGlyphs.data(), FCoverage.data()};
    FValid = true;
  }
  // Reached whether or not XGetImage succeeded; on failure Valid() stays false.
  XFreeGC(display, gc);
  XFreePixmap(display, pixmap);
  XFreeFont(display, fs);
}

}  // namespace x11
