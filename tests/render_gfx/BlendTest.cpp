#include <gtest/gtest.h>

#include "toolkit/gui/Blend.h"
#include "toolkit/gui/Canvas.h"

namespace {

using gui::BlendOver;
using gui::TColor;

struct TBlendCase {
  TColor dst, src;
  uint32_t coverage;
  TColor expected;
};

class Blend : public testing::TestWithParam<TBlendCase> {};

// Straight alpha: out.a = sa + da (1 - sa); out.c = (sc sa + dc da (1 - sa)) / out.a.
TEST_P(Blend, OverGivesTheRoundedExactResult) {
  const TBlendCase& c = GetParam();
  EXPECT_EQ(BlendOver(c.dst, c.src, c.coverage), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, Blend,
    testing::Values(
        // Opaque and clear sources.
        TBlendCase{{10, 20, 30, 255}, {200, 100, 50, 255}, 255, {200, 100, 50, 255}},
        TBlendCase{{10, 20, 30, 255}, {200, 100, 50, 0}, 255, {10, 20, 30, 255}},
        // Half-transparent red over opaque blue: 255 * 128 / 255 and 255 * 127 / 255.
        TBlendCase{{0, 0, 255, 255}, {255, 0, 0, 128}, 255, {128, 0, 127, 255}},
        // 64/255 of 200 over 100: (200 * 64 + 100 * 191) / 255 = 125.1.
        TBlendCase{{100, 100, 100, 255}, {200, 200, 200, 64}, 255, {125, 125, 125, 255}},
        // Over a fully clear pixel the source stays as it is, whatever colour lies beneath.
        TBlendCase{{0, 255, 0, 0}, {255, 0, 0, 128}, 255, {255, 0, 0, 128}},
        // Half over half: alpha 128 + 128 * 127 / 255 = 191.75 -> 192, colour weighted
        // 128 : 63.75 -> red 255 * 128 / 191.75 = 170.2.
        TBlendCase{{0, 0, 255, 128}, {255, 0, 0, 128}, 255, {170, 0, 85, 192}},
        // Coverage scales the source alpha: 255 * 51 / 255 = 51 of white over black.
        TBlendCase{{0, 0, 0, 255}, {255, 255, 255, 255}, 51, {51, 51, 51, 255}},
        TBlendCase{{9, 9, 9, 255}, {255, 255, 255, 255}, 0, {9, 9, 9, 255}}));

TEST(Blend, Div255IsExactlyRounded) {
  for (uint32_t x = 0; x <= 65535; ++x) {
    ASSERT_EQ(gui::Div255(x), (x * 2 + 255) / 510) << x;
  }
}

TEST(Canvas, FillBlendsAndRespectsTheClip) {
  gui::TBitmap bmp(4, 3);
  gui::TCanvas canvas(bmp);
  canvas.Clear(bmp.Bounds(), {0, 0, 0, 255});
  canvas.SetClip({1, 1, 10, 10});
  EXPECT_EQ(canvas.Clip(), (gui::TRect{1, 1, 3, 2}));  // limited to the target
  canvas.Fill({-5, -5, 100, 100}, {255, 255, 255, 128});
  EXPECT_EQ(bmp.Pixel(0, 0), (TColor{0, 0, 0, 255}));
  EXPECT_EQ(bmp.Pixel(3, 0), (TColor{0, 0, 0, 255}));
  EXPECT_EQ(bmp.Pixel(1, 1), (TColor{128, 128, 128, 255}));
  EXPECT_EQ(bmp.Pixel(3, 2), (TColor{128, 128, 128, 255}));
  {
    gui::TClipScope scope(canvas, {0, 0, 2, 2});
    EXPECT_EQ(canvas.Clip(), (gui::TRect{1, 1, 1, 1}));
  }
  EXPECT_EQ(canvas.Clip(), (gui::TRect{1, 1, 3, 2}));
}

}  // namespace
