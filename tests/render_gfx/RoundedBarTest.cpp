#include <gtest/gtest.h>

#include <cmath>

#include "toolkit/gui/Canvas.h"

namespace {

using gui::TBitmap;
using gui::TColor;

constexpr TColor kGround{70, 70, 70, 255};
constexpr TColor kBlack{0, 0, 0, 255};
constexpr TColor kWhite{255, 255, 255, 255};
// The input slider: 198 x 7 at (12, 279), radius min(10, 99, 3.5).
constexpr gui::TRect kBox{12, 279, 198, 7};
constexpr gui::TBarStyle kStyle{10.0, kBlack, kWhite, kBlack};

// Split column for a slider value: 198 q rounded half to even.
int Split(double value) { return static_cast<int>(std::nearbyint(198.0 * (value + 200.0) / 400.0)); }

TBitmap DrawBar(int split) {
  TBitmap b(222, 294);
  gui::TCanvas canvas(b);
  canvas.Clear(b.Bounds(), kGround);
  canvas.DrawRoundedBar(kBox, kStyle, split);
  return b;
}

TColor At(const TBitmap& b, int col, int row) { return b.Pixel(kBox.left + col, kBox.top + row); }

struct TBarCase {
  double value;
  int blackColumns;  // inside columns that are black
};

class SliderBar : public testing::TestWithParam<TBarCase> {};

TEST_P(SliderBar, InsideSplitsAtTheRoundedColumnWithABlackOutline) {
  const int split = Split(GetParam().value);
  ASSERT_EQ(split, GetParam().blackColumns);
  const TBitmap b = DrawBar(split);
  // Away from the rounded ends every pixel is exact: outline rows black,
  // the inside black left of the split column and white from it on.
  for (int col = 4; col < 194; ++col) {
    EXPECT_EQ(At(b, col, 0), kBlack) << col;
    EXPECT_EQ(At(b, col, 6), kBlack) << col;
    for (int row = 1; row < 6; ++row) {
      EXPECT_EQ(At(b, col, row), col < split ? kBlack : kWhite) << col << "," << row;
    }
  }
  // Nothing outside the slider's rectangle changes.
  for (int x = 0; x < 222; ++x) {
    EXPECT_EQ(b.Pixel(x, kBox.top - 1), kGround);
    EXPECT_EQ(b.Pixel(x, kBox.Bottom()), kGround);
  }
  for (int y = kBox.top; y < kBox.Bottom(); ++y) {
    EXPECT_EQ(b.Pixel(kBox.left - 1, y), kGround);
    EXPECT_EQ(b.Pixel(kBox.Right(), y), kGround);
  }
}

INSTANTIATE_TEST_SUITE_P(Values, SliderBar,
                         testing::Values(TBarCase{-200, 0}, TBarCase{0, 99}, TBarCase{200, 198},
                                         TBarCase{105, 151} /* 150.975 */));

TEST(SliderBar, EndsAreRoundAntiAliasedAndOutlined) {
  const TBitmap b = DrawBar(Split(-200));  // white inside
  // The 3.5-pixel arc misses the corner pixel and cuts its neighbours.
  EXPECT_EQ(At(b, 0, 0), kGround);
  EXPECT_GT(At(b, 1, 0).r, 0);
  EXPECT_LT(At(b, 1, 0).r, 70);
  // The outline follows the arc: the outer column's middle is (nearly) black,
  // the middle of the end is the white inside, and between them the grey
  // steps are partial.
  EXPECT_LE(At(b, 0, 3).r, 5);
  EXPECT_EQ(At(b, 3, 3), kWhite);
  EXPECT_EQ(At(b, 194, 3), kWhite);
  EXPECT_LE(At(b, 197, 3).r, 5);
  const TColor edge = At(b, 1, 1);
  EXPECT_GT(edge.r, 0);
  EXPECT_LT(edge.r, 255);
  // Both ends and both halves mirror each other exactly.
  for (int col = 0; col < 198; ++col) {
    for (int row = 0; row < 7; ++row) {
      EXPECT_EQ(At(b, col, row), At(b, 197 - col, row)) << col << "," << row;
      EXPECT_EQ(At(b, col, row), At(b, col, 6 - row)) << col << "," << row;
    }
  }
}

TEST(SliderBar, ClipLimitsTheDrawing) {
  TBitmap b(222, 294);
  gui::TCanvas canvas(b);
  canvas.Clear(b.Bounds(), kGround);
  canvas.SetClip({100, 0, 10, 294});
  canvas.DrawRoundedBar(kBox, kStyle, 0);
  EXPECT_EQ(b.Pixel(99, 282), kGround);
  EXPECT_EQ(b.Pixel(100, 282), kWhite);
  EXPECT_EQ(b.Pixel(110, 282), kGround);
}

}  // namespace
