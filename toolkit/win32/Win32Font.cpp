/*
 * Rasterises the stock GUI font for TRasterFont. It measures each character of the font's
 * character set, then draws them side by side in white on black into a top-down 32-bit DIB
 * section. TRasterFont::Build then gets a predicate that reads those pixels back as ink or no ink.
 * Every object selected into the memory DC is selected out again before it is deleted.
 */
#include "toolkit/win32/Win32Font.h"

#include <cstdint>
#include <vector>

#include "toolkit/win32/Win32Api.h"

namespace win32 {

void RasteriseGuiFont(window::TRasterFont& font) {
  const std::vector<char> text = window::TRasterFont::Characters();
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return;
  const HGDIOBJ previousFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics{};
  std::vector<int> advances;
  for (const char ch : text) {
    SIZE size{};
    // A failed measurement stops the loop; the size check below then skips drawing, and font is
    // left untouched.
    if (!GetTextExtentPoint32A(dc, &ch, 1, &size)) break;
    advances.push_back(size.cx);
  }
  int width = 0;
  for (const int advance : advances) width += advance;
  // The strip is as wide as the sum of the advances; for example, advances 5, 7 and 6 give a strip
  // 18 pixels wide.
  if (GetTextMetricsW(dc, &metrics) && advances.size() == text.size() && width > 0 && metrics.tmHeight > 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -metrics.tmHeight;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    if (HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0)) {
      const HGDIOBJ previousBitmap = SelectObject(dc, section);
      const RECT all{0, 0, width, metrics.tmHeight};
      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      SetTextColor(dc, RGB(255, 255, 255));
      SetBkMode(dc, TRANSPARENT);
      // Each character at the pen position the strip gives it.
      ExtTextOutA(dc, 0, 0, 0, nullptr, text.data(), static_cast<UINT>(text.size()), advances.data());
      // GDI may batch the drawing; it must finish before the bits are read directly.
      GdiFlush();
      const auto* pixels = static_cast<const std::uint32_t*>(bits);
      font.Build(metrics.tmAscent, metrics.tmHeight, advances, [&](int x, int y) {
        const std::uint32_t p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(x)];
        // A pixel counts as ink when its three colour bytes sum to at least 384 (a mean of 128 or
        // more); for example, anti-aliased grey 100, 100, 100 is not ink.
        return (p & 0xFFu) + ((p >> 8) & 0xFFu) + ((p >> 16) & 0xFFu) >= 3u * 128u;
      });
      SelectObject(dc, previousBitmap);
      DeleteObject(section);
    }
  }
  SelectObject(dc, previousFont);
  DeleteDC(dc);
}

}  // namespace win32
