#include <gtest/gtest.h>

#include <array>

#include "toolkit/gui/Canvas.h"

namespace {

using gui::TBitmap;
using gui::TColor;

constexpr TColor kGround{70, 70, 70, 255};
constexpr TColor kWhite{255, 255, 255, 255};

// A tiny font: 'A' is a full 3 x 4 block standing on the baseline, 'b' a
// 2 x 2 block at half coverage one row lower than the 'A', '.' has a coverage
// box one pixel left of the pen; every other character is blank, 5 wide.
struct TTinyFont {
  std::array<gui::TGlyph, 95> glyphs{};
  std::array<uint8_t, 12 + 4 + 1> coverage{};
  gui::TGlyphFont font{};

  TTinyFont() {
    for (auto& g : glyphs) g = gui::TGlyph{5, 0, 0, 0, 0, 0};
    glyphs['A' - 32] = gui::TGlyph{5, 1, 4, 3, 4, 0};
    glyphs['b' - 32] = gui::TGlyph{4, 0, 1, 2, 2, 12};
    glyphs['.' - 32] = gui::TGlyph{2, -1, 1, 1, 1, 16};
    for (int i = 0; i < 12; ++i) coverage[static_cast<size_t>(i)] = 255;
    for (int i = 12; i < 16; ++i) coverage[static_cast<size_t>(i)] = 128;
    coverage[16] = 255;
    font = gui::TGlyphFont{6, 8, glyphs.data(), coverage.data()};
  }
};

TBitmap Ground() {
  TBitmap b(40, 20);
  gui::TCanvas(b).Clear(b.Bounds(), kGround);
  return b;
}

// Which pixels of the bitmap differ from the ground, as text rows.
std::vector<std::string> Ink(const TBitmap& b) {
  std::vector<std::string> rows;
  for (int y = 0; y < b.Height(); ++y) {
    std::string row;
    for (int x = 0; x < b.Width(); ++x) {
      const TColor p = b.Pixel(x, y);
      row += p == kGround ? '.' : p == kWhite ? '#' : '+';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(DrawText, LeftAlignedFromTheBoxTopLeftOnTheBaseline) {
  const TTinyFont tiny;
  TBitmap b = Ground();
  gui::TCanvas canvas(b);
  // Baseline at row 2 + 6 = 8; 'A' covers rows 4..7 from column 3 + 1.
  canvas.DrawText(tiny.font, "Ab A\x7f", {3, 2, 30, 10}, kWhite);
  const std::vector<std::string> ink = Ink(b);
  EXPECT_EQ(ink[3], "........................................");
  EXPECT_EQ(ink[4], "....###...........###...................");
  EXPECT_EQ(ink[7], "....###.++........###...................");
  EXPECT_EQ(ink[8], "........++..............................");
  EXPECT_EQ(ink[9], "........................................");
  // Half coverage of white over grey 70: 70 + 185 * 128 / 255 = 162.9.
  EXPECT_EQ(b.Pixel(9, 8), (TColor{163, 163, 163, 255}));
}

TEST(DrawText, ClippedToItsBoxAndToTheCanvasClip) {
  const TTinyFont tiny;
  TBitmap b = Ground();
  gui::TCanvas canvas(b);
  // The box ends inside the second 'A' and above the baseline (row 6): the
  // glyphs' rows 2..4 show, row 5 is cut.
  canvas.DrawText(tiny.font, "AAAA", {0, 0, 8, 5}, kWhite);
  std::vector<std::string> ink = Ink(b);
  EXPECT_EQ(ink[2], ".###..##................................");
  EXPECT_EQ(ink[4], ".###..##................................");
  EXPECT_EQ(ink[5], "........................................");

  // A glyph reaching left of its box is cut at the box's edge.
  b = Ground();
  canvas.DrawText(tiny.font, ".", {10, 0, 5, 10}, kWhite);
  EXPECT_EQ(Ink(b)[5], "........................................");
  b = Ground();
  canvas.DrawText(tiny.font, "A.", {10, 0, 10, 10}, kWhite);
  EXPECT_EQ(Ink(b)[5], "...........####.........................");

  b = Ground();
  canvas.SetClip({0, 0, 3, 20});
  canvas.DrawText(tiny.font, "A", {0, 0, 30, 10}, kWhite);
  EXPECT_EQ(Ink(b)[5], ".##.....................................");
}

TEST(DrawText, WidthSumsTheAdvances) {
  const TTinyFont tiny;
  EXPECT_EQ(gui::TextWidth(tiny.font, "Ab A"), 5 + 4 + 5 + 5);
  EXPECT_EQ(gui::TextWidth(tiny.font, "\x01\x7f"), 0);
}

}  // namespace
