/*
 * Draws onto a TBitmap in software. Each operation first intersects its rectangle with the clip,
 * which SetClip keeps inside the target, and then writes whole rows through the unchecked Row
 * pointers. Fill, DrawBitmap, DrawRoundedBar and DrawText blend with BlendOver; Clear overwrites.
 * The rounded bar gets anti-aliased edges from a local coverage helper that samples each edge
 * pixel on a grid, and text takes its per-pixel coverage from the font's table.
 */
#include "toolkit/gui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "toolkit/gui/Blend.h"

namespace gui {

TCanvas::TCanvas(TBitmap& target) : target_(target), clip_(target.Bounds()) {}

// Keeping the clip inside the target is what makes the unchecked row writes in every drawing
// method stay in range.
void TCanvas::SetClip(const TRect& clip) { clip_ = clip.Intersect(target_.Bounds()); }

void TCanvas::Fill(const TRect& rect, TColor color) {
  const TRect r = rect.Intersect(clip_);
  // A fully clear colour would leave every pixel unchanged, so nothing is drawn.
  if (r.Empty() || color.a == 0) return;
  for (int y = r.top; y < r.Bottom(); ++y) {
    TColor* row = target_.Row(y);
    for (int x = r.left; x < r.Right(); ++x) row[x] = BlendOver(row[x], color);
  }
}

void TCanvas::Clear(const TRect& rect, TColor color) {
  const TRect r = rect.Intersect(clip_);
  if (r.Empty()) return;
  // Alpha is copied as given, so clearing with a transparent colour erases.
  for (int y = r.top; y < r.Bottom(); ++y) std::fill_n(target_.Row(y) + r.left, r.width, color);
}

void TCanvas::DrawBitmap(const TBitmap& src, const TRect& srcRect, int dstX, int dstY) {
  const TRect s = srcRect.Intersect(src.Bounds());
  if (s.Empty()) return;
  // Where the usable part of the source lands, then what of it is visible.
  const TRect placed{dstX + (s.left - srcRect.left), dstY + (s.top - srcRect.top), s.width, s.height};
  const TRect d = placed.Intersect(clip_);
  if (d.Empty()) return;
  const int sx = s.left + (d.left - placed.left);
  const int sy = s.top + (d.top - placed.top);
  for (int row = 0; row < d.height; ++row) {
    const TColor* in = src.Row(sy + row) + sx;
    TColor* out = target_.Row(d.top + row) + d.left;
    for (int col = 0; col < d.width; ++col) {
      const TColor p = in[col];
      // Opaque source pixels are copied and fully clear ones skipped; only partly transparent
      // pixels pay for the blend.
      if (p.a == 255) {
        out[col] = p;
      } else if (p.a != 0) {
        out[col] = BlendOver(out[col], p);
      }
    }
  }
}

void TCanvas::DrawScaled(const TBitmap& src, const TRect& box) {
  if (src.Empty() || box.Empty()) return;
  // The source is scaled afresh on each call and placed at the box's top-left corner.
  DrawBitmap(ScaleToFit(src, TSize{box.width, box.height}), box.left, box.top);
}

namespace {

// A rectangle [0, w] x [0, h] (shifted by inset on every side) with corners
// rounded by radius, as a coverage function over unit pixels.
struct TRoundRect {
  double x0, y0, x1, y1, radius;

  // dx and dy are how far the point lies past the straight edges into a corner square; in the
  // middle bands they are 0, so only the corner arcs test against the radius.
  bool Inside(double x, double y) const {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    const double dx = std::max(0.0, std::max(x0 + radius - x, x - (x1 - radius)));
    const double dy = std::max(0.0, std::max(y0 + radius - y, y - (y1 - radius)));
    return dx * dx + dy * dy <= radius * radius;
  }

