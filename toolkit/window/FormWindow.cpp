#include "toolkit/window/FormWindow.h"

#include "toolkit/gui/Tooltip.h"
#include "toolkit/window/PopupFont.h"

namespace window {

// Counts the nesting of the form's handling of events.
class TFormWindow::TDepth {
 public:
  explicit TDepth(int& Depth) : FDepth(Depth) { ++FDepth; }
  ~TDepth() { --FDepth; }
  TDepth(const TDepth&) = delete;
  TDepth& operator=(const TDepth&) = delete;

 private:
  int& FDepth;
};

TFormWindow::TFormWindow(gui::TForm& Form) : FForm(Form) {
  // The requests are carried out after the form has finished with the
  // event that raised them (Settle).
  FFormPopupMenu = std::move(FForm.OnPopupMenu);
  FFormTooltip = std::move(FForm.OnTooltip);
  FForm.OnPopupMenu = [this](gui::TPopupMenu& menu, int x, int y) { FMenuRequest = TMenuRequest{&menu, x, y}; };
  FForm.OnTooltip = [this](const gui::TTooltipState& tooltip) { FTooltipRequest = tooltip; };
  FHandlersTaken = true;
}

TFormWindow::~TFormWindow() { Shutdown(); }

void TFormWindow::Shutdown() {
  if (FHandlersTaken) {
    FForm.OnPopupMenu = std::move(FFormPopupMenu);
    FForm.OnTooltip = std::move(FFormTooltip);
    FHandlersTaken = false;
  }
  CloseMenu();
  FTooltip.reset();
  FMenuRequest.reset();
  FTooltipRequest.reset();
}

unsigned TFormWindow::BitOf(gui::TMouseButton Button) {
  switch (Button) {
    case gui::TMouseButton::mbLeft: return 1u;
    case gui::TMouseButton::mbRight: return 2u;
    case gui::TMouseButton::mbMiddle: return 4u;
    default: return 0u;
  }
}

void TFormWindow::CheckClosed() {
  if (FDetached || FDeliveryScope == nullptr || !FDeliveryScope->Closed()) return;
  // The owner closed the form from inside the delivery: whatever is still
  // queued for it goes nowhere, and nothing is opened or held any more.
  FDetached = true;
  CloseMenu();
  FTooltip.reset();
  FMenuRequest.reset();
  FTooltipRequest.reset();
  ReleasePointer();
}

void TFormWindow::Input(const gui::TInputEvent& Event) {
  if (Inert()) return;
  const TDepth depth(FDepth);
  const unsigned bit = BitOf(Event.Button);
  switch (Event.Kind) {
    case gui::TInputKind::ikMouseDown:
      FSwallowed &= ~bit;  // a new press: that release went elsewhere
      if (MenuOpen()) {    // the menu lost the pointer: the press only closes it
        CloseMenu();
        FSwallowed |= bit;
        return;
      }
      HoldPointer();
      FForm.HandleInput(Event);
      break;
    case gui::TInputKind::ikMouseUp:
      if (FSwallowed & bit) {  // the press closed a menu: no click
        FSwallowed &= ~bit;
      } else {
        FForm.HandleInput(Event);
      }
      if (!Event.Shift.AnyButton() && !Inert()) ReleasePointer();
      break;
    default: FForm.HandleInput(Event); break;
  }
  CheckClosed();
}

void TFormWindow::Tick(std::uint64_t TimeMs) {
  if (Inert() || Busy()) return;
  {
    const TDepth depth(FDepth);
    FForm.HandleInput(gui::TInputEvent::Timer(TimeMs));
  }
  CheckClosed();
}

void TFormWindow::MenuMove(int X, int Y) {
  if (!MenuOpen()) return;
  const int item = FMenu.View->ItemAt(X, Y);
  if (item == FMenu.Highlighted) return;
  FMenu.Highlighted = item;
  FMenu.Popup->Show(FMenu.View->Render(item));
}

void TFormWindow::MenuPress(gui::TMouseButton Button, int X, int Y) {
  if (!MenuOpen()) return;
  const gui::TSize size = FMenu.View->Size();
  if (X >= 0 && Y >= 0 && X < size.width && Y < size.height) return;
  // The press that closes the menu goes no further, nor does its release,
  // which the window may receive once the menu has let the pointer go.
  FSwallowed |= BitOf(Button);
  CloseMenu();
}

void TFormWindow::MenuRelease(int X, int Y) {
  if (!MenuOpen()) return;
  const int item = FMenu.View->ItemAt(X, Y);
  if (item < 0) return;
  gui::TPopupMenu* menu = FMenu.Menu;
  CloseMenu();
  if (Inert()) return;
  {
    const TDepth depth(FDepth);
    menu->ClickItem(item);
  }
  CheckClosed();
}

void TFormWindow::CloseMenu() {
  if (!FMenu.Popup) return;
  // Cleared before the popup goes: destroying it may report the pointer's
  // loss back to this window.
  std::unique_ptr<TPopup> popup = std::move(FMenu.Popup);
  FMenu = TMenu{};
  popup.reset();
}

void TFormWindow::Settle() {
  if (Inert()) return;
  ApplyTooltip();
  if (FMenuRequest) {
    const TMenuRequest request = *FMenuRequest;
    FMenuRequest.reset();
    OpenMenu(request);
  }
  Present();
}

void TFormWindow::LoseWindow() {
  FGone = true;
  CloseMenu();
  FTooltip.reset();
  FMenuRequest.reset();
  FTooltipRequest.reset();
  FForm.CancelMode();
}

const gui::TGlyphFont* TFormWindow::PopupFont() {
  if (const gui::TGlyphFont* font = FindFormFont(FForm)) return font;
  return FallbackFont();
}

void TFormWindow::ApplyTooltip() {
  if (!FTooltipRequest) return;
  const gui::TTooltipState tooltip = *FTooltipRequest;
  FTooltipRequest.reset();
  FTooltip.reset();
  if (!tooltip.Visible || MenuOpen()) return;
  const gui::TGlyphFont* font = PopupFont();
  int x = 0, y = 0;
  if (font == nullptr || !ToScreen(tooltip.X, tooltip.Y, x, y)) return;
  const gui::TTooltipView view(tooltip.Text, *font);
  FTooltip = MakePopup(TPopupKind::pkTooltip, x, y, view.Render());
}

void TFormWindow::OpenMenu(const TMenuRequest& Request) {
  CloseMenu();
  FTooltip.reset();
  const gui::TGlyphFont* font = PopupFont();
  int x = 0, y = 0;
  if (font == nullptr || Request.Menu->Count() == 0 || !ToScreen(Request.X, Request.Y, x, y)) return;
  auto view = std::make_unique<gui::TPopupMenuView>(*Request.Menu, *font);
  std::unique_ptr<TPopup> popup = MakePopup(TPopupKind::pkMenu, x, y, view->Render(-1));
  if (!popup) return;
  FMenu.Menu = Request.Menu;
  FMenu.View = std::move(view);
  FMenu.Highlighted = -1;
  FMenu.Popup = std::move(popup);
}

}  // namespace window
