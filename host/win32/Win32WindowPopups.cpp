// The editor window's context menu and tooltip: popups drawn by the form's
// neutral views, opened once the form has finished with a message. The
// menu holds the mouse capture while open, so a press anywhere else closes
// it; neither popup is ever activated, so the host keeps the focus.
#include "host/gui/Label.h"
#include "host/gui/Tooltip.h"
#include "host/win32/Win32Window.h"

namespace win32 {

namespace {

int XOf(LPARAM l) { return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(l))); }
int YOf(LPARAM l) { return static_cast<short>(HIWORD(static_cast<DWORD_PTR>(l))); }

unsigned FlagOf(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: return MK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return MK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return MK_MBUTTON;
    default: return 0;
  }
}

}  // namespace

// The popups use the form's own font: the first label font on the form.
const gui::TGlyphFont* TWin32Window::PopupFont() const {
  for (int i = 0; i < FForm.ControlCount(); ++i)
    if (const auto* label = dynamic_cast<const gui::TGuiLabel*>(&FForm.Control(i)))
      if (label->Font()) return label->Font();
  return nullptr;
}

void TWin32Window::ApplyTooltip() {
  if (!FTooltipRequest) return;
  const gui::TTooltipState tooltip = *FTooltipRequest;
  FTooltipRequest.reset();
  FTooltip.reset();
  const gui::TGlyphFont* font = PopupFont();
  if (!tooltip.Visible || FGone || FMenu.Popup || !font) return;
  POINT p{tooltip.X, tooltip.Y};
  ClientToScreen(FWindow, &p);
  const gui::TTooltipView view(tooltip.Text, *font);
  FTooltip = std::make_unique<TWin32Popup>(GetAncestor(FWindow, GA_ROOT), p.x, p.y, view.Render(), nullptr,
                                           true);
}

void TWin32Window::OpenMenu(const TMenuRequest& Request) {
  CloseMenu();
  FTooltip.reset();
  const gui::TGlyphFont* font = PopupFont();
  if (!font || Request.Menu->Count() == 0) return;
  POINT p{Request.X, Request.Y};
  ClientToScreen(FWindow, &p);
  FMenu.Menu = Request.Menu;
  FMenu.View = std::make_unique<gui::TPopupMenuView>(*Request.Menu, *font);
  FMenu.Highlighted = -1;
  TWin32Popup::TListener* listener = this;
  FMenu.Popup = std::make_unique<TWin32Popup>(GetAncestor(FWindow, GA_ROOT), p.x, p.y,
                                              FMenu.View->Render(-1), listener, false);
  // Every mouse message comes to the menu, in its coordinates.
  SetCapture(FMenu.Popup->Handle());
}

void TWin32Window::CloseMenu() {
  if (!FMenu.Popup) return;
  std::unique_ptr<TWin32Popup> popup = std::move(FMenu.Popup);
  FMenu = TMenu{};
  if (popup->Handle() && GetCapture() == popup->Handle()) ReleaseCapture();
  popup.reset();
}

LRESULT TWin32Window::PopupMessage(HWND Popup, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (!FMenu.Popup || Popup != FMenu.Popup->Handle()) return DefWindowProcW(Popup, Message, WParam, LParam);
  const gui::TSize size = FMenu.View->Size();
  const int x = XOf(LParam), y = YOf(LParam);
  const bool inside = x >= 0 && y >= 0 && x < size.width && y < size.height;
  switch (Message) {
    case WM_MOUSEMOVE: {
      const int item = FMenu.View->ItemAt(x, y);
      if (item != FMenu.Highlighted) {
        FMenu.Highlighted = item;
        FMenu.Popup->Show(FMenu.View->Render(item));
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (!inside) {
        // The press that closes the menu goes no further, nor does its
        // release, which the editor may receive once the capture is gone.
        FSwallowed |= FlagOf(Message);
        CloseMenu();
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      const int item = FMenu.View->ItemAt(x, y);
      if (item < 0) return 0;
      gui::TPopupMenu* menu = FMenu.Menu;
      // The item's handler may lead to the editor's close: in the scope,
      // answered straight away.
      return Deliver([&] {
        CloseMenu();
        menu->ClickItem(item);
        Present();
      });
    }
    case WM_CAPTURECHANGED:
      // Someone else took the mouse (the host, the system): the menu goes.
      if (reinterpret_cast<HWND>(LParam) != Popup) CloseMenu();
      return 0;
    default: break;
  }
  return DefWindowProcW(Popup, Message, WParam, LParam);
}

}  // namespace win32
