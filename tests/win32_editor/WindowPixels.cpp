/*
 * Copies a window's client pixels by BitBlt into a top-down 32-bit DIB section and converts each
 * pixel to an opaque colour.
 */
#include "tests/win32_editor/WindowPixels.h"

#include <cstdint>

namespace wintest {

gui::TBitmap ReadWindowPixels(HWND Window, int Width, int Height) {
  if (Width <= 0 || Height <= 0) return {};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = Width;
  // A negative height makes the section top-down, so pixel row 0 is the window's top row.
  info.bmiHeader.biHeight = -Height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section) return {};
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, section);
  HDC dc = GetDC(Window);
  BitBlt(memory, 0, 0, Width, Height, dc, 0, 0, SRCCOPY);
  ReleaseDC(Window, dc);
  // Finishes batched GDI work before the section's bits are read.
  GdiFlush();
  gui::TBitmap result(Width, Height);
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const std::uint32_t p = pixels[y * Width + x];
      // Blue is the low byte and red is bits 16-23, so 0x00FF8000 gives r 255, g 128, b 0; the top
      // byte is ignored.
      result.Row(y)[x] = gui::TColor{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                     static_cast<std::uint8_t>(p), 255};
    }
  // The section is selected out before it and the DC are deleted.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(section);
  return result;
}

}  // namespace wintest
