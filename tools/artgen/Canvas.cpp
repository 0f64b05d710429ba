/*
 * The cairo helpers the drawings share. NewImage and NewMask return owning handles, and DrawStrip
 * stacks separately drawn frames into one tall surface. ToBitmap turns cairo's premultiplied words
 * into a straight-alpha bitmap. BlurMask softens A8 masks for DropShadow, while HashNoise and
 * KnurledRing supply texture and shading.
 */
#include "tools/artgen/Canvas.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace artgen {

TSurface NewImage(int width, int height) {
  return TSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

TSurface NewMask(int width, int height) {
  return TSurface(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
}

TContext NewContext(const TSurface& s) { return TContext(cairo_create(s.get())); }

TSurface DrawStrip(int width, int frameHeight, int frames,
                   const std::function<void(cairo_t*, int)>& drawFrame) {
  TSurface strip = NewImage(width, frameHeight * frames);
  TContext c = NewContext(strip);
  // Each frame gets its own surface, so its drawing is clipped to width x frameHeight and starts
  // with a fresh transform. Frame i lands at y = i * frameHeight; with frameHeight 94, frame 1
  // starts at row 94.
  for (int i = 0; i < frames; ++i) {
    TSurface frame = NewImage(width, frameHeight);
    {
      TContext fc = NewContext(frame);
      drawFrame(fc.get(), i);
    }
    cairo_set_source_surface(c.get(), frame.get(), 0, i * frameHeight);
    cairo_paint(c.get());
  }
  return strip;
}

namespace {

// cairo stores premultiplied 0xAARRGGBB words; a bitmap holds straight alpha.
uint8_t Unpremultiply(uint32_t c, uint32_t a) {
  // Adding a / 2 rounds to nearest: c = 64, a = 128 gives (16320 + 64) / 128 = 128. ToBitmap never
  // passes a = 0.
  const uint32_t v = (c * 255 + a / 2) / a;
  return static_cast<uint8_t>(v > 255 ? 255 : v);
}

}  // namespace

gui::TBitmap ToBitmap(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  gui::TBitmap bitmap(w, h);
  for (int y = 0; y < h; ++y) {
    // Rows are addressed through stride, which can be wider than w * 4.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    gui::TColor* out = bitmap.Row(y);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      if (a == 0) continue;  // the bitmap starts fully clear
      out[x] = {Unpremultiply((p >> 16) & 0xff, a), Unpremultiply((p >> 8) & 0xff, a),
                Unpremultiply(p & 0xff, a), static_cast<uint8_t>(a)};
    }
  }
  return bitmap;
}

namespace {

// One box pass of radius r over n samples spaced `step` apart, edges clamped to 0.
void BoxPass(uint8_t* p, int n, int step, int r, std::vector<int>& tmp) {
  // Results go to tmp first so that later windows still read unblurred samples.
  tmp.assign(static_cast<size_t>(n), 0);
  const int window = 2 * r + 1;
  int sum = 0;
  auto at = [&](int i) { return (i < 0 || i >= n) ? 0 : static_cast<int>(p[i * step]); };
  // The running sum starts over -r..r; each step adds the sample entering and drops the one
  // leaving. With r = 1 over 0, 255, 0, the first output is (255 + 1) / 3 = 85.
  for (int i = -r; i <= r; ++i) sum += at(i);
  for (int i = 0; i < n; ++i) {
    tmp[static_cast<size_t>(i)] = (sum + window / 2) / window;
    sum += at(i + r + 1) - at(i - r);
  }
  for (int i = 0; i < n; ++i) p[i * step] = static_cast<uint8_t>(tmp[static_cast<size_t>(i)]);
}

}  // namespace

void BlurMask(cairo_surface_t* mask, int radius) {
  if (radius <= 0) return;
  cairo_surface_flush(mask);
  uint8_t* data = cairo_image_surface_get_data(mask);
  const int w = cairo_image_surface_get_width(mask);
  const int h = cairo_image_surface_get_height(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  std::vector<int> tmp;
  // Columns reuse BoxPass with step = stride, so the blur is done in place.
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) BoxPass(data + y * stride, w, 1, radius, tmp);
    for (int x = 0; x < w; ++x) BoxPass(data + x, h, stride, radius, tmp);
  }
  cairo_surface_mark_dirty(mask);
}

double HashNoise(int x, int y, unsigned salt) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
               salt * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The low 16 bits, 0..65535, divided by 32767.5 give 0..2, shifted to -1..1.
  return static_cast<double>(h & 0xffffu) / 32767.5 - 1.0;
}

void KnurledRing(cairo_t* cr, double cx, double cy, double r0, double r1, int ridges,
                 double base, double contrast) {
  for (int i = 0; i < ridges; ++i) {
    const double a0 = 2 * kPi * i / ridges;
    const double a1 = 2 * kPi * (i + 1) / ridges;
    const double mid = 0.5 * (a0 + a1);
    // Light from the upper left: ridges facing it are bright, the far side dark;
    // within each ridge one flank catches the light and the other does not.
    const double facing = std::cos(mid - (-3 * kPi / 4));
    // Each ridge is split at mid into two flanks, one lightened by 0.55 * contrast scaled by
    // facing and the other darkened.
    for (int half = 0; half < 2; ++half) {
      const double b0 = half == 0 ? a0 : mid;
      const double b1 = half == 0 ? mid : a1;
      const double flank = half == 0 ? 0.55 : -0.55;
      // With base 150 and contrast 80, the lit flank of the ridge facing the light gets 150 + 80 *
      // (0.65 + 0.55) = 246.
      const double level = base + contrast * (0.65 * facing + flank * (0.6 + 0.4 * facing));
      cairo_new_path(cr);
      cairo_arc(cr, cx, cy, r1, b0, b1);
      cairo_arc_negative(cr, cx, cy, r0, b1, b0);
      cairo_close_path(cr);
      const double g = G(std::fmax(0.0, std::fmin(255.0, level)));
      // The level is clamped to 0..255; blue sits 2% above grey, capped at 1.
      cairo_set_source_rgb(cr, g, g, g * 1.02 > 1 ? 1 : g * 1.02);
      cairo_fill(cr);
    }
  }
}

}  // namespace artgen
