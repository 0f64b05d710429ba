// The popup font of a form without label fonts: the server's "fixed" core
// font, rasterised once.
#pragma once

#include <X11/Xlib.h>

#include "toolkit/window/PopupFont.h"

namespace x11 {

// Draws the font's strip with the server and builds font from it; leaves
// font invalid when the server has no "fixed" font.
void RasteriseFixedFont(Display* display, int screen, window::TRasterFont& font);

}  // namespace x11
