// The font of context menus and tooltips. The form offers no font of its
// own: the window uses the first label font on the form and, when the form
// has no label with a font, a font of the platform's rasterised once into a
// gui::TGlyphFont (TRasterFont).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "toolkit/gui/GlyphFont.h"

namespace gui {
class TForm;
}

namespace window {

// The first font of a label (visible or not) on the form, or null.
const gui::TGlyphFont* FindFormFont(const gui::TForm& Form);

// A font built from a strip: the characters kFirstChar..kLastChar drawn
// side by side on one line, each Advances[i] pixels wide, Height pixels
// high with the baseline Ascent pixels below the top.
class TRasterFont {
 public:
  TRasterFont() = default;
  TRasterFont(const TRasterFont&) = delete;
  TRasterFont& operator=(const TRasterFont&) = delete;

  // Covered(x, y) tells whether the strip's pixel is inked. Leaves the font
  // invalid when the strip is empty or the advances are not one per glyph.
  void Build(int Ascent, int Height, const std::vector<int>& Advances,
             const std::function<bool(int X, int Y)>& Covered);
  bool Valid() const { return FValid; }
  const gui::TGlyphFont& Font() const { return FFont; }

  // The characters of the strip, in order.
  static std::vector<char> Characters();

 private:
  bool FValid = false;
  std::vector<gui::TGlyph> FGlyphs;
  std::vector<uint8_t> FCoverage;
  gui::TGlyphFont FFont{};
};

}  // namespace window
