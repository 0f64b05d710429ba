// The two baked label fonts: metrics that match their label styles, a
// monospaced advance, glyph boxes inside the text line and real coverage.
#include <gtest/gtest.h>

#include "editor/art/Artwork.h"

namespace {

int Ink(const gui::TGlyph& g, const gui::TGlyphFont& f) {
  int sum = 0;
  for (uint32_t i = 0; i < uint32_t{g.width} * g.height; ++i) sum += f.coverage[g.offset + i];
  return sum;
}

struct TFontCase {
  const char* name;
  const gui::TGlyphFont& (*font)();
};

class BakedFont : public testing::TestWithParam<TFontCase> {};

TEST_P(BakedFont, MonospacedGlyphsSitInsideTheLine) {
  const gui::TGlyphFont& f = GetParam().font();
  const int advance = f.Find('M')->advance;
  EXPECT_GT(advance, 3);
  uint32_t next = 0;
  for (int c = gui::TGlyphFont::kFirstChar; c <= gui::TGlyphFont::kLastChar; ++c) {
    const gui::TGlyph& g = *f.Find(static_cast<char>(c));
    EXPECT_EQ(g.advance, advance) << c;
    EXPECT_EQ(g.offset, next) << c;  // the coverage of the glyphs follows one another
    next += uint32_t{g.width} * g.height;
    if (g.width == 0) continue;
    EXPECT_LE(g.bearingY, f.ascent) << static_cast<char>(c);
    EXPECT_GE(g.bearingY - g.height, f.ascent - f.lineHeight - 1) << static_cast<char>(c);
    EXPECT_GE(g.bearingX, -1) << static_cast<char>(c);
    EXPECT_LE(g.bearingX + g.width, advance + 1) << static_cast<char>(c);
  }
}

TEST_P(BakedFont, LettersHaveInkAndWidthsFollowTheShapes) {
  const gui::TGlyphFont& f = GetParam().font();
  EXPECT_EQ(Ink(*f.Find(' '), f), 0);
  for (char c : std::string("AHIMWagx09")) {
    const gui::TGlyph& g = *f.Find(c);
    int peak = 0;
    for (uint32_t i = 0; i < uint32_t{g.width} * g.height; ++i) peak = std::max<int>(peak, f.coverage[g.offset + i]);
    EXPECT_GT(peak, 160) << c;
  }
  const gui::TGlyph& I = *f.Find('I');
  const gui::TGlyph& W = *f.Find('W');
  EXPECT_LT(I.width, W.width);
  EXPECT_LT(Ink(I, f), Ink(W, f));
  EXPECT_GT(f.Find('g')->bearingY, 0);
  EXPECT_LT(f.Find('g')->bearingY - f.Find('g')->height, 0);  // descender below the baseline
  EXPECT_EQ(f.Find('\x7f'), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Labels, BakedFont,
                         testing::Values(TFontCase{"Caption", art::CaptionFont},
                                         TFontCase{"Byline", art::BylineFont}),
                         [](const testing::TestParamInfo<TFontCase>& p) { return std::string(p.param.name); });

// The caption style: 9-pixel character height, i.e. an em of 9 pixels, so the
// capitals stand about 0.73 em = 6.6 pixels and the line is 10 to 11 pixels.
TEST(CaptionFont, NinePixelCharacterHeight) {
  const gui::TGlyphFont& f = art::CaptionFont();
  EXPECT_EQ(f.ascent, 8);
  EXPECT_GE(f.lineHeight, 10);
  EXPECT_LE(f.lineHeight, 11);
  for (char c : std::string("EHILT")) {
    EXPECT_EQ(f.Find(c)->bearingY, 7) << c;
    EXPECT_EQ(f.Find(c)->height, 7) << c;
  }
  // "INPUT LEVEL -20dB" fits the caption's 200-pixel box.
  EXPECT_LE(17 * f.Find('M')->advance, 200);
}

// The byline style: 12-pixel cell height (ascent plus descent), bold.
TEST(BylineFont, TwelvePixelCellHeight) {
  const gui::TGlyphFont& f = art::BylineFont();
  EXPECT_EQ(f.lineHeight, 12);
  EXPECT_GE(f.ascent, 9);
  EXPECT_LE(f.ascent, 10);
  // "by Velmo" fits its 55 x 15 box.
  EXPECT_LE(8 * f.Find('M')->advance, 55);
  // Bold strokes: the stems of "H" and "l" are wider than the caption's.
  EXPECT_GT(Ink(*f.Find('l'), f), Ink(*art::CaptionFont().Find('l'), art::CaptionFont()));
}

}  // namespace
