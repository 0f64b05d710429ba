/*
 * Picks the font for popups: the first label font on the form, else one built from a strip the
 * platform rasterised. Build turns the strip into one glyph per character, in the order Characters
 * gives. Each glyph's coverage bytes point into a shared buffer.
 */
#include "toolkit/window/PopupFont.h"

#include "toolkit/gui/Form.h"
#include "toolkit/gui/Label.h"

namespace window {

const gui::TGlyphFont* FindFormFont(const gui::TForm& Form) {
  for (int i = 0; i < Form.ControlCount(); ++i)
    if (const auto* label = dynamic_cast<const gui::TGuiLabel*>(&Form.Control(i)))
      if (label->Font()) return label->Font();
  return nullptr;
}

std::vector<char> TRasterFont::Characters() {
  std::vector<char> text;
  for (int c = gui::TGlyphFont::kFirstChar; c <= gui::TGlyphFont::kLastChar; ++c)
    text.push_back(static_cast<char>(c));
  return text;
}

void TRasterFont::Build(int Ascent, int Height, const std::vector<int>& Advances,
                        const std::function<bool(int X, int Y)>& Covered) {
  FValid = false;
  FGlyphs.clear();
  FCoverage.clear();
  constexpr std::size_t count = gui::TGlyphFont::kLastChar - gui::TGlyphFont::kFirstChar + 1;
  // Any bad input returns with the font invalid and both buffers empty or partly filled.
  if (Height <= 0 || Ascent < 0 || Advances.size() != count) return;
  int pen = 0;
  for (const int advance : Advances) {
    if (advance < 0) return;
    // With advances {3, 5}, the glyphs read the strip at pens 0 and 3, with coverage offsets 0 and
    // 3 × Height.
    FGlyphs.push_back(gui::TGlyph{static_cast<int16_t>(advance), 0, static_cast<int16_t>(Ascent),
                                  static_cast<uint16_t>(advance), static_cast<uint16_t>(Height),
                                  static_cast<uint32_t>(FCoverage.size())});
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < advance; ++x) FCoverage.push_back(Covered(pen + x, y) ? 255 : 0);
    pen += advance;
  }
  // All-zero advances leave the font invalid.
  if (pen <= 0) return;
  // The font points into FGlyphs and FCoverage, so it stays valid only until the next Build clears
  // them.
  FFont = gui::TGlyphFont{static_cast<int16_t>(Ascent), static_cast<int16_t>(Height), FGlyphs.data(),
                          FCoverage.data()};
  FValid = true;
}

}  // namespace window
