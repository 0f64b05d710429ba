// Text printed on the artwork: a face loaded straight from a font file (no
// font configuration, so the result does not depend on the machine's setup)
// and fitted so that its ink fills a given pixel box.
#pragma once

#include <cairo.h>

#include <string>

namespace artgen {

struct TBox {
  int left, top, right, bottom;  // first to last column, first to last row
};

enum class TFace { SansBold, SansCondensedBold, MonoBold, Mono };

// Loads the faces from `fontDir`; false when a file is missing.
bool LoadFaces(const std::string& fontDir);
void ReleaseFaces();

// Prints `text` so its ink spans exactly the box (scaled separately in x and
// y from the face's natural shape), in the current source of `cr`.
void PrintInBox(cairo_t* cr, TFace face, const std::string& text, TBox box);

// Prints `text` at an em size with its baseline at (x, y) in the current source.
void PrintAt(cairo_t* cr, TFace face, const std::string& text, double emPixels, double x, double y);

}  // namespace artgen
