/*
 * Holds one image the size of the window in the server's pixel layout. The constructor tries a
 * shared-memory image, falls back to a plain one, then derives per-channel shifts from the image's
 * masks. Convert packs the form's colours into the image with those shifts, and Put sends a region
 * of it to a drawable, through the segment or over the wire. The destructor undoes whichever path
 * was taken.
 */
#include "toolkit/x11/X11Framebuffer.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstdlib>
#include <stdexcept>

#include "toolkit/x11/X11ErrorTrap.h"

namespace x11 {

namespace {

int NativeByteOrder() { return std::endian::native == std::endian::little ? LSBFirst : MSBFirst; }

}  // namespace

TX11Framebuffer::TX11Framebuffer(Display* display, Visual* visual, int depth, int width, int height,
                                 bool allowSharedMemory)
    : FDisplay(display), FWidth(width), FHeight(height) {
  if (width <= 0 || height <= 0) throw std::runtime_error("empty framebuffer");
  if (!(allowSharedMemory && TryShared(visual, depth))) MakePlain(visual, depth);
  const unsigned long masks[3] = {FImage->red_mask, FImage->green_mask, FImage->blue_mask};
  for (int c = 0; c < 3; ++c) {
    // Example: a 5-bit red mask 0xF800 gives shift 11 and drop 3, so 0xFF becomes 31 << 11; a
    // 10-bit mask 0x3FF00000 gives drop 0 and shift 20 + 2 = 22, so the value fills the channel's
    // top eight bits.
    const int bits = std::popcount(masks[c]);
    FShift[c] = masks[c] ? std::countr_zero(masks[c]) : 0;
    FDrop[c] = bits >= 8 ? 0 : 8 - bits;
    if (bits > 8) FShift[c] += bits - 8;  // keep the top bits of a wide channel
  }
  // Only with this layout can Convert store whole words directly; any other layout goes through
  // XPutPixel.
  FFast = FImage->bits_per_pixel == 32 && FImage->byte_order == NativeByteOrder();
}

bool TX11Framebuffer::TryShared(Visual* visual, int depth) {
  if (!XShmQueryExtension(FDisplay)) return false;
  // The image is made without pixels so that its bytes_per_line can size the segment.
  XImage* image = XShmCreateImage(FDisplay, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                  &FSegment, static_cast<unsigned>(FWidth),
                                  static_cast<unsigned>(FHeight));
  if (!image) return false;
  const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(FHeight);
  FSegment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (FSegment.shmid < 0) {
    XDestroyImage(image);
    return false;
  }
  void* address = shmat(FSegment.shmid, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(FSegment.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return false;
  }
  FSegment.shmaddr = image->data = static_cast<char*>(address);
  FSegment.readOnly = False;
  bool attached = false;
  {
    TX11ErrorTrap trap(FDisplay);
    // Syncing makes any error from the attach arrive inside the trap, so a refusal counts as a
    // failed attach and does not end the process.
    attached = XShmAttach(FDisplay, &FSegment) && !trap.Sync();
  }
  // Both sides are attached (or the server refused): marking the segment
  // for removal now means it goes away with the last detach, even if this
  // process dies.
  shmctl(FSegment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    shmdt(FSegment.shmaddr);
    // The pixels belong to the segment, not the heap; clearing data keeps XDestroyImage from
    // freeing them.
    image->data = nullptr;
    XDestroyImage(image);
    FSegment = XShmSegmentInfo{};
    return false;
  }
  FImage = image;
  FShared = true;
  return true;
}

void TX11Framebuffer::MakePlain(Visual* visual, int depth) {
  // Pixels are attached afterwards; a bytes_per_line of 0 lets Xlib compute the row length with
  // 32-bit padding.
  FImage = XCreateImage(FDisplay, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                        static_cast<unsigned>(FWidth), static_cast<unsigned>(FHeight), 32, 0);
  if (!FImage) throw std::runtime_error("XCreateImage failed");
  FImage->data = static_cast<char*>(
      std::calloc(static_cast<size_t>(FImage->bytes_per_line) * static_cast<size_t>(FHeight), 1));
  if (!FImage->data) {
    XDestroyImage(FImage);
    throw std::runtime_error("out of memory for the framebuffer");
  }
  // Xlib swaps the bytes for the server as needed: write native words.
  if (FImage->bits_per_pixel == 32) FImage->byte_order = NativeByteOrder();
}

TX11Framebuffer::~TX11Framebuffer() {
  if (FShared) {
    XShmDetach(FDisplay, &FSegment);
    XSync(FDisplay, False);  // the server lets go before we do
    shmdt(FSegment.shmaddr);
    // Cleared for the same reason as in TryShared: the segment is not heap memory.
    FImage->data = nullptr;
  }
  XDestroyImage(FImage);  // frees a plain image's pixels
}

void TX11Framebuffer::Convert(const gui::TBitmap& src, const gui::TRect& rect) {
  // Clipping to both the bitmap and the image lets callers pass any rectangle.
  const gui::TRect r =
      rect.Intersect(src.Bounds()).Intersect(gui::TRect{0, 0, FWidth, FHeight});
  if (r.Empty()) return;
  for (int y = r.top; y < r.Bottom(); ++y) {
    const gui::TColor* in = src.Row(y) + r.left;
    if (FFast) {
      auto* out = reinterpret_cast<uint32_t*>(FImage->data + static_cast<ptrdiff_t>(y) * FImage->bytes_per_line) +
                  r.left;
      for (int x = 0; x < r.width; ++x) {
        const gui::TColor c = in[x];
        out[x] = (static_cast<uint32_t>(c.r >> FDrop[0]) << FShift[0]) |
                 (static_cast<uint32_t>(c.g >> FDrop[1]) << FShift[1]) |
                 (static_cast<uint32_t>(c.b >> FDrop[2]) << FShift[2]);
      }
    } else {
      for (int x = 0; x < r.width; ++x) {
        const gui::TColor c = in[x];
        const unsigned long pixel = (static_cast<unsigned long>(c.r >> FDrop[0]) << FShift[0]) |
                                    (static_cast<unsigned long>(c.g >> FDrop[1]) << FShift[1]) |
                                    (static_cast<unsigned long>(c.b >> FDrop[2]) << FShift[2]);
        XPutPixel(FImage, r.left + x, y, pixel);
      }
    }
  }
}

void TX11Framebuffer::Put(Drawable drawable, GC gc, const gui::TRect& rect) {
  const gui::TRect r = rect.Intersect(gui::TRect{0, 0, FWidth, FHeight});
  if (r.Empty()) return;
  const auto w = static_cast<unsigned>(r.width), h = static_cast<unsigned>(r.height);
  if (FShared)
    XShmPutImage(FDisplay, drawable, gc, FImage, r.left, r.top, r.left, r.top, w, h, False);
  else
    XPutImage(FDisplay, drawable, gc, FImage, r.left, r.top, r.left, r.top, w, h);
}

}  // namespace x11
