// Straight-alpha "over" compositing of one pixel onto another, in integers,
// each channel rounded to the nearest value.
#pragma once

#include <cstdint>

#include "toolkit/gui/Bitmap.h"

namespace gui {

// Rounds x / 255 to the nearest integer; exact for 0 <= x <= 65535.
constexpr uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// src over dst, where src is first weighted by an extra coverage 0..255
// (255 = the source pixel as it stands).
//   out.a = a + d.a (1 - a)
//   out.c = (s.c a + d.c d.a (1 - a)) / out.a        with a = s.a * coverage
constexpr TColor BlendOver(TColor dst, TColor src, uint32_t coverage = 255) {
  const uint32_t sa = coverage == 255 ? src.a : Div255(src.a * coverage);
  if (sa == 0) return dst;
  if (sa == 255) return TColor{src.r, src.g, src.b, 255};
  const uint32_t inv = 255 - sa;
  if (dst.a == 255) {
    return TColor{static_cast<uint8_t>(Div255(src.r * sa + dst.r * inv)),
                  static_cast<uint8_t>(Div255(src.g * sa + dst.g * inv)),
                  static_cast<uint8_t>(Div255(src.b * sa + dst.b * inv)), 255};
  }
  // General case; weights in units of 1/65025.
  const uint32_t ws = sa * 255;
  const uint32_t wd = dst.a * inv;
  const uint32_t w = ws + wd;  // > 0 because sa > 0
  const auto mix = [&](uint32_t s, uint32_t d) {
    return static_cast<uint8_t>((s * ws + d * wd + w / 2) / w);
  };
  return TColor{mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b),
                static_cast<uint8_t>(Div255(w))};
}

}  // namespace gui
