#include <gtest/gtest.h>

#include "toolkit/gui/Canvas.h"

namespace {

using gui::TBitmap;
using gui::TColor;
using gui::TRect;

constexpr TColor kGround{70, 70, 70, 255};

TBitmap Solid(int w, int h, TColor c) {
  TBitmap b(w, h);
  for (int i = 0; i < w * h; ++i) b.Data()[i] = c;
  return b;
}

// A vertical strip of three 4 x 3 frames; frame i is filled with shade
// 10 * (i + 1) and has a clear left column.
TBitmap Strip() {
  TBitmap b(4, 9);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 4; ++x) {
      const auto v = static_cast<uint8_t>(10 * (y / 3 + 1));
      b.SetPixel(x, y, x == 0 ? TColor{255, 0, 0, 0} : TColor{v, v, v, 255});
    }
  }
  return b;
}

TEST(DrawBitmap, FilmstripFrameLandsWithClearPartsShowingTheGround) {
  TBitmap target = Solid(10, 10, kGround);
  gui::TCanvas canvas(target);
  canvas.DrawBitmap(Strip(), TRect{0, 3, 4, 3}, 2, 5);  // frame 1
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 3 && x < 6 && y >= 5 && y < 8;
      EXPECT_EQ(target.Pixel(x, y), inside ? (TColor{20, 20, 20, 255}) : kGround) << x << "," << y;
    }
  }
}

TEST(DrawBitmap, PartiallyOutsideTheTargetClipOrSource) {
  const TBitmap strip = Strip();
  TBitmap target = Solid(5, 5, kGround);
  gui::TCanvas canvas(target);
  // Hanging over the top-left corner: only the frame's lower right shows.
  canvas.DrawBitmap(strip, TRect{0, 6, 4, 3}, -2, -1);
  EXPECT_EQ(target.Pixel(0, 0), (TColor{30, 30, 30, 255}));
  EXPECT_EQ(target.Pixel(1, 1), (TColor{30, 30, 30, 255}));
  EXPECT_EQ(target.Pixel(2, 0), kGround);
  EXPECT_EQ(target.Pixel(0, 2), kGround);
  // A source rectangle reaching beyond the strip: rows past the end are skipped,
  // and what exists stays at its place.
  target = Solid(5, 5, kGround);
  canvas.DrawBitmap(strip, TRect{1, 7, 5, 5}, 0, 0);
  EXPECT_EQ(target.Pixel(0, 0), (TColor{30, 30, 30, 255}));
  EXPECT_EQ(target.Pixel(2, 1), (TColor{30, 30, 30, 255}));
  EXPECT_EQ(target.Pixel(3, 0), kGround);
  EXPECT_EQ(target.Pixel(0, 2), kGround);
  // A source rectangle starting left of and above the strip keeps its origin.
  target = Solid(5, 5, kGround);
  canvas.DrawBitmap(strip, TRect{-1, -1, 3, 3}, 0, 0);
  EXPECT_EQ(target.Pixel(0, 0), kGround);
  EXPECT_EQ(target.Pixel(1, 1), kGround);  // the strip's clear column
  EXPECT_EQ(target.Pixel(2, 1), (TColor{10, 10, 10, 255}));
  EXPECT_EQ(target.Pixel(2, 2), (TColor{10, 10, 10, 255}));
  // Clipped: nothing outside the clip changes.
  target = Solid(5, 5, kGround);
  canvas.SetClip({0, 0, 2, 5});
  canvas.DrawBitmap(strip, 0, 0);
  EXPECT_EQ(target.Pixel(1, 0), (TColor{10, 10, 10, 255}));
  EXPECT_EQ(target.Pixel(2, 0), kGround);
  // Entirely outside: no effect, no fault.
  canvas.SetClip(target.Bounds());
  canvas.DrawBitmap(strip, 100, 100);
  canvas.DrawBitmap(strip, -100, -100);
  canvas.DrawBitmap(strip, TRect{0, 50, 4, 3}, 0, 0);
  EXPECT_EQ(target.Pixel(4, 4), kGround);
}

struct TFitCase {
  gui::TSize src, box, expected;
};

class Fit : public testing::TestWithParam<TFitCase> {};