  // Covered share of pixel (px, py) in 1/256: exact for pixels fully inside
  // (the shape is convex) or fully outside its bounds, 16 x 16 samples else.
  int Coverage(int px, int py) const {
    if (px + 1 <= x0 || px >= x1 || py + 1 <= y0 || py >= y1) return 0;
    // The shape is convex, so a pixel whose four corners are inside is fully covered.
    if (Inside(px, py) && Inside(px + 1, py) && Inside(px, py + 1) && Inside(px + 1, py + 1)) return 256;
    int n = 0;
    for (int j = 0; j < 16; ++j) {
      // 16 x 16 samples at sample centres give a count already in units of 1/256.
      for (int i = 0; i < 16; ++i) n += Inside(px + (i + 0.5) / 16.0, py + (j + 0.5) / 16.0) ? 1 : 0;
    }
    return n;
  }
};

}  // namespace

void TCanvas::DrawRoundedBar(const TRect& box, const TBarStyle& style, int splitColumn) {
  const TRect visible = box.Intersect(clip_);
  if (visible.Empty()) return;
  const double w = box.width, h = box.height;
  // Radius 8 on a 40 x 10 box becomes 5, so the ends are half circles.
  const double r = std::max(0.0, std::min({style.radius, w / 2.0, h / 2.0}));
  const TRoundRect outer{0.0, 0.0, w, h, r};
  // The inner shape is one pixel in on each side; what lies between it and the outer shape is the
  // outline.
  const TRoundRect inner{1.0, 1.0, w - 1.0, h - 1.0, std::max(0.0, r - 1.0)};

  for (int y = visible.top; y < visible.Bottom(); ++y) {
    TColor* row = target_.Row(y);
    const int py = y - box.top;
    for (int x = visible.left; x < visible.Right(); ++x) {
      const int px = x - box.left;
      const int co = outer.Coverage(px, py);
      if (co == 0) continue;
      // Capping inner at outer coverage keeps co - ci, the outline's share, from going negative.
      const int ci = std::min(co, inner.Coverage(px, py));
      // splitColumn 0 paints all of the inside in the right colour, and box.width all of it in the
      // left colour.
      const TColor in = px < splitColumn ? style.left : style.right;
      const TColor& ol = style.outline;
      // Mix inside and outline by their shares, colours weighted by alpha.
      const uint64_t wi = static_cast<uint64_t>(in.a) * ci;
      const uint64_t wo = static_cast<uint64_t>(ol.a) * (co - ci);
      // Example: an edge pixel half covered (co = 128) by a fully opaque outline with no inside
      // share gives wo = 32640 and alpha (32640 + 128) / 256 = 128.
      const uint64_t wsum = wi + wo;  // alpha in units of 1/(255 * 256)
      // Nothing with alpha covers this pixel, and a zero sum would divide by zero in the mix.
      if (wsum == 0) continue;
      const auto mix = [&](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>((a * wi + b * wo + wsum / 2) / wsum);
      };
      const TColor shape{mix(in.r, ol.r), mix(in.g, ol.g), mix(in.b, ol.b),
                         static_cast<uint8_t>((wsum + 128) / 256)};
      row[x] = BlendOver(row[x], shape);
    }
  }
}

void TCanvas::DrawText(const TGlyphFont& font, std::string_view text, const TRect& box, TColor color) {
  const TRect area = box.Intersect(clip_);
  if (area.Empty() || color.a == 0) return;
  const int baseline = box.top + font.ascent;
  int pen = box.left;
  for (const char c : text) {
    const TGlyph* g = font.Find(c);
    if (g == nullptr) continue;
    const TRect glyphBox{pen + g->bearingX, baseline - g->bearingY, g->width, g->height};
    const TRect d = glyphBox.Intersect(area);
    if (!d.Empty()) {
      for (int y = d.top; y < d.Bottom(); ++y) {
        // Coverage is laid out per glyph from g->offset, row by row, g->width bytes a row; the
        // column offset skips the part of the glyph cut off on the left.
        const uint8_t* cov = font.coverage + g->offset +
                             static_cast<size_t>(y - glyphBox.top) * g->width + (d.left - glyphBox.left);
        TColor* out = target_.Row(y);
        for (int x = d.left; x < d.Right(); ++x, ++cov) {
          // Glyph coverage acts as extra weight on the colour's alpha; zero bytes are skipped.
          if (*cov != 0) out[x] = BlendOver(out[x], color, *cov);
        }
      }
    }
    // The pen advances even for glyphs clipped away, so the glyphs after them keep their
    // positions.
    pen += g->advance;
  }
}

// Uses the same advances as DrawText, so the result equals how far DrawText moves its pen.
int TextWidth(const TGlyphFont& font, std::string_view text) {
  int width = 0;
  for (const char c : text) {
    if (const TGlyph* g = font.Find(c)) width += g->advance;
  }
  return width;
}

}  // namespace gui
