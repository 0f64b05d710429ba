// The font for context menus and tooltips. The form offers no font of its
// own: the window uses the first label font it finds on the form, and when
// the form has no label with a font, the server's "fixed" core font
// rasterised once into a gui::TGlyphFont.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "host/gui/GlyphFont.h"

namespace gui {
class TForm;
}

namespace x11 {

// The first font of a visible-or-not label on the form, or null.
const gui::TGlyphFont* FindFormFont(const gui::TForm& form);

class TX11CoreFont {
 public:
  // Rasterises "fixed" with the server; Valid() is false when it has none.
  TX11CoreFont(Display* display, int screen);
  TX11CoreFont(const TX11CoreFont&) = delete;
  TX11CoreFont& operator=(const TX11CoreFont&) = delete;
  bool Valid() const { return FValid; }
  const gui::TGlyphFont& Font() const { return FFont; }

 private:
  bool FValid = false;
  std::vector<gui::TGlyph> FGlyphs;
  std::vector<uint8_t> FCoverage;
  gui::TGlyphFont FFont{};
};

}  // namespace x11
