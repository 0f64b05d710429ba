// What the pictures show, measured on their pixels: the knob pointer angles,
// the lever positions, the footswitch states, the LEDs and the faceplate's
// colours and printed legend.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/art/Artwork.h"
#include "toolkit/image/PngImage.h"

namespace {

using gui::TBitmap;
using gui::TColor;

TBitmap Decode(art::TBlob blob) { return image::DecodePng({blob.data, blob.size}); }

// Uses the Rec. 601 weights, so white gives 255 and the 150 and 200 thresholds pick out only light
// pixels.
double Luma(TColor p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; }

// Direction (degrees clockwise from straight up) of the centroid of the light
// pointer line: bright opaque pixels beyond the knob body (radius 21..31).
double PointerAngle(const TBitmap& strip, int frame) {
  double sx = 0, sy = 0, n = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const TColor p = strip.Pixel(x, frame * 64 + y);
      // Distances are measured from pixel centres to the middle of the 64 x 64 frame.
      const double dx = x + 0.5 - 32, dy = y + 0.5 - 32, r = std::hypot(dx, dy);
      if (r < 21 || r > 31 || p.a < 128 || Luma(p) < 150) continue;
      sx += dx, sy += dy, n += 1;
    }
  EXPECT_GT(n, 3) << "no pointer line in frame " << frame;
  // Image y grows downward, so atan2(sx, -sy) runs clockwise from up. A pointer straight up has sy
  // < 0 and gives 0 degrees; one pointing right gives 90.
  return std::atan2(sx, -sy) * 180.0 / 3.14159265358979323846;
}

TEST(KnobStrip, PointerTurnsFromLowerLeftToLowerRightIn99Steps) {
  const TBitmap knob = Decode(art::KnobStrip());
  for (int frame = 0; frame < 100; ++frame) {
    // 100 frames share 270 degrees: frame 0 at -135, frame 99 at +135, 2.73 degrees apart, and
    // frame 50 at about 1.4.
    const double expected = -135.0 + frame * 270.0 / 99.0;
    EXPECT_NEAR(PointerAngle(knob, frame), expected, 2.0) << "frame " << frame;
  }
}

TEST(KnobStrip, BodySpansColumns13To50WithShadowOutside) {
  const TBitmap knob = Decode(art::KnobStrip());
  const int row = 50 * 64 + 32;  // frame 50 points straight up; row 32 crosses the body
  for (int x = 14; x <= 49; ++x) EXPECT_EQ(knob.Pixel(x, row).a, 255) << "column " << x;
  for (int x : {13, 50}) EXPECT_GT(knob.Pixel(x, row).a, 200) << "column " << x;  // anti-aliased edge
  // Outside the body the row crosses shadow or nothing, so no pixel there is fully opaque.
  for (int x : {0, 5, 11, 53, 60}) EXPECT_LT(knob.Pixel(x, row).a, 255) << "column " << x;
}

// Opaque pixels in the frame's top and bottom fifth, beyond the ring nut.
std::pair<int, int> TopAndBottomInk(const TBitmap& strip, int frame, int size) {
  int top = 0, bottom = 0;
  // For the 40-pixel switch frames this covers 8 rows at each end; the bottom rows are counted
  // upward from the frame's last row.
  for (int y = 0; y < size / 5; ++y)
    for (int x = 0; x < size; ++x) {
      top += strip.Pixel(x, frame * size + y).a > 200;
      bottom += strip.Pixel(x, frame * size + size - 1 - y).a > 200;
    }
  return {top, bottom};
}

TEST(SwitchStrip, LeverUpInFrameZeroAndDownInFrameOne) {
  const TBitmap sw = Decode(art::SwitchStrip());
  const auto [up0, down0] = TopAndBottomInk(sw, 0, 40);
  const auto [up1, down1] = TopAndBottomInk(sw, 1, 40);
  EXPECT_GT(up0, 10);
  EXPECT_EQ(down0, 0);
  EXPECT_EQ(up1, 0);
  EXPECT_GT(down1, 10);
}

double MeanLuma(const TBitmap& img, int frameTop, int cx, int cy, int radius) {
  double sum = 0, n = 0;
  // Scans the bounding square and keeps the pixels whose centres lie within radius of the centre.
  for (int y = cy - radius; y <= cy + radius; ++y)
    for (int x = cx - radius; x <= cx + radius; ++x)
      if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius) sum += Luma(img.Pixel(x, frameTop + y)), n += 1;
  return sum / n;
}

TEST(ButtonStrip, PressedFrameIsLighterAndCastsNoShadow) {
  const TBitmap b = Decode(art::ButtonStrip());
  // Frames are 94 rows tall, so the pressed frame starts at row 94; both discs have radius 12 at
  // the middle.
  EXPECT_GT(MeanLuma(b, 94, 47, 47, 12), MeanLuma(b, 0, 47, 47, 12) + 10);
  int shadow0 = 0, shadow1 = 0;
  for (int y = 0; y < 94; ++y)
    for (int x = 0; x < 94; ++x) {
      // Pixels within 22.5 of the centre belong to the switch itself and are skipped, so only its
      // surroundings count.
      if (std::hypot(x + 0.5 - 47, y + 0.5 - 47) < 22.5) continue;
      shadow0 += b.Pixel(x, y).a > 0;
      shadow1 += b.Pixel(x, 94 + y).a > 0;
    }
  EXPECT_GT(shadow0, 200);  // released: shadow to the lower right
  EXPECT_EQ(shadow1, 0);
  // (64, 64) lies about 24 pixels from the centre, outside the switch, where the released frame's
  // shadow falls.
  EXPECT_GT(b.Pixel(64, 64).a, 100);
  // The switch itself spans columns and rows 26..67 in both frames.
  for (int top : {0, 94})
    for (int x : {27, 47, 66}) EXPECT_EQ(b.Pixel(x, top + 47).a, 255);
}

