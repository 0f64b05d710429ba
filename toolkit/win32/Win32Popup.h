// A small top-level popup showing a picture (a context menu or a tooltip):
// placed at screen coordinates and kept on the monitor, above the host's
// window that owns it, and never activated, so the host keeps the focus.
#pragma once

#include <memory>

#include "toolkit/gui/Bitmap.h"
#include "toolkit/win32/Win32Framebuffer.h"
#include "toolkit/win32/Win32WindowClass.h"
#include "toolkit/window/FormWindow.h"

namespace win32 {

class TWin32Popup : public window::TPopup, private TWin32MessageTarget {
 public:
  // Posted to a popup: its listener closes it (Escape pressed).
  static constexpr UINT kDismiss = WM_APP + 0x4C;
  // Handles the popup's mouse messages and kDismiss (menus); the popup
  // paints itself.
  class TListener {
   public:
    virtual ~TListener() = default;
    virtual LRESULT PopupMessage(HWND Popup, UINT Message, WPARAM WParam, LPARAM LParam) = 0;
  };

  // Makes and shows the popup with its top-left corner at screen (X, Y),
  // moved as little as needed to lie on the monitor's work area. Owner: the
  // host's top-level window. Transparent: clicks go through (tooltips).
  // Throws std::runtime_error when no window can be made.
  TWin32Popup(HWND Owner, int X, int Y, const gui::TBitmap& Picture, TListener* Listener,
              bool Transparent);
  ~TWin32Popup() override;
  TWin32Popup(const TWin32Popup&) = delete;
  TWin32Popup& operator=(const TWin32Popup&) = delete;

  HWND Handle() const { return FWindow; }
  // Replaces the picture (same size) and shows it.
  void Show(const gui::TBitmap& Picture) override;

 private:
  LRESULT HandleMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) override;

  TWin32WindowClass FClass;  // first in, last out: outlives the window
  TListener* FListener;
  bool FTransparent;
  TWin32Framebuffer FBuffer;
  HWND FWindow = nullptr;  // null once destroyed (also by its owner's end)
};

}  // namespace win32
