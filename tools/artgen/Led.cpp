// The two LED pictures: the lit LED as a red glow around a white-hot core,
// the unlit one as a grey glass dome in its bezel.
#include <cmath>

#include "tools/artgen/Drawings.h"

namespace artgen {

TSurface DrawLedOn() {
  constexpr int kSize = 256;
  constexpr double kC = 128.0, kGlowR = 80.0, kCoreR = 25.0;
  TSurface s = NewImage(kSize, kSize);
  TContext c = NewContext(s);
  cairo_t* cr = c.get();
  // Glow: (255, 115, 115), about 65 % opaque near the centre, gone at radius 80.
  cairo_pattern_t* glow = cairo_pattern_create_radial(kC, kC, 0, kC, kC, kGlowR);
  const double stops[][2] = {{0.0, 0.66}, {0.3, 0.62}, {0.45, 0.46}, {0.6, 0.28},
                             {0.75, 0.13}, {0.9, 0.035}, {1.0, 0.0}};
  for (const auto& st : stops) cairo_pattern_add_color_stop_rgba(glow, st[0], 1, G(115), G(115), st[1]);
  cairo_arc(cr, kC, kC, kGlowR, 0, 2 * kPi);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  // Core: opaque, near white, blushing red towards its edge.
  cairo_new_path(cr);
  cairo_arc(cr, kC, kC, kCoreR, 0, 2 * kPi);
  cairo_pattern_t* core = cairo_pattern_create_radial(kC - 4, kC - 5, 0, kC, kC, kCoreR);
  cairo_pattern_add_color_stop_rgb(core, 0.0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(core, 0.55, 1, G(240), G(240));
  cairo_pattern_add_color_stop_rgb(core, 0.9, 1, G(214), G(212));
  cairo_pattern_add_color_stop_rgb(core, 1.0, 1, G(186), G(184));
  cairo_set_source(cr, core);
  cairo_fill(cr);
  cairo_pattern_destroy(core);
  return s;
}

TSurface DrawLedOff() {
  constexpr int kW = 297, kH = 298;
  constexpr double kCx = 148.5, kCy = 149.0, kR = 148.0;
  TSurface s = NewImage(kW, kH);
  TContext c = NewContext(s);
  cairo_t* cr = c.get();
  // Light grey outer ring (206).
  cairo_arc(cr, kCx, kCy, kR, 0, 2 * kPi);
  cairo_pattern_t* ring = cairo_pattern_create_linear(kCx - kR, kCy - kR, kCx + kR, kCy + kR);
  cairo_pattern_add_color_stop_rgb(ring, 0, G(226), G(226), G(226));
  cairo_pattern_add_color_stop_rgb(ring, 0.5, G(206), G(206), G(206));
  cairo_pattern_add_color_stop_rgb(ring, 1, G(176), G(176), G(176));
  cairo_set_source(cr, ring);
  cairo_fill(cr);
  cairo_pattern_destroy(ring);
  // Dark grey band (79, 77, 77).
  cairo_new_path(cr);
  cairo_arc(cr, kCx, kCy, kR * 0.84, 0, 2 * kPi);
  cairo_set_source_rgb(cr, G(79), G(77), G(77));
  cairo_fill(cr);
  // Mid-grey glass centre (137, 135, 135), domed.
  cairo_new_path(cr);
  cairo_arc(cr, kCx, kCy, kR * 0.68, 0, 2 * kPi);
  cairo_pattern_t* glass = cairo_pattern_create_radial(kCx, kCy - 20, 10, kCx, kCy, kR * 0.68);
  cairo_pattern_add_color_stop_rgb(glass, 0, G(150), G(148), G(148));
  cairo_pattern_add_color_stop_rgb(glass, 0.7, G(137), G(135), G(135));
  cairo_pattern_add_color_stop_rgb(glass, 1, G(104), G(102), G(102));
  cairo_set_source(cr, glass);
  cairo_fill(cr);
  cairo_pattern_destroy(glass);
  // Elliptical highlight in the upper half.
  cairo_save(cr);
  cairo_translate(cr, kCx, kCy - 52);
  cairo_scale(cr, 1.0, 0.55);
  cairo_arc(cr, 0, 0, 62, 0, 2 * kPi);
  cairo_pattern_t* hi = cairo_pattern_create_radial(0, -10, 0, 0, 0, 62);
  cairo_pattern_add_color_stop_rgba(hi, 0, 1, 1, 1, 0.75);
  cairo_pattern_add_color_stop_rgba(hi, 0.6, 1, 1, 1, 0.35);
  cairo_pattern_add_color_stop_rgba(hi, 1, 1, 1, 1, 0.0);
  cairo_set_source(cr, hi);
  cairo_fill(cr);
  cairo_pattern_destroy(hi);
  cairo_restore(cr);
  return s;
}

}  // namespace artgen
