// A small override-redirect top-level window showing a picture (a context
// menu or a tooltip): placed at root coordinates by its owner, kept on the
// screen, ignored by the window manager, redrawn on Expose.
#pragma once

#include <memory>

#include "toolkit/gui/Bitmap.h"
#include "toolkit/window/FormWindow.h"
// After the form's headers: the X headers define clashing macros.
#include <X11/Xlib.h>

#include "toolkit/x11/X11Framebuffer.h"

namespace x11 {

class TX11Popup : public window::TPopup {
 public:
  // Makes and maps the window with its top-left corner at root (x, y), moved
  // as little as needed to lie on the screen. eventMask: what it reports.
  TX11Popup(Display* display, int screen, int x, int y, const gui::TBitmap& picture, long eventMask);
  ~TX11Popup() override;
  TX11Popup(const TX11Popup&) = delete;
  TX11Popup& operator=(const TX11Popup&) = delete;

  Window Id() const { return FWindow; }
  // Replaces the picture (same size) and shows it.
  void Show(const gui::TBitmap& picture) override;
  void Redraw() const { Present(); }

 private:
  void Present() const;

  Display* FDisplay;
  Window FWindow = 0;
  GC FGC = nullptr;
  std::unique_ptr<TX11Framebuffer> FBuffer;
};

}  // namespace x11
