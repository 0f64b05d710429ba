/*
 * Owns a 32-bit DIB section and a memory DC with the section selected into it. The constructor
 * makes both or throws after freeing what it already made. Convert writes form pixels into the
 * section's memory, and Paint copies them from the DC to a window. The destructor selects the DC's
 * original bitmap back before deleting the DC and the section.
 */
#include "toolkit/win32/Win32Framebuffer.h"

#include <algorithm>
#include <stdexcept>

namespace win32 {

TWin32Framebuffer::TWin32Framebuffer(int Width, int Height) : FWidth(Width), FHeight(Height) {
  if (Width <= 0 || Height <= 0) throw std::runtime_error("empty framebuffer");
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = Width;
  info.bmiHeader.biHeight = -Height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  FSection = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (FSection == nullptr || bits == nullptr) {
    if (FSection) DeleteObject(FSection);
    throw std::runtime_error("cannot make the framebuffer");
  }
  FBits = static_cast<std::uint32_t*>(bits);
  FDC = CreateCompatibleDC(nullptr);
  if (FDC == nullptr) {
    DeleteObject(FSection);
    throw std::runtime_error("cannot make the framebuffer's DC");
  }
  FPrevious = SelectObject(FDC, FSection);
}

TWin32Framebuffer::~TWin32Framebuffer() {
  SelectObject(FDC, FPrevious);
  DeleteDC(FDC);
  DeleteObject(FSection);
}

void TWin32Framebuffer::Convert(const gui::TBitmap& Source, const gui::TRect& Rect) {
  // Clipped to both the source and the section, so a rectangle partly outside either one touches
  // only pixels inside both.
  const gui::TRect r = Rect.Intersect(Source.Bounds()).Intersect(gui::TRect{0, 0, FWidth, FHeight});
  if (r.Empty()) return;
  GdiFlush();  // GDI may still be reading the section
  for (int y = r.top; y < r.Bottom(); ++y) {
    const gui::TColor* in = Source.Row(y) + r.left;
    // Rows lie FWidth pixels apart with no padding, since a row of 32-bit pixels is always
    // DWORD-aligned.
    std::uint32_t* out = FBits + static_cast<std::ptrdiff_t>(y) * FWidth + r.left;
    // Each pixel becomes 0x00RRGGBB, the blue-green-red byte order of a BI_RGB section, with its
    // top byte left zero.
    for (int x = 0; x < r.width; ++x)
      out[x] = (static_cast<std::uint32_t>(in[x].r) << 16) | (static_cast<std::uint32_t>(in[x].g) << 8) |
               static_cast<std::uint32_t>(in[x].b);
  }
}

void TWin32Framebuffer::Paint(HDC Target, const RECT& Area) const {
  // Area is clamped to the section, and an area wholly outside it paints nothing.
  const LONG left = std::max<LONG>(Area.left, 0), top = std::max<LONG>(Area.top, 0);
  const LONG right = std::min<LONG>(Area.right, FWidth), bottom = std::min<LONG>(Area.bottom, FHeight);
  if (right <= left || bottom <= top) return;
  BitBlt(Target, left, top, right - left, bottom - top, FDC, left, top, SRCCOPY);
}

}  // namespace win32
