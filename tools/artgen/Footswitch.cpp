// The footswitch strip: a chrome stomp button with a knurled rim seen from
// above; frame 0 released (raised, casting a shadow), frame 1 pressed.
#include <cmath>

#include "tools/artgen/Drawings.h"

namespace artgen {
namespace {

constexpr double kC = 47.0;      // the button spans columns and rows 26..67
constexpr double kR = 21.0;
constexpr double kCapR = 14.5;

void Disc(cairo_t* cr, double r) {
  cairo_new_path(cr);
  cairo_arc(cr, kC, kC, r, 0, 2 * kPi);
}

void DrawFrame(cairo_t* cr, bool pressed) {
  if (!pressed) {
    DropShadow(cr, kButtonFrame, kButtonFrame, 4.0, 5.0, 3, 0.85, [](cairo_t* m) { Disc(m, kR); });
  }
  const double lift = pressed ? 18 : 0;  // a pressed button sits in the light

  // Rim: chrome base, then the knurling on top of it.
  Disc(cr, kR);
  cairo_pattern_t* base = cairo_pattern_create_linear(kC - kR, kC - kR, kC + kR, kC + kR);
  cairo_pattern_add_color_stop_rgb(base, 0, G(200 + lift / 2), G(202 + lift / 2), G(206 + lift / 2));
  cairo_pattern_add_color_stop_rgb(base, 1, G(70 + lift), G(72 + lift), G(76 + lift));
  cairo_set_source(cr, base);
  cairo_fill(cr);
  cairo_pattern_destroy(base);
  KnurledRing(cr, kC, kC, kCapR + 1.2, kR - 0.4, 40, 150 + lift, 80);
  // Outer lip and the groove between rim and cap.
  Disc(cr, kR - 0.5);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  Disc(cr, kCapR + 0.6);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.75);
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);

  // Cap: a raised dome when released; flatter and lighter when pressed.
  Disc(cr, kCapR);
  cairo_pattern_t* dome =
      pressed ? cairo_pattern_create_radial(kC - 3, kC - 3, 1, kC, kC, kCapR)
              : cairo_pattern_create_radial(kC - 5.5, kC - 6, 0.5, kC + 1, kC + 1, kCapR);
  if (pressed) {
    cairo_pattern_add_color_stop_rgb(dome, 0.0, G(246), G(247), G(250));
    cairo_pattern_add_color_stop_rgb(dome, 0.7, G(214), G(216), G(220));
    cairo_pattern_add_color_stop_rgb(dome, 1.0, G(184), G(186), G(190));
  } else {
    cairo_pattern_add_color_stop_rgb(dome, 0.0, G(255), G(255), G(255));
    cairo_pattern_add_color_stop_rgb(dome, 0.18, G(226), G(228), G(232));
    cairo_pattern_add_color_stop_rgb(dome, 0.6, G(140), G(142), G(148));
    cairo_pattern_add_color_stop_rgb(dome, 1.0, G(58), G(60), G(64));
  }
  cairo_set_source(cr, dome);
  cairo_fill(cr);
  cairo_pattern_destroy(dome);
  // Reflection of the room on the chrome: a soft dark band below the middle.
  if (!pressed) {
    cairo_save(cr);
    Disc(cr, kCapR);
    cairo_clip(cr);
    cairo_translate(cr, kC + 2, kC + 5);
    cairo_scale(cr, 1.0, 0.45);
    cairo_pattern_t* band = cairo_pattern_create_radial(0, 0, 0, 0, 0, 11);
    cairo_pattern_add_color_stop_rgba(band, 0, 0, 0, 0, 0.28);
    cairo_pattern_add_color_stop_rgba(band, 1, 0, 0, 0, 0);
    cairo_arc(cr, 0, 0, 11, 0, 2 * kPi);
    cairo_set_source(cr, band);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
    cairo_restore(cr);
  }
  // Bright edge of the cap on the lit side.
  cairo_new_path(cr);
  cairo_arc(cr, kC, kC, kCapR - 0.6, kPi * 0.9, kPi * 1.6);
  cairo_set_source_rgba(cr, 1, 1, 1, pressed ? 0.35 : 0.6);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
}

}  // namespace

TSurface DrawButtonStrip() {
  return DrawStrip(kButtonFrame, kButtonFrame, 2, [](cairo_t* cr, int i) { DrawFrame(cr, i == 1); });
}

}  // namespace artgen