TEST_P(Fit, KeepsTheAspectRatioTruncatingToWholePixels) {
  EXPECT_EQ(gui::FitProportional(GetParam().src, GetParam().box), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Fit,
    testing::Values(TFitCase{{256, 256}, {35, 35}, {35, 35}},  // the lit LED
                    TFitCase{{297, 298}, {9, 9}, {8, 9}},      // the unlit LED: 9 * 297 / 298 = 8.97
                    TFitCase{{298, 297}, {9, 9}, {9, 8}},
                    TFitCase{{300, 100}, {35, 35}, {35, 11}},
                    TFitCase{{100, 300}, {35, 20}, {6, 20}},
                    TFitCase{{1000, 10}, {9, 9}, {9, 1}},      // never below one pixel
                    TFitCase{{8, 9}, {9, 9}, {8, 9}},          // already fits: not enlarged
                    TFitCase{{0, 9}, {9, 9}, {0, 0}}));

TEST(ScaleArea, AveragesTheCoveredSourceArea) {
  // Three grey columns into two: each destination pixel covers one and a half.
  TBitmap src(3, 1);
  src.SetPixel(0, 0, {0, 0, 0, 255});
  src.SetPixel(1, 0, {90, 90, 90, 255});
  src.SetPixel(2, 0, {180, 180, 180, 255});
  const TBitmap out = gui::ScaleArea(src, {2, 1});
  EXPECT_EQ(out.Pixel(0, 0), (TColor{30, 30, 30, 255}));     // (0 + 45) / 1.5
  EXPECT_EQ(out.Pixel(1, 0), (TColor{150, 150, 150, 255}));  // (45 + 180) / 1.5
}

TEST(ScaleArea, WeightsColoursByAlpha) {
  // A clear red pixel beside an opaque blue one: no red bleeds in, the alpha halves.
  TBitmap src(2, 2);
  for (int y = 0; y < 2; ++y) {
    src.SetPixel(0, y, {255, 0, 0, 0});
    src.SetPixel(1, y, {0, 0, 255, 255});
  }
  EXPECT_EQ(gui::ScaleArea(src, {1, 1}).Pixel(0, 0), (TColor{0, 0, 255, 128}));
  EXPECT_EQ(gui::ScaleArea(TBitmap(5, 5), {2, 2}).Pixel(1, 1), (TColor{0, 0, 0, 0}));
}

// A disc picture like the LEDs: scaling keeps the colour of uniform regions
// exactly, stays symmetric and leaves the clear corners clear.
TEST(ScaleArea, LedSizedPictures) {
  for (const auto& [w, h, box] : {std::tuple{256, 256, 35}, std::tuple{297, 298, 9}}) {
    TBitmap src(w, h);
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 1;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        if (dx * dx + dy * dy <= r * r) src.SetPixel(x, y, {200, 100, 50, 255});
      }
    }
    const TBitmap out = gui::ScaleToFit(src, {box, box});
    const gui::TSize size{out.Width(), out.Height()};
    ASSERT_EQ(size, gui::FitProportional({w, h}, {box, box}));
    EXPECT_EQ(out.Pixel(0, 0).a, 0);
    EXPECT_EQ(out.Pixel(size.width / 2, size.height / 2), (TColor{200, 100, 50, 255}));
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        const TColor p = out.Pixel(x, y);
        if (p.a != 0) {
          EXPECT_EQ(p, (TColor{200, 100, 50, p.a})) << x << "," << y;
        }
        if (w == h) {
          EXPECT_EQ(p.a, out.Pixel(size.width - 1 - x, y).a);
        }
      }
    }
  }
}

TEST(DrawScaled, PlacesTheFittedPictureAtTheBoxTopLeft) {
  TBitmap target = Solid(12, 12, kGround);
  gui::TCanvas canvas(target);
  canvas.DrawScaled(Solid(297, 298, {1, 2, 3, 255}), TRect{2, 1, 9, 9});
  EXPECT_EQ(target.Pixel(2, 1), (TColor{1, 2, 3, 255}));
  EXPECT_EQ(target.Pixel(9, 9), (TColor{1, 2, 3, 255}));  // 8 wide, 9 high
  EXPECT_EQ(target.Pixel(10, 5), kGround);
  EXPECT_EQ(target.Pixel(5, 10), kGround);
  EXPECT_EQ(target.Pixel(1, 1), kGround);
}

}  // namespace
