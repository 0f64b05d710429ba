// The test host: its own Display connection, a top-level window for the
// editor to live in, the pointer and keyboard driven through XTest, and
// readers for what the server shows. It also stands guard over the error
// handler: a sentinel installed before each test counts every X error that
// escapes the window's traps, and must be the handler in place afterwards.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/Rect.h"
#include "toolkit/window/PlatformWindow.h"
#include "tests/x11/XvfbEnvironment.h"
// After the form's headers: the X headers define clashing macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace x11::test {

// A host that pumps its editor 15 times a second.
constexpr auto kSlowHostPeriod = std::chrono::milliseconds(66);

struct TWindowInfo {
  Window id = 0;
  gui::TRect rect;  // root coordinates
};

class X11HostTest : public ::testing::Test {
 protected:
  static constexpr int kParentX = 100;
  static constexpr int kParentY = 250;

  void SetUp() override {
    if (!TXvfbEnvironment::Available()) GTEST_SKIP() << "Xvfb is not installed";
    gEscaped = 0;
    FPrevious = XSetErrorHandler(&Sentinel);
    dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    int ev = 0, er = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(dpy, &ev, &er, &major, &minor));
    root = DefaultRootWindow(dpy);
    // Park the pointer where no test window will be.
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), 600, 460, CurrentTime);
    parent = MakeParent(kParentX, kParentY, 260, 200);
  }

  void TearDown() override {
    if (!dpy) return;
    XCloseDisplay(dpy);
    dpy = nullptr;
    // Nothing of the window's may stay installed, and nothing may escape.
    EXPECT_EQ(XSetErrorHandler(FPrevious), &Sentinel);
    EXPECT_EQ(gEscaped, 0) << "X errors reached the host's handler";
  }

  Window MakeParent(int x, int y, int w, int h) {
    const int screen = DefaultScreen(dpy);
    const Window w0 = XCreateSimpleWindow(dpy, root, x, y, static_cast<unsigned>(w),
                                          static_cast<unsigned>(h), 0, BlackPixel(dpy, screen),
                                          WhitePixel(dpy, screen));
    XMapWindow(dpy, w0);
    XSync(dpy, False);
    return w0;
  }
  static void* AsParent(Window w) { return reinterpret_cast<void*>(w); }

  // The children of w, bottom first.
  std::vector<Window> Children(Window w) {
    Window r = 0, p = 0, *list = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    if (XQueryTree(dpy, w, &r, &p, &list, &count) && list) {
      result.assign(list, list + count);
      XFree(list);
    }
    return result;
  }
  // The mapped override-redirect windows on the root: menus and tooltips.
  std::vector<TWindowInfo> Popups() {
    std::vector<TWindowInfo> result;
    for (Window w : Children(root)) {
      XWindowAttributes a{};
      if (!XGetWindowAttributes(dpy, w, &a) || !a.override_redirect || a.map_state != IsViewable) continue;
      result.push_back(TWindowInfo{w, gui::TRect{a.x, a.y, a.width, a.height}});
    }
    return result;
  }

  // --- XTest: root coordinates; window coordinates add the parent's corner.
  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), x, y, CurrentTime);
    XSync(dpy, False);
  }
  void MoveInWindow(int x, int y) { MoveTo(kParentX + x, kParentY + y); }
  void Button(unsigned button, bool down) {
    XTestFakeButtonEvent(dpy, button, down ? True : False, CurrentTime);
    XSync(dpy, False);
  }
  void Click(unsigned button) {
    Button(button, true);
    Button(button, false);
  }
  void Key(KeySym key, bool down) {
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, key), down ? True : False, CurrentTime);
    XSync(dpy, False);
  }

  // --- Pumping like a host.
  // Runs step() count times, a few milliseconds apart, pumping at the rate
  // of a slow host in between.
  void AtSlowHostRate(window::TPlatformWindow& w, int count, const std::function<void(int)>& step) {
    auto last = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
      step(i);
      std::this_thread::sleep_for(std::chrono::milliseconds(8));
      if (std::chrono::steady_clock::now() - last >= kSlowHostPeriod) {
        w.Pump();
        last = std::chrono::steady_clock::now();
      }
    }
  }
  // Pumps at the slow host's rate for about ms milliseconds (at least twice).
  void Settle(window::TPlatformWindow& w, int ms = 140) {
    XSync(dpy, False);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int pumps = 0;
    while (pumps < 2 || std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(kSlowHostPeriod);
      w.Pump();
      ++pumps;
    }
  }

  // --- What the server shows.
  gui::TBitmap Pixels(Drawable d, int w, int h) {
    XImage* image = XGetImage(dpy, d, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                              AllPlanes, ZPixmap);
    gui::TBitmap result(w, h);
    if (!image) return result;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        result.Row(y)[x] = gui::TColor{static_cast<uint8_t>((p & image->red_mask) >> 16),
                                       static_cast<uint8_t>((p & image->green_mask) >> 8),
                                       static_cast<uint8_t>(p & image->blue_mask), 255};
      }
    XDestroyImage(image);
    return result;
  }
  // The bitmap with its alpha set opaque, as the screen shows it.
  static gui::TBitmap Opaque(gui::TBitmap b) {
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) b.Row(y)[x].a = 255;
    return b;
  }
  // Number of pixels that differ.
  static int Differences(const gui::TBitmap& a, const gui::TBitmap& b, const gui::TRect& within) {
    int n = 0;
    for (int y = within.top; y < within.Bottom(); ++y)
      for (int x = within.left; x < within.Right(); ++x)
        if (!(a.Pixel(x, y) == b.Pixel(x, y))) ++n;
    return n;
  }

  // X errors that reached the host's handler since the last call.
  static int TakeEscapedErrors() {
    const int n = gEscaped;
    gEscaped = 0;
    return n;
  }

  Display* dpy = nullptr;
  Window root = 0;
  Window parent = 0;

 private:
  static inline int gEscaped = 0;
  static int Sentinel(Display*, XErrorEvent*) {
    ++gEscaped;
    return 0;
  }
  XErrorHandler FPrevious = nullptr;
};

}  // namespace x11::test
