// Rasterises glyphs with 16 x 16 = 256 binary samples per pixel: FreeType
// renders the unhinted outline as a 1-bit bitmap at 16 times the pixel size,
// and each output pixel is the fraction of its 256 samples that are inked.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <vector>

namespace fontbake {

constexpr int kOversample = 16;  // samples per pixel along each axis

struct TBakedGlyph {
  int advance = 0;
  int bearingX = 0;  // left edge of the coverage box relative to the pen
  int bearingY = 0;  // top edge of the coverage box above the baseline
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;  // row-major, width * height
};

struct TBakedFont {
  int ascent = 0;
  int lineHeight = 0;
  double emPixels = 0;
  std::vector<TBakedGlyph> glyphs;  // ASCII 32..126
};

enum class TSizeRule { CharacterHeight, CellHeight };

// Bakes ASCII 32..126 of `face`. CharacterHeight takes `pixels` as the em size
// (cell height minus internal leading); CellHeight as the height of the whole
// cell, ascent plus descent from the face's OS/2 Windows metrics.
// Returns false and fills `error` on a FreeType failure.
bool BakeFont(FT_Face face, TSizeRule rule, double pixels, TBakedFont& out, std::string& error);

}  // namespace fontbake
