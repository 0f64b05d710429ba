/*
 * Draws a host-style plug-in frame with Xlib and captures it. The constructor opens the display,
 * creates a top-level frame with a black child container for the editor, one GC and the "fixed"
 * font, and sizes the frame as the container plus a border on three sides and the title strip on
 * top; Resize keeps FWidth and FHeight to that same sum. Show maps the frame and then calls
 * Redraw, which paints every decoration through the shared GC. ReadBack syncs, then decodes the
 * frame's server pixels by the visual's channel masks into an RGBA bitmap.
 */
#include "tools/hostshot/HostFrame.h"

#include <X11/Xutil.h>

#include <stdexcept>

namespace hostshot {

namespace {

constexpr unsigned kFrameColour = 0x2E3136;
constexpr unsigned kTitleColour = 0x3B4048;
constexpr unsigned kHighlight = 0x596069;
constexpr unsigned kOutline = 0x16181B;
constexpr unsigned kTitleText = 0xE8E8E8;
constexpr unsigned kContainerColour = 0x000000;

// The position of a mask's lowest bit, and the mask's width in bits.
int Shift(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}
// Example: a 16-bit visual's red mask 0xF800 gives Shift 11 and Bits 5.
int Bits(unsigned long mask) {
  int b = 0;
  for (mask >>= Shift(mask); mask & 1; mask >>= 1) ++b;
  return b;
}
// Brings a channel to 8 bits: wider channels keep their top 8 bits, and narrower ones are
// stretched so their full value maps to 255, so a 5-bit value of 16 becomes 16 * 255 / 31 = 131. A
// zero mask reads as 0.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
  const int bits = Bits(mask);
  if (bits == 0) return 0;
  const unsigned long v = (pixel & mask) >> Shift(mask);
  return static_cast<uint8_t>(bits >= 8 ? v >> (bits - 8) : v * 255 / ((1ul << bits) - 1));
}

}  // namespace

THostFrame::THostFrame(const std::string& Title, int Width, int Height) : FTitle(Title) {
  FDisplay = XOpenDisplay(nullptr);
  if (FDisplay == nullptr) throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
  const int screen = DefaultScreen(FDisplay);
  // A 400 x 300 container makes a 408 x 328 frame, and the container sits at (kBorder,
  // kTitleHeight) inside it.
  FWidth = Width + 2 * kBorder;
  FHeight = Height + kTitleHeight + kBorder;
  FFrame = XCreateSimpleWindow(FDisplay, RootWindow(FDisplay, screen), 10, 10,
                               static_cast<unsigned>(FWidth), static_cast<unsigned>(FHeight), 0, 0,
                               Colour(kFrameColour));
  XStoreName(FDisplay, FFrame, Title.c_str());
  FContainer = XCreateSimpleWindow(FDisplay, FFrame, kBorder, kTitleHeight, static_cast<unsigned>(Width),
                                   static_cast<unsigned>(Height), 0, 0, Colour(kContainerColour));
  XMapWindow(FDisplay, FContainer);
  FGC = XCreateGC(FDisplay, FFrame, 0, nullptr);
  // The font can be missing; Redraw then skips the title text.
  FFont = XLoadQueryFont(FDisplay, "fixed");
  if (FFont) XSetFont(FDisplay, FGC, FFont->fid);
  XSync(FDisplay, False);
}

THostFrame::~THostFrame() {
  if (FFont) XFreeFont(FDisplay, FFont);
  XFreeGC(FDisplay, FGC);
  // Destroying the frame also destroys the container, its child; the display is closed last, after
  // every resource made on it.
  XDestroyWindow(FDisplay, FFrame);
  XCloseDisplay(FDisplay);
}

