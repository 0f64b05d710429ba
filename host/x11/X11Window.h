// The editor's window on X11: a borderless plain child (no XEmbed) of the
// host's window, on a Display connection of its own, that presents the
// form's pixels and turns X input into the form's neutral events. Pump()
// never blocks; everything here runs on the thread that made the window.
// Every request is made inside an error trap, so that a host that destroyed
// its window first, or any other X error, never reaches the host's error
// handler (Xlib's default one ends the process); a broken connection to the
// server leaves the window inert instead of ending the host. Window ids are
// X XIDs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/gui/Bitmap.h"
#include "host/gui/Form.h"
#include "host/gui/PopupMenu.h"
#include "host/gui/Rect.h"
#include "host/window/PlatformWindow.h"
#include "host/x11/X11EventClock.h"

// Xlib's types by their tags, so that this header does not bring in the X
// headers and their macros.
struct _XDisplay;
struct _XGC;
union _XEvent;

namespace x11 {

class TX11CoreFont;
class TX11Framebuffer;
class TX11Popup;

class TX11Window : public window::TPlatformWindow {
 public:
  // Opens the Display named by $DISPLAY, makes the child of parent (an X
  // Window id) at 0, 0 with the form's size, maps it and presents the
  // form. allowSharedMemory false forces plain XPutImage. Throws
  // std::runtime_error when there is no display or parent is no window.
  // The form must outlive the window; while the window lives it handles
  // the form's OnPopupMenu and OnTooltip, and gives them back at the end.
  TX11Window(gui::TForm& form, unsigned long parent, bool allowSharedMemory = true);
  ~TX11Window() override;
  TX11Window(const TX11Window&) = delete;
  TX11Window& operator=(const TX11Window&) = delete;

  void Pump() override;
  // Unmaps the window through a connection of the calling thread's own, so
  // the window's thread may go on using its Display meanwhile.
  void HideFromAnyThread() noexcept override;

  unsigned long Id() const { return FWindow; }
  bool UsesSharedMemory() const;
  // The open context menu's window (0 when none) and its tooltip's.
  unsigned long MenuWindow() const;
  unsigned long TooltipWindow() const;
  // The window was destroyed by someone else (its parent went away).
  bool Gone() const { return FGone; }
  // The connection to the X server broke; the window does nothing more.
  bool ConnectionLost() const { return FConnectionLost; }

 private:
  struct TMenu {
    gui::TPopupMenu* Menu = nullptr;
    std::unique_ptr<gui::TPopupMenuView> View;
    std::unique_ptr<TX11Popup> Popup;
    int Highlighted = -1;
    bool PointerGrabbed = false;
    bool KeyboardGrabbed = false;
  };
  struct TMenuRequest {
    gui::TPopupMenu* Menu;
    int X, Y;
  };

  void Dispatch(_XEvent& ev);
  void WindowEvent(_XEvent& ev);
  void MenuEvent(const _XEvent& ev);
  void Present();
  gui::TShiftState ShiftOf(unsigned int state) const;
  // The state mask of X button 1, 2 or 3; 0 for the others.
  static unsigned ButtonMask(unsigned button);
  void StartGrab(unsigned long time);
  void EndGrab();
  void LoseWindow();
  void LoseConnection();
  bool Viewable();
  bool ToRoot(int x, int y, int& rootX, int& rootY);
  const gui::TGlyphFont* PopupFont();
  void OpenMenu(const TMenuRequest& request);
  void CloseMenu();
  void ApplyTooltip();

  gui::TForm& FForm;
  _XDisplay* FDisplay = nullptr;
  int FScreen = 0;
  unsigned long FWindow = 0;
  _XGC* FGC = nullptr;
  std::unique_ptr<TX11Framebuffer> FBuffer;
  gui::TBitmap FFrame;
  std::vector<gui::TRect> FExposed;
  TX11EventClock FClock;
  bool FGrabbed = false;
  unsigned long FGrabSerial = 0;  // request number of the grab
  unsigned FSwallowed = 0;        // buttons whose release closes nothing but a menu
  bool FGone = false;
  bool FConnectionLost = false;

  const gui::TGlyphFont* FFormFont = nullptr;
  std::unique_ptr<TX11CoreFont> FCoreFont;
  TMenu FMenu;
  std::optional<TMenuRequest> FMenuRequest;
  std::unique_ptr<TX11Popup> FTooltip;
  // The form's own handlers of the two requests, given back on closing.
  decltype(gui::TForm::OnPopupMenu) FFormPopupMenu;
  decltype(gui::TForm::OnTooltip) FFormTooltip;
  std::optional<gui::TTooltipState> FTooltipRequest;
};

}  // namespace x11
