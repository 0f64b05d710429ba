// Small helpers around cairo shared by every drawing of the generator.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>

#include "toolkit/gui/Bitmap.h"

namespace artgen {

constexpr double kPi = 3.14159265358979323846;

struct TSurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct TContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using TSurface = std::unique_ptr<cairo_surface_t, TSurfaceDeleter>;
using TContext = std::unique_ptr<cairo_t, TContextDeleter>;

// A cleared ARGB32 surface.
TSurface NewImage(int width, int height);
// A cleared 8-bit alpha surface.
TSurface NewMask(int width, int height);
TContext NewContext(const TSurface& s);

// A strip of `frames` pictures of width x frameHeight, top to bottom: frame
// i is drawn by drawFrame(cr, i) on a surface of its own, then put in place.
TSurface DrawStrip(int width, int frameHeight, int frames,
                   const std::function<void(cairo_t*, int)>& drawFrame);

// The pixels of an ARGB32 surface, un-premultiplied to straight RGBA.
gui::TBitmap ToBitmap(cairo_surface_t* surface);

// Blurs an A8 surface in place with three box passes of the given radius
// along each axis (close to a Gaussian of sigma ~ radius).
void BlurMask(cairo_surface_t* mask, int radius);

// Paints black through a blurred copy of whatever `shape` draws into a mask,
// shifted by (dx, dy), at the given opacity: a soft drop shadow.
template <typename Shape>
void DropShadow(cairo_t* cr, int width, int height, double dx, double dy, int blur,
                double opacity, Shape&& shape) {
  TSurface mask = NewMask(width, height);
  TContext mc = NewContext(mask);
  cairo_translate(mc.get(), dx, dy);
  shape(mc.get());
  cairo_fill(mc.get());
  mc.reset();
  BlurMask(mask.get(), blur);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, opacity);
  cairo_mask_surface(cr, mask.get(), 0, 0);
  cairo_restore(cr);
}

// Deterministic hash noise in [-1, 1] for integer coordinates.
double HashNoise(int x, int y, unsigned salt);

// Grey level 0..255 to cairo's 0..1.
inline double G(double level) { return level / 255.0; }

// Knurled ring between radii r0 and r1 around (cx, cy): `ridges` ridges lit
// from the upper left on a metal of base level `base` (0..255).
void KnurledRing(cairo_t* cr, double cx, double cy, double r0, double r1, int ridges,
                 double base, double contrast);

}  // namespace artgen