TEST(LedPictures, LitCoreGlowsRedUnlitDomeIsOpaqueInsideItsCircle) {
  const TBitmap on = Decode(art::LedOn());
  const TColor core = on.Pixel(128, 128);
  EXPECT_EQ(core.a, 255);
  EXPECT_EQ(core.r, 255);
  EXPECT_GE(core.g, 225);
  // The lit picture is 256 wide: 45 pixels right of its centre lies in the glow, and 82 right of
  // it lies beyond the glow, fully clear.
  const TColor glow = on.Pixel(128 + 45, 128);
  EXPECT_EQ(glow.r, 255);
  EXPECT_NEAR(glow.g, 115, 3);
  EXPECT_GT(glow.a, 40);
  EXPECT_LT(glow.a, 166);
  EXPECT_EQ(on.Pixel(128 + 82, 128).a, 0);

  const TBitmap off = Decode(art::LedOff());
  // Row 149 is the middle of the 298-row unlit picture.
  for (int x : {5, 40, 148, 260, 292}) EXPECT_EQ(off.Pixel(x, 149).a, 255) << "column " << x;
  const TColor band = off.Pixel(148, 149 + 112);
  EXPECT_NEAR(band.r, 79, 4);
  EXPECT_NEAR(band.g, 77, 4);
}

TEST(Faceplate, SurroundSlotJacksBodyAndShadow) {
  const TBitmap f = Decode(art::Faceplate());
  auto grey = [&](int x, int y) { return Luma(f.Pixel(x, y)); };
  // The bottom 27 rows, 267 to 293, must all be exactly grey 70.
  for (int y = 267; y < 294; ++y)
    for (int x = 0; x < 222; ++x)
      ASSERT_EQ(f.Pixel(x, y).r == 70 && f.Pixel(x, y).g == 70 && f.Pixel(x, y).b == 70, true) << x << "," << y;
  EXPECT_NEAR(grey(1, 40), 70, 0.5);
  EXPECT_LT(grey(111, 259), 60);  // shadow below the body
  for (int x = 93; x <= 128; ++x) EXPECT_LT(grey(x, 4) + grey(x, 5), 10);
  EXPECT_GT(grey(111, 12), grey(111, 7) + 30);  // the rim is lightest in its middle
  EXPECT_GT(grey(111, 12), grey(111, 17) + 30);
  for (int left : {3, 210}) {
    double sum = 0;
    // Each jack patch is 35 rows by 9 columns, hence the 35 * 9 divisor.
    for (int y = 94; y <= 128; ++y)
      for (int x = left; x <= left + 8; ++x) sum += grey(x, y);
    EXPECT_NEAR(sum / (35 * 9), 191, 12) << "jack at " << left;
  }
  EXPECT_NEAR(grey(111, 170), 22, 6);
  EXPECT_LT(grey(16, 170), grey(111, 170));
}

struct TPrinted {
  const char* text;
  int left, top, right, bottom;
};

TEST(Faceplate, LegendIsPrintedInsideItsBoxes) {
  const TPrinted kLegend[] = {
      {"TONE", 57, 27, 77, 31},        {"LEVEL", 143, 27, 165, 32},   {"Grimlift", 54, 124, 167, 136},
      {"v0.2", 172, 136, 189, 140},    {"NORMAL/EFFECT", 67, 197, 153, 206},
      {"STEREO", 23, 217, 54, 222},    {"ON", 55, 231, 65, 235},      {"OFF", 55, 243, 68, 247},
  };
  const TBitmap f = Decode(art::Faceplate());
  // The margin around one box may overlap another box (ON above OFF), and text there is allowed.
  auto inAnyBox = [&](int x, int y) {
    for (const TPrinted& t : kLegend)
      if (x >= t.left && x <= t.right && y >= t.top && y <= t.bottom) return true;
    return false;
  };
  // Each box needs a few bright pixels, and its 2-pixel margin must stay dark.
  for (const TPrinted& t : kLegend) {
    int white = 0;
    for (int y = t.top; y <= t.bottom; ++y)
      for (int x = t.left; x <= t.right; ++x) white += Luma(f.Pixel(x, y)) > 200;
    EXPECT_GT(white, 4) << t.text;
    // Nothing bright just outside the box: the text is not larger than its box.
    for (int y = t.top - 2; y <= t.bottom + 2; ++y)
      for (int x = t.left - 2; x <= t.right + 2; ++x)
        if (!inAnyBox(x, y)) {
          EXPECT_LT(Luma(f.Pixel(x, y)), 100) << t.text << " at " << x << "," << y;
        }
  }
}

}  // namespace
