// An owned 8-bit RGBA pixel buffer with straight (not premultiplied) alpha,
// row-major, top row first. Header-only so that the image decoder can fill
// one without linking the renderer.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "toolkit/gui/Rect.h"

namespace gui {

struct TColor {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;
  constexpr bool operator==(const TColor&) const = default;
};

class TBitmap {
 public:
  TBitmap() = default;
  // All pixels start fully clear (0, 0, 0, 0). Throws std::invalid_argument
  // for negative sizes.
  TBitmap(int width, int height) : width_(width), height_(height) {
    if (width < 0 || height < 0) throw std::invalid_argument("negative bitmap size");
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  TRect Bounds() const { return TRect{0, 0, width_, height_}; }
  bool Empty() const { return pixels_.empty(); }

  // Unchecked row access; y must lie in 0 .. Height() - 1.
  TColor* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
  const TColor* Row(int y) const {
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }
  // Checked access (throws std::out_of_range).
  TColor Pixel(int x, int y) const { return pixels_.at(Index(x, y)); }
  void SetPixel(int x, int y, TColor c) { pixels_.at(Index(x, y)) = c; }

  TColor* Data() { return pixels_.data(); }
  const TColor* Data() const { return pixels_.data(); }

  bool operator==(const TBitmap&) const = default;

 private:
  size_t Index(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("pixel outside bitmap");
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<TColor> pixels_;
};

static_assert(sizeof(TColor) == 4, "TColor must be four packed bytes");

}  // namespace gui
