// A pre-rasterised font: per-glyph 8-bit coverage, baked at build time so the
// plug-in needs no font file or font library at run time.
#pragma once

#include <cstdint>

namespace gui {

struct TGlyph {
  int16_t advance;   // pen advance in pixels
  int16_t bearingX;  // left edge of the coverage box relative to the pen
  int16_t bearingY;  // top edge of the coverage box above the baseline
  uint16_t width;    // coverage box in pixels
  uint16_t height;
  uint32_t offset;   // first coverage byte of this glyph in TGlyphFont::coverage
};

// Covers the printable ASCII characters 32..126.
struct TGlyphFont {
  static constexpr int kFirstChar = 32;
  static constexpr int kLastChar = 126;
  int16_t ascent;       // baseline distance below the top of a text line
  int16_t lineHeight;
  const TGlyph* glyphs;      // kLastChar - kFirstChar + 1 entries
  const uint8_t* coverage;   // row-major, width * height bytes per glyph, 0..255

  const TGlyph* Find(char c) const {
    const int code = static_cast<unsigned char>(c);
    return (code < kFirstChar || code > kLastChar) ? nullptr : &glyphs[code - kFirstChar];
  }
};

}  // namespace gui
