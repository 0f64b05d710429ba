// The faceplate: a black brushed pedal body seen from above on a grey surround,
// with the top rim, the battery-cover slot, the two jacks and the printed legend.
#include <cmath>
#include <cstdint>
#include <string>

#include "core/Identity.h"
#include "tools/artgen/Drawings.h"
#include "tools/artgen/PrintedText.h"

namespace artgen {
namespace {

constexpr double kSurround = 70;
// The body spans columns 12..210 and rows 18..256.
constexpr double kBodyL = 12, kBodyT = 18, kBodyR = 211, kBodyB = 257, kCorner = 11;

void BodyPath(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, kBodyL, kBodyT);
  cairo_line_to(cr, kBodyR, kBodyT);
  cairo_arc(cr, kBodyR - kCorner, kBodyB - kCorner, kCorner, 0, kPi / 2);
  cairo_arc(cr, kBodyL + kCorner, kBodyB - kCorner, kCorner, kPi / 2, kPi);
  cairo_close_path(cr);
}

// Streaks along x: noise smoothed over a long horizontal window, varied per row.
void Brush(cairo_surface_t* s, cairo_surface_t* bodyMask) {
  cairo_surface_flush(s);
  cairo_surface_flush(bodyMask);
  uint8_t* px = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const uint8_t* mk = cairo_image_surface_get_data(bodyMask);
  const int mstride = cairo_image_surface_get_stride(bodyMask);
  constexpr int kRun = 24;
  for (int y = 0; y < kFaceH; ++y) {
    const double rowTone = 0.9 * HashNoise(0, y, 7);
    double run = 0;
    for (int k = -kRun; k < 0; ++k) run += HashNoise(k, y, 3);
    for (int x = 0; x < kFaceW; ++x) {
      run += HashNoise(x, y, 3) - HashNoise(x - kRun, y, 3);
      const double cover = mk[y * mstride + x] / 255.0;
      if (cover == 0) continue;
      const double streak = run / std::sqrt(static_cast<double>(kRun));
      const double fine = 0.35 * HashNoise(x, y, 11);
      const double delta = cover * (2.4 * streak + 1.6 * rowTone + fine * 1.5);
      auto* p = reinterpret_cast<uint32_t*>(px + y * stride) + x;
      uint32_t out = *p & 0xff000000u;
      for (int sh = 0; sh <= 16; sh += 8) {
        const double c = ((*p >> sh) & 0xff) + delta;
        out |= static_cast<uint32_t>(std::lround(std::fmin(255.0, std::fmax(0.0, c)))) << sh;
      }
      *p = out;
    }
  }
  cairo_surface_mark_dirty(s);
}

void DrawBody(cairo_t* cr, cairo_surface_t* s) {
  // Soft shadow cast downwards onto the surround, gone by row 267.
  DropShadow(cr, kFaceW, kFaceH, 0, 3.5, 2, 0.85, [](cairo_t* m) {
    cairo_rectangle(m, kBodyL + 3, kBodyB - 30, kBodyR - kBodyL - 6, 30);
  });
  DropShadow(cr, kFaceW, kFaceH, 0, 1.5, 1, 0.5, BodyPath);

  // Near black, 22 down the centre, darker towards the sides.
  cairo_pattern_t* across = cairo_pattern_create_linear(kBodyL, 0, kBodyR, 0);
  const double stops[][2] = {{0.0, 9}, {0.06, 13}, {0.25, 18}, {0.5, 22}, {0.75, 18}, {0.94, 13},
                             {1.0, 9}};
  for (const auto& st : stops) cairo_pattern_add_color_stop_rgb(across, st[0], G(st[1]), G(st[1]), G(st[1] + 1));
  BodyPath(cr);
  cairo_set_source(cr, across);
  cairo_fill(cr);
  cairo_pattern_destroy(across);

  TSurface mask = NewMask(kFaceW, kFaceH);
  {
    TContext mc = NewContext(mask);
    BodyPath(mc.get());
    cairo_fill(mc.get());
  }
  Brush(s, mask.get());

  // A gentle sheen near the top, where the rim throws light onto the enclosure.
  cairo_pattern_t* sheen = cairo_pattern_create_linear(0, kBodyT, 0, kBodyT + 60);
  cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.07);
  cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0);
  BodyPath(cr);
  cairo_set_source(cr, sheen);
  cairo_fill(cr);
  cairo_pattern_destroy(sheen);

  // Thin lighter line along each side edge (the bevel catching the light).
  for (double x : {kBodyL + 1.5, kBodyR - 1.5}) {
    cairo_pattern_t* line = cairo_pattern_create_linear(0, kBodyT, 0, kBodyB);
    cairo_pattern_add_color_stop_rgba(line, 0, 1, 1, 1, 0.30);
    cairo_pattern_add_color_stop_rgba(line, 0.85, 1, 1, 1, 0.20);
    cairo_pattern_add_color_stop_rgba(line, 1, 1, 1, 1, 0.0);
    cairo_move_to(cr, x, kBodyT + 1);
    cairo_line_to(cr, x, kBodyB - kCorner);
    cairo_set_line_width(cr, 1);
    cairo_set_source(cr, line);
    cairo_stroke(cr);
    cairo_pattern_destroy(line);
  }
  // The rounded bottom edge catches a little light too.
  cairo_new_path(cr);
  cairo_arc(cr, kBodyR - kCorner, kBodyB - kCorner, kCorner - 1.5, 0, kPi / 2);
  cairo_line_to(cr, kBodyL + kCorner, kBodyB - 1.5);
  cairo_arc(cr, kBodyL + kCorner, kBodyB - kCorner, kCorner - 1.5, kPi / 2, kPi);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// The grey rim along the top edge, rows 7..17, lightest in its middle rows.
