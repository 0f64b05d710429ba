// The editor's window on X11: a borderless plain child (no XEmbed) of the
// host's window, on a Display connection of its own, that presents the
// form's pixels and turns X input into the form's neutral events; what it
// does with them (menus, tooltips, the pointer, a lost or closed window)
// is window::TFormWindow's. Pump() never blocks; everything here runs on
// the thread that made the window. Every request is made inside an error
// trap, so that a host that destroyed its window first, or any other X
// error, never reaches the host's error handler (Xlib's default one ends
// the process); a broken connection to the server leaves the window inert
// instead of ending the host. Window ids are X XIDs.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/Form.h"
#include "toolkit/gui/Rect.h"
#include "toolkit/window/FormWindow.h"
#include "toolkit/window/PopupFont.h"
#include "toolkit/x11/X11EventClock.h"

// Xlib's types by their tags, so that this header does not bring in the X
// headers and their macros.
struct _XDisplay;
struct _XGC;
union _XEvent;

namespace x11 {

class TX11Framebuffer;

class TX11Window final : public window::TFormWindow {
 public:
  // Opens the Display named by $DISPLAY, makes the child of parent (an X
  // Window id) at 0, 0 with the form's size, maps it and presents the
  // form. allowSharedMemory false forces plain XPutImage. Throws
  // std::runtime_error when there is no display or parent is no window.
  TX11Window(gui::TForm& form, unsigned long parent, bool allowSharedMemory = true);
  ~TX11Window() override;

  void Pump() override;
  // Unmaps the window through a connection of the calling thread's own, so
  // the window's thread may go on using its Display meanwhile.
  void HideFromAnyThread() noexcept override;
  // The Display connection's socket (-1 once the connection is lost).
  int EventDescriptor() const noexcept override;

  unsigned long Id() const { return FWindow; }
  bool UsesSharedMemory() const;
  // The open context menu's window (0 when none) and its tooltip's.
  unsigned long MenuWindow() const;
  unsigned long TooltipWindow() const;
  // The connection to the X server broke; the window does nothing more.
  bool ConnectionLost() const { return FConnectionLost; }

 private:
  // The form's name for an X pointer button.
  static gui::TMouseButton ButtonOf(unsigned int button);
  // --- window::TFormWindow
  bool ToScreen(int x, int y, int& screenX, int& screenY) override;
  std::unique_ptr<window::TPopup> MakePopup(window::TPopupKind kind, int x, int y,
                                            const gui::TBitmap& picture) override;
  const gui::TGlyphFont* FallbackFont() override;
  void HoldPointer() override;
  void ReleasePointer() override;
  void Present() override;

  void Dispatch(_XEvent& ev);
  void WindowEvent(_XEvent& ev);
  void MenuEvent(const _XEvent& ev);
  gui::TShiftState ShiftOf(unsigned int state) const;
  void WindowDestroyed();
  void LoseConnection();
  bool Viewable();

  _XDisplay* FDisplay = nullptr;
  int FScreen = 0;
  unsigned long FWindow = 0;
  _XGC* FGC = nullptr;
  std::unique_ptr<TX11Framebuffer> FBuffer;
  gui::TBitmap FFrame;
  std::vector<gui::TRect> FExposed;
  TX11EventClock FClock;
  unsigned long FEventTime = 0;   // server time of the press being handled
  bool FGrabbed = false;
  unsigned long FGrabSerial = 0;  // request number of the grab
  bool FConnectionLost = false;
  bool FFallbackMade = false;
  window::TRasterFont FFallback;
};

}  // namespace x11
