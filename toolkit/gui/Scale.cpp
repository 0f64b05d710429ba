// Proportional fitting and area-averaging resampling.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "toolkit/gui/Canvas.h"

namespace gui {

TSize FitProportional(TSize src, TSize box) {
  if (src.width <= 0 || src.height <= 0 || box.width <= 0 || box.height <= 0) return TSize{};
  if (src.width <= box.width && src.height <= box.height) return src;  // never enlarges
  const int64_t sw = src.width, sh = src.height, bw = box.width, bh = box.height;
  int64_t w = 0, h = 0;
  // Fill the box along the source's longer side, then check the other side.
  if (sw > sh) {
    w = bw;
    h = bw * sh / sw;
    if (h > bh) { h = bh; w = bh * sw / sh; }
  } else {
    h = bh;
    w = bh * sw / sh;
    if (w > bw) { w = bw; h = bw * sh / sw; }
  }
  return TSize{static_cast<int>(std::max<int64_t>(1, w)), static_cast<int>(std::max<int64_t>(1, h))};
}

namespace {

struct TSpan {
  int first;                     // first source index under the destination pixel
  std::vector<uint32_t> weight;  // overlap with each source index from first on
};

// Destination pixel d covers source positions [d * n, (d + 1) * n) measured
// in units of 1/m source pixel, where n source pixels map onto m; each
// source pixel s covers [s * m, (s + 1) * m). Weights are exact integers that
// sum to n for every destination pixel.
std::vector<TSpan> Spans(int n, int m) {
  std::vector<TSpan> spans(static_cast<size_t>(m));
  for (int d = 0; d < m; ++d) {
    const int64_t lo = static_cast<int64_t>(d) * n, hi = lo + n;
    TSpan& span = spans[static_cast<size_t>(d)];
    span.first = static_cast<int>(lo / m);
    for (int64_t s = span.first; s * m < hi && s < n; ++s) {
      const int64_t a = std::max(lo, s * m), b = std::min(hi, (s + 1) * m);
      span.weight.push_back(static_cast<uint32_t>(b - a));
    }
  }
  return spans;
}

}  // namespace

TBitmap ScaleArea(const TBitmap& src, TSize size) {
  if (src.Empty() || size.width <= 0 || size.height <= 0) return TBitmap{};
  TBitmap out(size.width, size.height);
  const std::vector<TSpan> xs = Spans(src.Width(), size.width);
  const std::vector<TSpan> ys = Spans(src.Height(), size.height);
  const uint64_t area = static_cast<uint64_t>(src.Width()) * static_cast<uint64_t>(src.Height());

  std::vector<uint64_t> acc(static_cast<size_t>(size.width) * 4);
  for (int dy = 0; dy < size.height; ++dy) {
    std::fill(acc.begin(), acc.end(), 0);
    const TSpan& sy = ys[static_cast<size_t>(dy)];
    for (size_t j = 0; j < sy.weight.size(); ++j) {
      const TColor* row = src.Row(sy.first + static_cast<int>(j));
      for (int dx = 0; dx < size.width; ++dx) {
        const TSpan& sx = xs[static_cast<size_t>(dx)];
        uint64_t r = 0, g = 0, b = 0, a = 0;
        for (size_t i = 0; i < sx.weight.size(); ++i) {
          const TColor p = row[sx.first + static_cast<int>(i)];
          const uint64_t wa = static_cast<uint64_t>(sx.weight[i]) * p.a;
          r += wa * p.r;
          g += wa * p.g;
          b += wa * p.b;
          a += wa;
        }
        uint64_t* cell = &acc[static_cast<size_t>(dx) * 4];
        cell[0] += r * sy.weight[j];
        cell[1] += g * sy.weight[j];
        cell[2] += b * sy.weight[j];
        cell[3] += a * sy.weight[j];
      }
    }
    TColor* outRow = out.Row(dy);
    for (int dx = 0; dx < size.width; ++dx) {
      const uint64_t* cell = &acc[static_cast<size_t>(dx) * 4];
      const uint64_t a = cell[3];  // alpha times the covered area
      if (a == 0) continue;        // fully clear stays (0, 0, 0, 0)
      outRow[dx] = TColor{static_cast<uint8_t>((cell[0] + a / 2) / a),
                          static_cast<uint8_t>((cell[1] + a / 2) / a),
                          static_cast<uint8_t>((cell[2] + a / 2) / a),
                          static_cast<uint8_t>((a + area / 2) / area)};
    }
  }
  return out;
}

TBitmap ScaleToFit(const TBitmap& src, TSize box) {
  return ScaleArea(src, FitProportional(TSize{src.Width(), src.Height()}, box));
}

}  // namespace gui
