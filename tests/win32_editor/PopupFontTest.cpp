// The popup font of a form without label fonts on Windows: the system's GUI
// font, rasterised with GDI into the glyph font the menus and tooltips use.
#include <gtest/gtest.h>

#include <algorithm>

#include "toolkit/win32/Win32Font.h"

namespace win32_editor_test {
namespace {

int Inked(const gui::TGlyphFont& Font, char C) {
  const gui::TGlyph* glyph = Font.Find(C);
  if (glyph == nullptr) return -1;
  const uint8_t* first = Font.coverage + glyph->offset;
  return static_cast<int>(std::count(first, first + glyph->width * glyph->height, uint8_t{255}));
}

TEST(PopupFont, TheFallbackInksThePrintableCharacters) {
  window::TRasterFont font;
  win32::RasteriseGuiFont(font);
  ASSERT_TRUE(font.Valid());
  const gui::TGlyphFont& f = font.Font();
  EXPECT_GT(f.lineHeight, 8);
  EXPECT_GT(f.ascent, 0);
  EXPECT_LT(f.ascent, f.lineHeight);
  EXPECT_EQ(Inked(f, ' '), 0);
  for (const char c : {'M', 'g', '0', '~'}) {
    SCOPED_TRACE(c);
    EXPECT_GT(f.Find(c)->advance, 0);
    EXPECT_GT(Inked(f, c), 3);
  }
  // A wide letter has more ink than a narrow one.
  EXPECT_GT(Inked(f, 'W'), Inked(f, '.'));
}

}  // namespace
}  // namespace win32_editor_test
