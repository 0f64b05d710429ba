// What a window shows, read back from its device context.
#pragma once

#include "toolkit/gui/Bitmap.h"
#include "toolkit/win32/Win32Api.h"

namespace wintest {

// The top left Width x Height pixels of Window's client area (BitBlt into a
// 32-bit section), opaque; empty when either size is not positive
// or no section can be made.
gui::TBitmap ReadWindowPixels(HWND Window, int Width, int Height);

}  // namespace wintest
