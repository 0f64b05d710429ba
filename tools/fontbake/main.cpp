// fontbake FONT.ttf (--char-height | --cell-height) PIXELS NAMESPACE::FUNCTION HEADER OUT.cpp
//
// Bakes ASCII 32..126 of the font with 16 x 16 oversampled anti-aliasing into
// a C++ source that defines `const gui::TGlyphFont& NAMESPACE::FUNCTION()`.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/fontbake/FontSource.h"
#include "tools/fontbake/GlyphRaster.h"

int main(int argc, char** argv) {
  using namespace fontbake;
  if (argc != 7) {
    std::fprintf(stderr,
                 "usage: fontbake FONT.ttf (--char-height|--cell-height) PIXELS NS::FUNCTION HEADER OUT.cpp\n");
    return 2;
  }
  // atof gives 0 for text that is not a number, so such a size is rejected by the pixels check
  // below.
  const std::string fontPath = argv[1], ruleArg = argv[2], qualified = argv[4];
  const double pixels = std::atof(argv[3]);
  // Only the first :: splits the name: "gui::Small" gives namespace gui and function Small, while
  // "a::b::c" gives a and b::c.
  const size_t sep = qualified.find("::");
  if ((ruleArg != "--char-height" && ruleArg != "--cell-height") || pixels <= 0 ||
      sep == std::string::npos) {
    std::fprintf(stderr, "fontbake: bad arguments\n");
    return 2;
  }
  const TSizeRule rule = ruleArg == "--char-height" ? TSizeRule::CharacterHeight : TSizeRule::CellHeight;

  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  // If FT_Init_FreeType fails, lib stays null and nothing is released; if only the face fails, the
  // library is released before exiting.
  if (FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, fontPath.c_str(), 0, &face) != 0) {
    std::fprintf(stderr, "fontbake: cannot open %s\n", fontPath.c_str());
    if (lib) FT_Done_FreeType(lib);
    return 1;
  }
  TBakedFont font;
  std::string error;
  const bool baked = BakeFont(face, rule, pixels, font, error);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  if (!baked) {
    std::fprintf(stderr, "fontbake: %s: %s\n", fontPath.c_str(), error.c_str());
    return 1;
  }
  // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
  const std::string base = fontPath.substr(fontPath.find_last_of('/') + 1);
  char note[160];
  // ruleArg + 2 drops the leading dashes, giving "char-height" or "cell-height"; the pixel count
  // is echoed as typed, and snprintf cuts the note at 159 characters.
  std::snprintf(note, sizeof note, "%s, %s %s px, em %.3f px, ascent %d, line %d, 16x16 samples per pixel",
                base.c_str(), ruleArg.c_str() + 2, argv[3], font.emPixels, font.ascent, font.lineHeight);
  if (!WriteFontSource(font, argv[6], argv[5], qualified.substr(0, sep), qualified.substr(sep + 2), note)) {
    std::fprintf(stderr, "fontbake: cannot write %s\n", argv[6]);
    return 1;
  }
  return 0;
}
