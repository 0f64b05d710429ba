#include <gtest/gtest.h>

#include <algorithm>

#include "toolkit/gui/Canvas.h"
#include "toolkit/gui/Damage.h"

namespace {

using gui::TRect;

constexpr TRect kWindow{0, 0, 222, 294};

std::vector<TRect> Sorted(std::vector<TRect> v) {
  std::sort(v.begin(), v.end(), [](const TRect& a, const TRect& b) {
    return std::tie(a.top, a.left, a.width, a.height) < std::tie(b.top, b.left, b.width, b.height);
  });
  return v;
}

struct TDamageCase {
  const char* name;
  std::vector<TRect> added;
  std::vector<TRect> expected;  // sorted by top, left
};
void PrintTo(const TDamageCase& c, std::ostream* os) { *os << c.name; }

class Damage : public testing::TestWithParam<TDamageCase> {};

TEST_P(Damage, MergesWhatMeetsAndKeepsTheRestApart) {
  gui::TDamage damage(kWindow);
  for (const TRect& r : GetParam().added) damage.Add(r);
  EXPECT_EQ(Sorted(damage.Take()), GetParam().expected);
  EXPECT_TRUE(damage.Empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Damage,
    testing::Values(
        TDamageCase{"Separate", {{35, 40, 64, 64}, {123, 40, 64, 64}}, {{35, 40, 64, 64}, {123, 40, 64, 64}}},
        TDamageCase{"Overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},
        TDamageCase{"SharingAnEdge", {{0, 0, 10, 10}, {10, 2, 5, 5}}, {{0, 0, 15, 10}}},
        TDamageCase{"CornerOnly", {{0, 0, 10, 10}, {10, 10, 5, 5}}, {{0, 0, 10, 10}, {10, 10, 5, 5}}},
        TDamageCase{"Contained", {{0, 0, 50, 50}, {10, 10, 5, 5}, {0, 0, 50, 50}}, {{0, 0, 50, 50}}},
        // The bridge joins both, and the grown union then swallows the third.
        TDamageCase{"Chain", {{0, 0, 10, 10}, {30, 0, 10, 10}, {20, 20, 5, 5}, {5, 5, 30, 16}}, {{0, 0, 40, 25}}},
        TDamageCase{"ClippedToTheWindow", {{-10, 290, 20, 20}}, {{0, 290, 10, 4}}},
        TDamageCase{"EmptyAndOutside", {{5, 5, 0, 10}, {300, 0, 5, 5}, {-20, -20, 10, 10}}, {}}));

// Draws a small scene: ground, a translucent "knob" whose shade depends on
// its value, and an opaque "LED" over part of it.
void DrawScene(gui::TCanvas& canvas, uint8_t knob) {
  canvas.Clear({0, 0, 222, 294}, {70, 70, 70, 255});
  canvas.Fill({35, 40, 64, 64}, {knob, 0, 0, 200});
  canvas.Fill({90, 89, 35, 35}, {255, 240, 240, 255});
}

// Redrawing the whole scene only inside the damaged rectangles gives the
// same picture as a full redraw and leaves every other pixel untouched.
TEST(Damage, RedrawingOnlyTheDamageMatchesAFullRedraw) {
  gui::TBitmap partial(222, 294), full(222, 294);
  gui::TCanvas pc(partial), fc(full);
  DrawScene(pc, 10);
  const gui::TColor sentinel{1, 2, 3, 4};
  for (int y = 0; y < 294; ++y) {
    for (int x = 0; x < 222; ++x) {
      if (!TRect{35, 40, 64, 64}.Contains(x, y)) partial.SetPixel(x, y, sentinel);
    }
  }
  gui::TDamage damage(kWindow);
  damage.Add({35, 40, 64, 64});  // the knob moved
  for (const TRect& r : damage.Take()) {
    gui::TClipScope clip(pc, r);
    DrawScene(pc, 220);
  }
  DrawScene(fc, 220);
  for (int y = 0; y < 294; ++y) {
    for (int x = 0; x < 222; ++x) {
      const bool touched = TRect{35, 40, 64, 64}.Contains(x, y);
      ASSERT_EQ(partial.Pixel(x, y), touched ? full.Pixel(x, y) : sentinel) << x << "," << y;
    }
  }
}

}  // namespace
