// The toggle switch strip: a miniature bat-lever switch with a knurled ring
// nut; frame 0 lever up, frame 1 lever down.
#include <cmath>

#include "tools/artgen/Drawings.h"

namespace artgen {
namespace {

constexpr double kC = 20.0;
constexpr double kNutR = 10.5;
constexpr double kReach = 11.5;   // centre of the bat's ball from the pivot
constexpr double kBallR = 3.3;

// The lever along -y (dir -1, up) or +y (dir +1, down), pivot at the centre.
void LeverPath(cairo_t* cr, double dir) {
  cairo_new_path(cr);
  const double y1 = kC + dir * kReach;
  cairo_move_to(cr, kC - 2.2, kC);
  cairo_line_to(cr, kC - 2.9, y1);
  cairo_arc(cr, kC, y1, kBallR, kPi, 2 * kPi);
  cairo_line_to(cr, kC + 2.9, y1);
  cairo_line_to(cr, kC + 2.2, kC);
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, kC, y1, kBallR, 0, 2 * kPi);
}

void DrawFrame(cairo_t* cr, bool down) {
  const double dir = down ? 1.0 : -1.0;
  // Shadows of the nut and of the lever, to the lower right.
  DropShadow(cr, kSwitchFrame, kSwitchFrame, 1.5, 2.0, 1, 0.8, [](cairo_t* m) {
    cairo_arc(m, kC, kC, kNutR, 0, 2 * kPi);
  });
  // Knurled ring nut.
  cairo_new_path(cr);
  cairo_arc(cr, kC, kC, kNutR, 0, 2 * kPi);
  cairo_set_source_rgb(cr, G(120), G(122), G(126));
  cairo_fill(cr);
  KnurledRing(cr, kC, kC, 7.2, kNutR - 0.3, 22, 150, 85);
  cairo_new_path(cr);
  cairo_arc(cr, kC, kC, kNutR - 0.4, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  // Bushing: a smaller chrome collar with the dark hole the lever comes out of.
  cairo_new_path(cr);
  cairo_arc(cr, kC, kC, 6.6, 0, 2 * kPi);
  cairo_pattern_t* collar = cairo_pattern_create_radial(kC - 2.5, kC - 2.5, 0.5, kC, kC, 6.6);
  cairo_pattern_add_color_stop_rgb(collar, 0, G(250), G(250), G(252));
  cairo_pattern_add_color_stop_rgb(collar, 0.6, G(160), G(162), G(168));
  cairo_pattern_add_color_stop_rgb(collar, 1, G(70), G(72), G(76));
  cairo_set_source(cr, collar);
  cairo_fill(cr);
  cairo_pattern_destroy(collar);
  cairo_new_path(cr);
  cairo_arc(cr, kC, kC, 3.4, 0, 2 * kPi);
  cairo_set_source_rgb(cr, G(16), G(16), G(18));
  cairo_fill(cr);

  // Lever shadow falls onto the nut and the faceplate.
  DropShadow(cr, kSwitchFrame, kSwitchFrame, 2.2, 2.6, 1, 0.6, [&](cairo_t* m) { LeverPath(m, dir); });
  // The lever: a chrome rod, bright along its lit flank.
  LeverPath(cr, dir);
  cairo_pattern_t* rod = cairo_pattern_create_linear(kC - 3.6, 0, kC + 3.6, 0);
  cairo_pattern_add_color_stop_rgb(rod, 0.0, G(110), G(112), G(118));
  cairo_pattern_add_color_stop_rgb(rod, 0.3, G(250), G(250), G(252));
  cairo_pattern_add_color_stop_rgb(rod, 0.55, G(190), G(192), G(198));
  cairo_pattern_add_color_stop_rgb(rod, 1.0, G(62), G(64), G(70));
  cairo_set_source(cr, rod);
  cairo_fill(cr);
  cairo_pattern_destroy(rod);
  // The bat's ball end catches a glint.
  const double y1 = kC + dir * kReach;
  cairo_new_path(cr);
  cairo_arc(cr, kC, y1, kBallR, 0, 2 * kPi);
  cairo_pattern_t* ball = cairo_pattern_create_radial(kC - 1.3, y1 - 1.3, 0.2, kC, y1, kBallR);
  cairo_pattern_add_color_stop_rgb(ball, 0, G(255), G(255), G(255));
  cairo_pattern_add_color_stop_rgb(ball, 0.45, G(196), G(198), G(204));
  cairo_pattern_add_color_stop_rgb(ball, 1, G(80), G(82), G(88));
  cairo_set_source(cr, ball);
  cairo_fill(cr);
  cairo_pattern_destroy(ball);
}

}  // namespace

TSurface DrawSwitchStrip() {
  return DrawStrip(kSwitchFrame, kSwitchFrame, 2, [](cairo_t* cr, int i) { DrawFrame(cr, i == 1); });
}

}  // namespace artgen