unsigned long THostFrame::Colour(unsigned Rgb) {
  XColor c{};
  // Multiplying by 257 spreads 8 bits over X's 16: 0xFF becomes 0xFFFF and 0x80 becomes 0x8080. A
  // failed allocation falls back to black.
  c.red = static_cast<unsigned short>(((Rgb >> 16) & 0xFF) * 257);
  c.green = static_cast<unsigned short>(((Rgb >> 8) & 0xFF) * 257);
  c.blue = static_cast<unsigned short>((Rgb & 0xFF) * 257);
  const int screen = DefaultScreen(FDisplay);
  if (!XAllocColor(FDisplay, DefaultColormap(FDisplay, screen), &c)) return BlackPixel(FDisplay, screen);
  return c.pixel;
}

void THostFrame::Resize(int Width, int Height) {
  FWidth = Width + 2 * kBorder;
  FHeight = Height + kTitleHeight + kBorder;
  XResizeWindow(FDisplay, FContainer, static_cast<unsigned>(Width), static_cast<unsigned>(Height));
  XResizeWindow(FDisplay, FFrame, static_cast<unsigned>(FWidth), static_cast<unsigned>(FHeight));
  XSync(FDisplay, False);
}

void THostFrame::Show() {
  // The frame is painted here rather than on Expose events, so the painting has to follow the map
  // and the sync.
  XMapRaised(FDisplay, FFrame);
  XSync(FDisplay, False);
  Redraw();
}

void THostFrame::Redraw() {
  const auto w = static_cast<unsigned>(FWidth), h = static_cast<unsigned>(FHeight);
  XSetForeground(FDisplay, FGC, Colour(kFrameColour));
  XFillRectangle(FDisplay, FFrame, FGC, 0, 0, w, h);
  XSetForeground(FDisplay, FGC, Colour(kTitleColour));
  XFillRectangle(FDisplay, FFrame, FGC, 0, 0, w, kTitleHeight - 2);
  XSetForeground(FDisplay, FGC, Colour(kHighlight));
  XDrawLine(FDisplay, FFrame, FGC, 1, 1, FWidth - 2, 1);
  XSetForeground(FDisplay, FGC, Colour(kOutline));
  // XDrawRectangle covers width + 1 pixels, so w - 1 and h - 1 keep the outline on the frame's
  // last row and column.
  XDrawRectangle(FDisplay, FFrame, FGC, 0, 0, w - 1, h - 1);
  XDrawLine(FDisplay, FFrame, FGC, 0, kTitleHeight - 2, FWidth - 1, kTitleHeight - 2);
  // The title, and a close box at the right.
  XSetForeground(FDisplay, FGC, Colour(kTitleText));
  if (FFont) {
    // Centres the text in the strip's kTitleHeight - 2 rows: ascent 11 and descent 2 give a
    // baseline of (22 + 9) / 2 = 15.
    const int baseline = (kTitleHeight - 2 + FFont->ascent - FFont->descent) / 2;
    XDrawString(FDisplay, FFrame, FGC, 8, baseline, FTitle.c_str(), static_cast<int>(FTitle.size()));
  }
  // Two diagonals of a 10-pixel square, its right edge 8 pixels inside the frame, are drawn as an
  // X; top = (22 - 10) / 2 = 6.
  const int box = 10, right = FWidth - 8, top = (kTitleHeight - 2 - box) / 2;
  XDrawLine(FDisplay, FFrame, FGC, right - box, top, right, top + box);
  XDrawLine(FDisplay, FFrame, FGC, right - box, top + box, right, top);
  XSync(FDisplay, False);
}

gui::TBitmap THostFrame::ReadBack() {
  // Syncs first so the drawing requests sent on this connection have reached the server before its
  // pixels are read.
  XSync(FDisplay, False);
  XImage* image = XGetImage(FDisplay, FFrame, 0, 0, static_cast<unsigned>(FWidth),
                            static_cast<unsigned>(FHeight), AllPlanes, ZPixmap);
  if (image == nullptr) throw std::runtime_error("cannot read the window back");
  gui::TBitmap result(FWidth, FHeight);
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      // Alpha is always set to 255, since only the red, green and blue masks are decoded.
      result.Row(y)[x] = gui::TColor{Channel(p, image->red_mask), Channel(p, image->green_mask),
                                     Channel(p, image->blue_mask), 255};
    }
  XDestroyImage(image);
  return result;
}

}  // namespace hostshot
