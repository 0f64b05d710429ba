/*
 * Renders printable ASCII at kOversample times the target size as 1-bit bitmaps and box-filters
 * each one into an 8-bit coverage glyph. BakeFont derives the em size, ascent and line height from
 * the face's OS/2 Windows ascent and descent. It then sets FreeType's size and loads and renders
 * each character. Downsample turns the slot's bitmap into a tightly trimmed pixel box.
 */
#include "tools/fontbake/GlyphRaster.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace fontbake {
namespace {

// Both round towards negative infinity or positive infinity for positive b, unlike C++ division,
// e.g. FloorDiv(-1, 16) = -1, CeilDiv(-1, 16) = 0, CeilDiv(17, 16) = 2.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int CeilDiv(int a, int b) { return -FloorDiv(-a, b); }

// Box-filters the 1-bit bitmap of the glyph in the face's slot down to pixels.
void Downsample(const FT_GlyphSlot slot, TBakedGlyph& g) {
  const FT_Bitmap& bm = slot->bitmap;
  const int left = slot->bitmap_left;  // in samples, x right of the pen
  const int top = slot->bitmap_top;    // in samples, y above the baseline
  const int cols = static_cast<int>(bm.width), rows = static_cast<int>(bm.rows);
  if (cols == 0 || rows == 0) return;
  // Pixel box: columns px cover samples [16 px, 16 px + 16), rows above the
  // baseline py cover samples (16 (py - 1), 16 py].
  const int x0 = FloorDiv(left, kOversample), x1 = CeilDiv(left + cols, kOversample);
  // Example: top 20 and rows 40 give yTop = 2 and yBottom = -2, so h = 4 pixel rows.
  const int yTop = CeilDiv(top, kOversample), yBottom = FloorDiv(top - rows, kOversample);
  const int w = x1 - x0, h = yTop - yBottom;
  std::vector<int> count(static_cast<size_t>(w * h), 0);
  for (int r = 0; r < rows; ++r) {
    const unsigned char* line = bm.buffer + r * bm.pitch;
    const int sy = top - 1 - r;  // sample row, counted upwards from the baseline
    // Pixel rows are counted down from the box top: with top 20, bitmap row 0 is sample row 19,
    // which is pixel row 2 - 1 - 1 = 0.
    const int py = yTop - 1 - FloorDiv(sy, kOversample);
    for (int c = 0; c < cols; ++c) {
      // FreeType mono bitmaps pack 8 samples per byte, most significant bit first.
      if (!(line[c >> 3] & (0x80 >> (c & 7)))) continue;
      const int px = FloorDiv(left + c, kOversample) - x0;
      ++count[static_cast<size_t>(py * w + px)];
    }
  }
  // Trim rows and columns without ink so the box is tight.
  int minX = w, maxX = -1, minY = h, maxY = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (count[static_cast<size_t>(y * w + x)]) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  // A glyph with no ink, such as the space, keeps zero size and empty coverage, and only its
  // advance is set.
  if (maxX < 0) return;
  g.bearingX = x0 + minX;
  g.bearingY = yTop - minY;
  g.width = maxX - minX + 1;
  g.height = maxY - minY + 1;
  constexpr int kSamples = kOversample * kOversample;
  for (int y = minY; y <= maxY; ++y)
    for (int x = minX; x <= maxX; ++x) {
      const int n = count[static_cast<size_t>(y * w + x)];
      // Rounded to nearest: 128 of 256 samples gives (32640 + 128) / 256 = 128, and all 256 give
      // 255.
      g.coverage.push_back(static_cast<uint8_t>((n * 255 + kSamples / 2) / kSamples));
    }
}

}  // namespace

bool BakeFont(FT_Face face, TSizeRule rule, double pixels, TBakedFont& out, std::string& error) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (!os2) {
    error = "the face has no OS/2 table";
    return false;
  }
  const double upem = face->units_per_EM;
  const double cellUnits = static_cast<double>(os2->usWinAscent) + os2->usWinDescent;
  // CellHeight scales the em so that ascent plus descent fills the pixels, e.g. upem 2048, cell
  // 2400 and 24 pixels give 20.48.
  out.emPixels = rule == TSizeRule::CharacterHeight ? pixels : pixels * upem / cellUnits;
  out.ascent = static_cast<int>(std::lround(os2->usWinAscent * out.emPixels / upem));
  out.lineHeight = static_cast<int>(std::lround(cellUnits * out.emPixels / upem));

  // At 72 dpi one point is one pixel; 26.6 fixed point is oversampled by 16, e.g. 20.48 * 16 * 64
  // rounds to 20972.
  const auto size26_6 = static_cast<FT_F26Dot6>(std::lround(out.emPixels * kOversample * 64));
  if (FT_Set_Char_Size(face, 0, size26_6, 72, 72) != 0) {
    error = "cannot set the size";
    return false;
  }
  out.glyphs.clear();
  for (int code = 32; code <= 126; ++code) {
    TBakedGlyph g;
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    // Any failure aborts the bake and leaves the glyphs already pushed in out.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_TARGET_MONO) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) {
      error = "cannot render character " + std::to_string(code);
      return false;
    }
    // The advance is in 26.6 sample units, so it is divided by 64 and by kOversample, then rounded
    // to whole pixels.
    g.advance = static_cast<int>(std::lround(face->glyph->advance.x / 64.0 / kOversample));
    Downsample(face->glyph, g);
    out.glyphs.push_back(std::move(g));
  }
  return true;
}

}  // namespace fontbake
