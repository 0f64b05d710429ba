// A client-side image in the window's pixel format, filled from the form's
// straight-alpha RGBA bitmap and put to a drawable. Uses a MIT-SHM segment
// when the server offers the extension and attaching works (a remote or
// sandboxed server may refuse it), else a plain XImage sent over the wire.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/Rect.h"

namespace x11 {

class TX11Framebuffer {
 public:
  // Throws std::runtime_error when no image can be made. Call on the
  // Display's thread; the destructor needs the Display still open.
  TX11Framebuffer(Display* display, Visual* visual, int depth, int width, int height,
                  bool allowSharedMemory);
  ~TX11Framebuffer();
  TX11Framebuffer(const TX11Framebuffer&) = delete;
  TX11Framebuffer& operator=(const TX11Framebuffer&) = delete;

  bool UsesSharedMemory() const { return FShared; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Converts rect of src (limited to both sizes) into the image. The
  // faceplate is opaque: alpha is ignored.
  void Convert(const gui::TBitmap& src, const gui::TRect& rect);
  // Sends rect of the image to (rect.left, rect.top) of drawable. With
  // shared memory the server reads the segment later: the caller syncs
  // before converting into it again.
  void Put(Drawable drawable, GC gc, const gui::TRect& rect);

 private:
  bool TryShared(Visual* visual, int depth);
  void MakePlain(Visual* visual, int depth);

  Display* FDisplay;
  int FWidth;
  int FHeight;
  XImage* FImage = nullptr;
  XShmSegmentInfo FSegment{};
  bool FShared = false;
  // Per channel: right shift of the 8-bit value, then left shift into place.
  int FDrop[3] = {};
  int FShift[3] = {};
  bool FFast = false;  // 32 bits per pixel in this machine's byte order
};

}  // namespace x11
