// Writes a cairo ARGB32 surface as an 8-bit RGBA PNG (colour type 6, no
// interlace, filter 0 on every row), un-premultiplying the colours.
#pragma once

#include <cairo.h>

#include <string>

namespace artgen {

// Returns false when the file cannot be written.
bool WritePng(cairo_surface_t* surface, const std::string& path);

}  // namespace artgen
