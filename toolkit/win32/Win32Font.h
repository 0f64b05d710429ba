// The popup font of a form without label fonts: the system's GUI font,
// rasterised once with GDI.
#pragma once

#include "toolkit/window/PopupFont.h"

namespace win32 {

// Draws the font's strip into a DIB section and builds font from it; leaves
// font invalid when GDI cannot.
void RasteriseGuiFont(window::TRasterFont& font);

}  // namespace win32