void DrawRim(cairo_t* cr) {
  const double top = 7, bottom = 18, left = kBodyL + 1, right = kBodyR - 1, r = 3;
  cairo_new_path(cr);
  cairo_arc(cr, left + r, top + r, r, kPi, 1.5 * kPi);
  cairo_arc(cr, right - r, top + r, r, 1.5 * kPi, 2 * kPi);
  cairo_line_to(cr, right, bottom);
  cairo_line_to(cr, left, bottom);
  cairo_close_path(cr);
  cairo_pattern_t* down = cairo_pattern_create_linear(0, top, 0, bottom);
  const double stops[][2] = {{0.0, 96}, {0.2, 150}, {0.5, 196}, {0.75, 150}, {1.0, 64}};
  for (const auto& st : stops) cairo_pattern_add_color_stop_rgb(down, st[0], G(st[1]), G(st[1]), G(st[1] + 2));
  cairo_set_source(cr, down);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(down);
  // Darker towards both ends, as the rounded edge turns away from the light.
  cairo_pattern_t* ends = cairo_pattern_create_linear(left, 0, right, 0);
  cairo_pattern_add_color_stop_rgba(ends, 0, 0, 0, 0, 0.45);
  cairo_pattern_add_color_stop_rgba(ends, 0.12, 0, 0, 0, 0.0);
  cairo_pattern_add_color_stop_rgba(ends, 0.88, 0, 0, 0, 0.0);
  cairo_pattern_add_color_stop_rgba(ends, 1, 0, 0, 0, 0.45);
  cairo_set_source(cr, ends);
  cairo_fill(cr);
  cairo_pattern_destroy(ends);
  // Fine brushing across the rim.
  for (int y = 8; y < 17; ++y) {
    for (int x = static_cast<int>(left) + 1; x < static_cast<int>(right) - 1; ++x) {
      const double n = HashNoise(x / 3, y, 21) * 0.04;
      cairo_rectangle(cr, x, y, 1, 1);
      cairo_set_source_rgba(cr, n > 0 ? 1 : 0, n > 0 ? 1 : 0, n > 0 ? 1 : 0, std::fabs(n));
      cairo_fill(cr);
    }
  }
}

// A light grey jack (190, 192, 194 on average) on each side, rows 94..128.
void DrawJack(cairo_t* cr, double left) {
  const double top = 94, w = 9, h = 35;
  cairo_pattern_t* cyl = cairo_pattern_create_linear(0, top, 0, top + h);
  const double stops[][2] = {{0.0, 168}, {0.12, 212}, {0.35, 236}, {0.6, 216}, {0.88, 194}, {1.0, 152}};
  for (const auto& st : stops) cairo_pattern_add_color_stop_rgb(cyl, st[0], G(st[1]), G(st[1] + 2), G(st[1] + 4));
  cairo_rectangle(cr, left, top, w, h);
  cairo_set_source(cr, cyl);
  cairo_fill(cr);
  cairo_pattern_destroy(cyl);
  // Thread grooves of the jack's nut.
  for (int i = 0; i < 5; ++i) {
    const double y = top + 5.5 + i * 6;
    cairo_move_to(cr, left, y);
    cairo_line_to(cr, left + w, y);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.16);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  // The outer face towards the surround is in shade; the inner face meets the body.
  const bool leftSide = left < kFaceW / 2;
  cairo_pattern_t* side = cairo_pattern_create_linear(left, 0, left + w, 0);
  cairo_pattern_add_color_stop_rgba(side, 0, 0, 0, 0, leftSide ? 0.16 : 0.0);
  cairo_pattern_add_color_stop_rgba(side, 0.5, 0, 0, 0, 0.0);
  cairo_pattern_add_color_stop_rgba(side, 1, 0, 0, 0, leftSide ? 0.0 : 0.16);
  cairo_rectangle(cr, left, top, w, h);
  cairo_set_source(cr, side);
  cairo_fill(cr);
  cairo_pattern_destroy(side);
  // The open end of the jack: a dark lip where the plug goes in.
  cairo_rectangle(cr, leftSide ? left : left + w - 1, top + 1, 1, h - 2);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
}

void DrawLegend(cairo_t* cr) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  PrintInBox(cr, TFace::SansBold, "TONE", {57, 27, 77, 31});
  PrintInBox(cr, TFace::SansBold, "LEVEL", {143, 27, 165, 32});
  PrintInBox(cr, TFace::MonoBold, grimlift::identity::kProduct, {54, 124, 167, 136});
  std::string version = "v";
  version += grimlift::identity::kShortVersion;
  PrintInBox(cr, TFace::SansBold, version, {172, 136, 189, 140});
  PrintInBox(cr, TFace::SansCondensedBold, "NORMAL/EFFECT", {67, 197, 153, 206});
  PrintInBox(cr, TFace::SansBold, "STEREO", {23, 217, 54, 222});
  PrintInBox(cr, TFace::SansBold, "ON", {55, 231, 65, 235});
  PrintInBox(cr, TFace::SansBold, "OFF", {55, 243, 68, 247});
}

}  // namespace

TSurface DrawFaceplate() {
  TSurface s = NewImage(kFaceW, kFaceH);
  TContext c = NewContext(s);
  cairo_t* cr = c.get();
  cairo_set_source_rgb(cr, G(kSurround), G(kSurround), G(kSurround));
  cairo_paint(cr);

  DrawBody(cr, s.get());
  DrawRim(cr);
  // The slot above the rim.
  cairo_rectangle(cr, 93, 4, 36, 2);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
  DrawJack(cr, 3);
  DrawJack(cr, 210);
  DrawLegend(cr);
  return s;
}

}  // namespace artgen
