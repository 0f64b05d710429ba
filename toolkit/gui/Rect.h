// Integer rectangles in window pixels: left/top edge plus width/height.
#pragma once

#include <algorithm>

namespace gui {

struct TRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  constexpr int Right() const { return left + width; }    // one past the last column
  constexpr int Bottom() const { return top + height; }   // one past the last row
  constexpr bool Empty() const { return width <= 0 || height <= 0; }
  constexpr bool Contains(int x, int y) const {
    return x >= left && x < Right() && y >= top && y < Bottom();
  }
  constexpr bool Overlaps(const TRect& o) const {
    return !Empty() && !o.Empty() && left < o.Right() && o.left < Right() && top < o.Bottom() &&
           o.top < Bottom();
  }
  // The common part; an empty rectangle (width or height 0) when there is none.
  constexpr TRect Intersect(const TRect& o) const {
    const int l = std::max(left, o.left), t = std::max(top, o.top);
    const int r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
    if (r <= l || b <= t) return TRect{l, t, 0, 0};
    return TRect{l, t, r - l, b - t};
  }
  // The smallest rectangle holding both; an empty operand is ignored.
  constexpr TRect Union(const TRect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    const int l = std::min(left, o.left), t = std::min(top, o.top);
    return TRect{l, t, std::max(Right(), o.Right()) - l, std::max(Bottom(), o.Bottom()) - t};
  }
  constexpr TRect Offset(int dx, int dy) const { return TRect{left + dx, top + dy, width, height}; }
  constexpr bool operator==(const TRect&) const = default;
};

}  // namespace gui
