// What every platform window does with its form, written once: the
// context menu and the tooltip the form asks for, the press that only
// closes a menu (it and its release go no further), the holding of the
// pointer from a press to the last release, the popup font (the form's,
// else one of the platform's), a window destroyed by someone else, and an
// editor its owner closed from inside a delivery (no further event reaches
// the form, nothing is opened or grabbed). A platform window derives from
// it, turns its native events into these calls and supplies the few
// native operations below; it holds nothing but its platform's calls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>

#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/Form.h"
#include "toolkit/gui/InputEvent.h"
#include "toolkit/gui/PopupMenu.h"
#include "toolkit/window/PlatformWindow.h"

namespace window {

// A small window above everything that shows a picture: a menu or a tooltip.
class TPopup {
 public:
  // Destroys the popup; a menu's gives back the pointer and keyboard it took.
  virtual ~TPopup() = default;
  // Replaces the picture (same size) and shows it.
  virtual void Show(const gui::TBitmap& Picture) = 0;
};

enum class TPopupKind : std::uint8_t {
  pkTooltip,  // takes no input; clicks go through
  pkMenu,     // takes the pointer and the keyboard (Escape) while it is open
};

class TFormWindow : public TPlatformWindow {
 public:
  ~TFormWindow() override;
  TFormWindow(const TFormWindow&) = delete;
  TFormWindow& operator=(const TFormWindow&) = delete;

  // The window was destroyed by someone else (its parent went away).
  bool Gone() const noexcept { return FGone; }
  // The form's owner closed it during a delivery: the window stays inert
  // until it is destroyed.
  bool Detached() const noexcept { return FDetached; }
  bool MenuOpen() const noexcept { return FMenu.Popup != nullptr; }
  const TPopup* MenuPopup() const noexcept { return FMenu.Popup.get(); }
  const TPopup* TooltipPopup() const noexcept { return FTooltip.get(); }

 protected:
  // The form must outlive the window; while the window lives it answers the
  // form's OnPopupMenu and OnTooltip, which Shutdown gives back.
  explicit TFormWindow(gui::TForm& Form);

  // --- What the platform supplies -----------------------------------------
  // Client point to screen coordinates; false when it cannot be had.
  virtual bool ToScreen(int X, int Y, int& ScreenX, int& ScreenY) = 0;
  // Makes and shows a popup with its top-left corner at screen (X, Y), kept
  // on the screen. A menu takes the pointer, so that every press comes to
  // it wherever it is, and the keyboard. May return null.
  virtual std::unique_ptr<TPopup> MakePopup(TPopupKind Kind, int X, int Y, const gui::TBitmap& Picture) = 0;
  // The platform's font, for a form with no label font; null when none.
  virtual const gui::TGlyphFont* FallbackFont() = 0;
  // A press in the window: the pointer stays with the window until the last
  // button is released (ReleasePointer), wherever it goes.
  virtual void HoldPointer() = 0;
  virtual void ReleasePointer() = 0;
  // Shows what the form has redrawn.
  virtual void Present() = 0;

  // --- What the platform calls --------------------------------------------
  gui::TForm& Form() const noexcept { return FForm; }
  // No event goes to the form any more: the window is gone or detached.
  bool Inert() const noexcept { return FGone || FDetached; }
  // Inside the form's handling of an event (which may run a message loop):
  // a timer or a pump must not deliver anything now.
  bool Busy() const noexcept { return FDepth > 0; }

  // Hands one event of the window to the form. A press while a menu is
  // open only closes the menu, and the release of that button is dropped;
  // any other press holds the pointer, the release of the last button lets
  // it go.
  void Input(const gui::TInputEvent& Event);
  // The periodic tick (tooltips, work left by other threads).
  void Tick(std::uint64_t TimeMs);
  // The open menu's events, in its coordinates. A press outside closes it
  // and drops that button's release; a release over an item closes it and
  // runs the item.
  void MenuMove(int X, int Y);
  void MenuPress(gui::TMouseButton Button, int X, int Y);
  void MenuRelease(int X, int Y);
  void CloseMenu();
  // After each delivery: carries out the form's tooltip and menu requests
  // and presents the picture (nothing once inert).
  void Settle();
  // The native window was destroyed by someone else: popups and requests go,
  // the press in progress ends, and nothing is delivered any more.
  void LoseWindow();
  // Closes the popups, drops the requests and gives the form its handlers
  // back. The platform's destructor calls it first, while its native
  // objects still exist.
  void Shutdown();

  // Runs Events, which hand the form its events, inside the owner's
  // delivery scope (when there is one). The scope's end may free this
  // window: the caller touches nothing of it afterwards.
  template <class F>
  void Deliver(F&& Events) {
    TDeliveryScope* scope = FDeliveryScope;
    if (scope == nullptr) {
      Events();
      return;
    }
    scope->Deliver([](void* events) { (*static_cast<std::remove_reference_t<F>*>(events))(); }, &Events);
  }

 private:
  struct TMenu {
    gui::TPopupMenu* Menu = nullptr;
    std::unique_ptr<gui::TPopupMenuView> View;
    std::unique_ptr<TPopup> Popup;
    int Highlighted = -1;
  };
  struct TMenuRequest {
    gui::TPopupMenu* Menu;
    int X, Y;
  };
  class TDepth;

  // Detaches the window when its owner closed the form.
  void CheckClosed();
  const gui::TGlyphFont* PopupFont();
  void ApplyTooltip();
  void OpenMenu(const TMenuRequest& Request);
  static unsigned BitOf(gui::TMouseButton Button);

  gui::TForm& FForm;
  bool FGone = false;
  bool FDetached = false;
  int FDepth = 0;           // nesting of the form's handling of events
  unsigned FSwallowed = 0;  // buttons whose release closes nothing but a menu
  TMenu FMenu;
  std::optional<TMenuRequest> FMenuRequest;
  std::unique_ptr<TPopup> FTooltip;
  std::optional<gui::TTooltipState> FTooltipRequest;
  // The form's own handlers of the two requests, given back by Shutdown.
  decltype(gui::TForm::OnPopupMenu) FFormPopupMenu;
  decltype(gui::TForm::OnTooltip) FFormTooltip;
  bool FHandlersTaken = false;
};

}  // namespace window
