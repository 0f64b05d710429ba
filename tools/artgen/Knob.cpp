// The knob strip: a glossy black knob with a chicken-head pointer bar, one
// frame per step of 270/99 degrees from lower left to lower right.
#include <cmath>

#include "tools/artgen/Drawings.h"

namespace artgen {
namespace {

constexpr double kC = 32.0;       // centre of the frame
constexpr double kBodyR = 19.0;   // body spans columns and rows 13..50
constexpr double kTip = 27.5;     // narrow end of the bar, from the centre
constexpr double kTail = 18.5;    // wide end of the bar, from the centre
constexpr double kTipHalf = 3.4, kTailHalf = 8.2;

// The bar in a frame whose "up" is the pointer direction (u grows upwards).
void BarPath(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_arc(cr, 0, -(kTip - kTipHalf), kTipHalf, kPi, 2 * kPi);
  cairo_line_to(cr, kTailHalf, kTail - kTailHalf);
  cairo_arc(cr, 0, kTail - kTailHalf, kTailHalf, 0, kPi);
  cairo_close_path(cr);
}

void RotateTo(cairo_t* cr, double cx, double cy, double degrees) {
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, degrees * kPi / 180.0);
}

void DrawFrame(cairo_t* cr, double angle) {
  // Shadow of the whole knob onto the faceplate, to the lower right.
  DropShadow(cr, kKnobFrame, kKnobFrame, 1.6, 2.4, 2, 0.75, [&](cairo_t* m) {
    cairo_new_path(m);
    cairo_arc(m, kC, kC, kBodyR, 0, 2 * kPi);
    cairo_fill(m);
    cairo_save(m);
    RotateTo(m, kC, kC, angle);
    BarPath(m);
    cairo_restore(m);
  });

  // Body: glossy black dome lit from the upper left.
  cairo_new_path(cr);
  cairo_arc(cr, kC, kC, kBodyR, 0, 2 * kPi);
  cairo_pattern_t* dome = cairo_pattern_create_radial(kC - 7, kC - 8, 1, kC, kC, kBodyR);
  cairo_pattern_add_color_stop_rgb(dome, 0.0, G(92), G(92), G(96));
  cairo_pattern_add_color_stop_rgb(dome, 0.35, G(36), G(36), G(39));
  cairo_pattern_add_color_stop_rgb(dome, 0.85, G(12), G(12), G(13));
  cairo_pattern_add_color_stop_rgb(dome, 1.0, G(4), G(4), G(4));
  cairo_set_source(cr, dome);
  cairo_fill(cr);
  cairo_pattern_destroy(dome);
  // Fluted grip around the edge, black on black, just catching the light.
  KnurledRing(cr, kC, kC, kBodyR - 2.6, kBodyR, 48, 22, 16);
  // Skirt edge: a bright rim on the lit side, a faint one on the far side.
  cairo_new_path(cr);
  cairo_arc(cr, kC, kC, kBodyR - 0.6, 0, 2 * kPi);
  cairo_pattern_t* edge = cairo_pattern_create_linear(kC - kBodyR, kC - kBodyR, kC + kBodyR, kC + kBodyR);
  cairo_pattern_add_color_stop_rgba(edge, 0.0, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(edge, 0.45, 1, 1, 1, 0.05);
  cairo_pattern_add_color_stop_rgba(edge, 1.0, 1, 1, 1, 0.18);
  cairo_set_source(cr, edge);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  cairo_pattern_destroy(edge);
  // Fine concentric turning marks on the top face.
  for (double r = 6; r < kBodyR - 2; r += 2.0) {
    cairo_new_path(cr);
    cairo_arc(cr, kC, kC, r, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.035);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
  }
  // Specular glint of the gloss.
  cairo_save(cr);
  cairo_translate(cr, kC - 7.5, kC - 9.5);
  cairo_rotate(cr, -kPi / 4);
  cairo_scale(cr, 1.0, 0.45);
  cairo_pattern_t* glint = cairo_pattern_create_radial(0, 0, 0, 0, 0, 7);
  cairo_pattern_add_color_stop_rgba(glint, 0, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(glint, 1, 1, 1, 1, 0);
  cairo_arc(cr, 0, 0, 7, 0, 2 * kPi);
  cairo_set_source(cr, glint);
  cairo_fill(cr);
  cairo_pattern_destroy(glint);
  cairo_restore(cr);

  // The bar's shadow on the body and beyond.
  DropShadow(cr, kKnobFrame, kKnobFrame, 1.2, 1.8, 1, 0.7, [&](cairo_t* m) {
    RotateTo(m, kC, kC, angle);
    BarPath(m);
  });

  // The bar: dark, rounded along its length (lighter ridge, dark flanks).
  cairo_save(cr);
  RotateTo(cr, kC, kC, angle);
  BarPath(cr);
  cairo_pattern_t* ridge = cairo_pattern_create_linear(-kTailHalf, 0, kTailHalf, 0);
  cairo_pattern_add_color_stop_rgb(ridge, 0.0, G(6), G(6), G(6));
  cairo_pattern_add_color_stop_rgb(ridge, 0.3, G(30), G(30), G(32));
  cairo_pattern_add_color_stop_rgb(ridge, 0.5, G(44), G(44), G(46));
  cairo_pattern_add_color_stop_rgb(ridge, 0.7, G(28), G(28), G(30));
  cairo_pattern_add_color_stop_rgb(ridge, 1.0, G(6), G(6), G(6));
  cairo_set_source(cr, ridge);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(ridge);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.9);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  cairo_restore(cr);

  // Gloss on the bar lit from the upper left, independent of its turn.
  cairo_save(cr);
  RotateTo(cr, kC, kC, angle);
  BarPath(cr);
  cairo_clip(cr);
  cairo_identity_matrix(cr);
  cairo_pattern_t* sheen = cairo_pattern_create_linear(kC - 20, kC - 20, kC + 14, kC + 14);
  cairo_pattern_add_color_stop_rgba(sheen, 0.0, 1, 1, 1, 0.22);
  cairo_pattern_add_color_stop_rgba(sheen, 1.0, 1, 1, 1, 0.0);
  cairo_set_source(cr, sheen);
  cairo_paint(cr);
  cairo_pattern_destroy(sheen);
  cairo_restore(cr);

  // The thin light line on the narrow end.
  cairo_save(cr);
  RotateTo(cr, kC, kC, angle);
  cairo_move_to(cr, 0, -6);
  cairo_line_to(cr, 0, -(kTip - 2.2));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 1.7);
  cairo_set_source_rgb(cr, G(242), G(240), G(232));
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

TSurface DrawKnobStrip() {
  return DrawStrip(kKnobFrame, kKnobFrame, kKnobFrames,
                   [](cairo_t* cr, int i) { DrawFrame(cr, KnobAngleDegrees(i)); });
}

}  // namespace artgen
