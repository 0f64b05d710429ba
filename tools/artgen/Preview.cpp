// The assembled editor at its default settings, drawn the way the editor
// composes it: faceplate, labels, lit LED, then the controls.
#include "tools/artgen/Drawings.h"
#include "tools/artgen/PrintedText.h"

namespace artgen {
namespace {

// Strips stack their frames top to bottom, each frameH tall: clipping to one frame's rectangle and
// shifting the source up by frame*frameH shows only that frame, e.g. frame 50 is drawn from y -
// 50*kKnobFrame.
void Frame(cairo_t* cr, cairo_surface_t* strip, int frameH, int frame, double x, double y) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, cairo_image_surface_get_width(strip), frameH);
  cairo_clip(cr);
  cairo_set_source_surface(cr, strip, x, y - frame * frameH);
  cairo_paint(cr);
  cairo_restore(cr);
}

// A pill-shaped bar 198 by 7 at (12, 279): white overall, its left 99 pixels black inside the
// pill, then a black one-pixel outline.
void Slider(cairo_t* cr) {
  const double x = 12, y = 279, w = 198, h = 7, r = 3.5;
  cairo_new_path(cr);
  cairo_arc(cr, x + r, y + r, r, 0.5 * kPi, 1.5 * kPi);
  cairo_arc(cr, x + w - r, y + r, r, 1.5 * kPi, 0.5 * kPi);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  // Saving before the clip lets the restore drop it again; fill_preserve keeps the pill path so it
  // can serve as the clip.
  cairo_save(cr);
  cairo_fill_preserve(cr);
  cairo_clip_preserve(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, x, y, 99, h);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
  // The radius is inset by half a pixel so the one-pixel stroke sits wholly inside the pill's
  // edge.
  cairo_arc(cr, x + r, y + r, r - 0.5, 0.5 * kPi, 1.5 * kPi);
  cairo_arc(cr, x + w - r, y + r, r - 0.5, 1.5 * kPi, 0.5 * kPi);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

}  // namespace

TSurface DrawPreview(cairo_surface_t* face, cairo_surface_t* ledOn, cairo_surface_t* knob,
                     cairo_surface_t* button, cairo_surface_t* toggle) {
  TSurface s = NewImage(kFaceW, kFaceH);
  TContext c = NewContext(s);
  cairo_t* cr = c.get();
  cairo_set_source_surface(cr, face, 0, 0);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  PrintAt(cr, TFace::Mono, "INPUT LEVEL 0dB", 9, 11, 266 + 8);
  PrintAt(cr, TFace::MonoBold, "by Velmo", 10.3, 159, 240 + 10);
  cairo_save(cr);
  cairo_translate(cr, 93, 89);
  // Shrinks the 256-pixel LED picture to 35 pixels; the GOOD filter is set on the source after it
  // exists, since cairo_set_source_surface makes a new pattern.
  cairo_scale(cr, 35.0 / 256, 35.0 / 256);
  cairo_set_source_surface(cr, ledOn, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  // The controls come after the faceplate, labels and LED so that they paint over them.
  Frame(cr, toggle, kSwitchFrame, 0, 19, 220);
  Frame(cr, knob, kKnobFrame, 50, 35, 40);
  Frame(cr, knob, kKnobFrame, 50, 123, 40);
  Slider(cr);
  Frame(cr, button, kButtonFrame, 0, 64, 119);
  return s;
}

}  // namespace artgen
