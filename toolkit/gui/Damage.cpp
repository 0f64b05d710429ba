#include "toolkit/gui/Damage.h"

#include <utility>

namespace gui {

namespace {

// True when a and b overlap or share a stretch of edge; rectangles that
// meet only at a corner stay apart.
bool Adjoins(const TRect& a, const TRect& b) {
  const bool xTouch = a.left <= b.Right() && b.left <= a.Right();
  const bool yTouch = a.top <= b.Bottom() && b.top <= a.Bottom();
  const bool xOverlap = a.left < b.Right() && b.left < a.Right();
  const bool yOverlap = a.top < b.Bottom() && b.top < a.Bottom();
  return (xTouch && yOverlap) || (xOverlap && yTouch);
}

}  // namespace

void TDamage::Add(const TRect& rect) {
  TRect grown = rect.Intersect(bounds_);
  if (grown.Empty()) return;
  // Swallow every collected rectangle that the growing one meets; a union can
  // reach further rectangles, so look again after each merge.
  for (size_t i = 0; i < rects_.size();) {
    if (Adjoins(grown, rects_[i])) {
      grown = grown.Union(rects_[i]);
      rects_[i] = rects_.back();
      rects_.pop_back();
      i = 0;
    } else {
      ++i;
    }
  }
  rects_.push_back(grown);
}

std::vector<TRect> TDamage::Take() {
  std::vector<TRect> out = std::move(rects_);
  rects_.clear();
  return out;
}

}  // namespace gui
