// A top-down 32-bit BGRA DIB section selected into a memory DC: the
// form's straight-alpha RGBA pixels are converted into it rectangle by
// rectangle and copied to a window's DC from there. Two GDI objects (the
// section and the DC), both given back by the destructor.
#pragma once

#include <cstdint>

#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/Rect.h"
#include "toolkit/win32/Win32Api.h"

namespace win32 {

class TWin32Framebuffer {
 public:
  // Throws std::runtime_error when no section can be made.
  TWin32Framebuffer(int Width, int Height);
  ~TWin32Framebuffer();
  TWin32Framebuffer(const TWin32Framebuffer&) = delete;
  TWin32Framebuffer& operator=(const TWin32Framebuffer&) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Converts Rect of Source (limited to both sizes) into the section. The
  // pictures shown are opaque: alpha is ignored.
  void Convert(const gui::TBitmap& Source, const gui::TRect& Rect);
  void Convert(const gui::TBitmap& Source) { Convert(Source, Source.Bounds()); }
  // Copies Area of the section to the same place of Target.
  void Paint(HDC Target, const RECT& Area) const;

 private:
  int FWidth;
  int FHeight;
  HDC FDC = nullptr;
  HBITMAP FSection = nullptr;
  HGDIOBJ FPrevious = nullptr;
  std::uint32_t* FBits = nullptr;
};

}  // namespace win32
