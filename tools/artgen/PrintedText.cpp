/*
 * Loads four font files through FreeType into file-scope arrays and wraps each as a cairo font
 * face. Text is then printed with those faces either at a given em size or stretched so its ink
 * fills a pixel box. LoadFaces must run before any printing and ReleaseFaces after the last. TFace
 * values index the arrays, so kFiles must keep the enum's order.
 */
#include "tools/artgen/PrintedText.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>

namespace artgen {
namespace {

// Same order as TFace: SansBold, SansCondensedBold, MonoBold, Mono.
constexpr std::array<const char*, 4> kFiles = {"DejaVuSans-Bold.ttf", "DejaVuSansCondensed-Bold.ttf",
                                               "DejaVuSansMono-Bold.ttf", "DejaVuSansMono.ttf"};

FT_Library gLibrary = nullptr;
std::array<FT_Face, 4> gFtFaces{};
std::array<cairo_font_face_t*, 4> gFaces{};

// Grey antialiasing with no hinting and unhinted metrics, so outlines and advances scale exactly.
void UseFace(cairo_t* cr, TFace face) {
  cairo_set_font_face(cr, gFaces[static_cast<size_t>(face)]);
  cairo_font_options_t* opts = cairo_font_options_create();
  cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, opts);
  cairo_font_options_destroy(opts);
}

}  // namespace

bool LoadFaces(const std::string& fontDir) {
  if (FT_Init_FreeType(&gLibrary) != 0) return false;
  for (size_t i = 0; i < kFiles.size(); ++i) {
    const std::string path = fontDir + "/" + kFiles[i];
    // Returns at the first missing file; faces already loaded stay in the arrays for ReleaseFaces,
    // which skips null entries.
    if (FT_New_Face(gLibrary, path.c_str(), 0, &gFtFaces[i]) != 0) return false;
    gFaces[i] = cairo_ft_font_face_create_for_ft_face(gFtFaces[i], FT_LOAD_NO_HINTING);
  }
  return true;
}

void ReleaseFaces() {
  for (size_t i = 0; i < kFiles.size(); ++i) {
    if (gFaces[i]) cairo_font_face_destroy(gFaces[i]);
    if (gFtFaces[i]) FT_Done_Face(gFtFaces[i]);
  }
  if (gLibrary) FT_Done_FreeType(gLibrary);
}

void PrintInBox(cairo_t* cr, TFace face, const std::string& text, TBox box) {
  cairo_save(cr);
  UseFace(cr, face);
  // Ink extents scale linearly with the font matrix, so measuring once at size 100 gives the scale
  // for any box: ink 200 wide at 100 into a 50-column box gives sx 0.25, an x size of 25.
  constexpr double kProbe = 100.0;
  cairo_set_font_size(cr, kProbe);
  cairo_text_extents_t ink;
  cairo_text_extents(cr, text.c_str(), &ink);
  // right and bottom are inclusive, hence the +1: columns 0 to 49 are 50 wide.
  const double boxW = box.right - box.left + 1;
  const double boxH = box.bottom - box.top + 1;
  const double sx = boxW / ink.width;
  const double sy = boxH / ink.height;
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, kProbe * sx, kProbe * sy);
  cairo_set_font_matrix(cr, &m);
  // Filled as an outline, so glyphs keep their exact fractional positions.
  cairo_new_path(cr);
  // Shifting the origin back by the scaled bearings puts the ink's left and top edges on the box's
  // left column and top row.
  cairo_move_to(cr, box.left - ink.x_bearing * sx, box.top - ink.y_bearing * sy);
  cairo_text_path(cr, text.c_str());
  cairo_fill(cr);
  cairo_restore(cr);
}

void PrintAt(cairo_t* cr, TFace face, const std::string& text, double emPixels, double x, double y) {
  cairo_save(cr);
  UseFace(cr, face);
  cairo_set_font_size(cr, emPixels);
  cairo_new_path(cr);
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, text.c_str());
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace artgen
