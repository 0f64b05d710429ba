// Collects the rectangles that need redrawing. Rectangles that overlap or
// touch are merged into their union, so the list stays short and no pixel
// is drawn twice in one pass.
#pragma once

#include <vector>

#include "toolkit/gui/Rect.h"

namespace gui {

class TDamage {
 public:
  // Everything added is limited to bounds (the window).
  explicit TDamage(const TRect& bounds) : bounds_(bounds) {}

  void Add(const TRect& rect);
  void AddAll() { Add(bounds_); }
  bool Empty() const { return rects_.empty(); }
  const std::vector<TRect>& Rects() const { return rects_; }
  // Returns the collected rectangles (pairwise disjoint) and starts afresh.
  std::vector<TRect> Take();

 private:
  TRect bounds_;
  std::vector<TRect> rects_;
};

}  // namespace gui
