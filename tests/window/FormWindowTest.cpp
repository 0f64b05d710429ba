// The behaviour the X11 and Win32 windows share (toolkit/window/FormWindow),
// through a stand-in platform that records what it is asked to do: a press
// that only closes the menu, the pointer held from a press to the last
// release, an owner that closes the form in the middle of a delivery, and
// the popup font.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "toolkit/gui/Control.h"
#include "toolkit/gui/Form.h"
#include "toolkit/gui/PopupMenu.h"
#include "toolkit/window/FormWindow.h"
#include "tests/gui/GuiTestSupport.h"

namespace {

using gui::TInputEvent;
using gui::TMouseButton;
using window::TPopupKind;

class TPopupStandIn : public window::TPopup {
 public:
  explicit TPopupStandIn(int& Alive) : FAlive(Alive) { ++FAlive; }
  ~TPopupStandIn() override { --FAlive; }
  void Show(const gui::TBitmap&) override {}

 private:
  int& FAlive;
};

class TStandInWindow final : public window::TFormWindow {
 public:
  TStandInWindow(gui::TForm& Form, const gui::TGlyphFont* Fallback) : TFormWindow(Form), FFallback(Fallback) {}
  ~TStandInWindow() override { Shutdown(); }

  void Pump() override {
    Tick(FTime += 100);
    Settle();
  }
  // What a platform's native event hands over, then the settling after it.
  void Event(const TInputEvent& E) {
    Input(E);
    Settle();
  }
  void Press(TMouseButton B, int X, int Y) {
    Held.Set(B, true);
    Event(TInputEvent::MouseDown(B, X, Y, Held, FTime += 10, 1));
  }
  void Release(TMouseButton B, int X, int Y) {
    Held.Set(B, false);
    Event(TInputEvent::MouseUp(B, X, Y, Held, FTime += 10));
  }
  void Click(TMouseButton B, int X, int Y) {
    Press(B, X, Y);
    Release(B, X, Y);
  }
  using TFormWindow::LoseWindow;
  using TFormWindow::MenuPress;
  void MenuClick(int X, int Y) {
    MenuRelease(X, Y);
    Settle();
  }

  std::vector<TPopupKind> Made;  // popups made, in order
  int Alive = 0;                 // popups not yet destroyed
  bool Holding = false;          // the pointer is held
  gui::TShiftState Held;

 private:
  bool ToScreen(int X, int Y, int& ScreenX, int& ScreenY) override {
    ScreenX = X + 1000;
    ScreenY = Y + 2000;
    return true;
  }
  std::unique_ptr<window::TPopup> MakePopup(TPopupKind Kind, int, int, const gui::TBitmap&) override {
    Made.push_back(Kind);
    return std::make_unique<TPopupStandIn>(Alive);
  }
  const gui::TGlyphFont* FallbackFont() override { return FFallback; }
  void HoldPointer() override { Holding = true; }
  void ReleasePointer() override { Holding = false; }
  void Present() override {}

  const gui::TGlyphFont* FFallback;
  std::uint64_t FTime = 100000;
};

class TOwner final : public window::TDeliveryScope {
 public:
  void Deliver(void (*Run)(void*), void* Context) override { Run(Context); }
  bool Closed() const noexcept override { return FClosed; }
  bool FClosed = false;
};

class TButton : public gui::TControl {
 public:
  using TControl::TControl;

 protected:
  void PaintContent(gui::TCanvas&) override {}
};

struct TFormWithMenu {
  TFormWithMenu() {
    button.SetPopupMenu(&menu);
    button.OnClick = [this](gui::TControl&) { ++clicks; };
    reset.OnClick = [this](gui::TMenuItem&) { ++resets; };
  }
  gui::TForm form{100, 100};
  TButton& button = form.CreateControl<TButton>("Button", gui::TRect{10, 10, 40, 40});
  gui::TPopupMenu& menu = form.CreateComponent<gui::TPopupMenu>("Menu");
  gui::TMenuItem& reset = menu.Add("Reset", "Reset");
  int clicks = 0;
  int resets = 0;
};

constexpr int kX = 20, kY = 20;  // on the button

TEST(FormWindow, APressThatClosesTheMenuGoesNoFurtherNorDoesItsRelease) {
  TFormWithMenu f;
  TStandInWindow w(f.form, &gui::test::BlockFont());
  w.Click(TMouseButton::mbRight, kX, kY);
  ASSERT_EQ(w.Made, std::vector<TPopupKind>{TPopupKind::pkMenu});
  ASSERT_TRUE(w.MenuOpen());

  // Outside the menu: the menu reports the press.
  w.MenuPress(TMouseButton::mbLeft, -5, -5);
  EXPECT_FALSE(w.MenuOpen());
  EXPECT_EQ(w.Alive, 0);
  w.Release(TMouseButton::mbLeft, kX, kY);
  EXPECT_EQ(f.clicks, 0);

  // In the window, when the menu could not take the pointer.
  w.Click(TMouseButton::mbRight, kX, kY);
  ASSERT_TRUE(w.MenuOpen());
  w.Press(TMouseButton::mbLeft, kX, kY);
  EXPECT_FALSE(w.MenuOpen());
  EXPECT_FALSE(w.Holding);
  w.Release(TMouseButton::mbLeft, kX, kY);
  EXPECT_EQ(f.clicks, 0);
  EXPECT_EQ(f.resets, 0);

  // The next click is a click, with the pointer held from press to release.
  w.Press(TMouseButton::mbLeft, kX, kY);
  EXPECT_TRUE(w.Holding);
  w.Release(TMouseButton::mbLeft, kX, kY);
  EXPECT_FALSE(w.Holding);
  EXPECT_EQ(f.clicks, 1);
}

TEST(FormWindow, AnItemChosenRunsOnceAndClosesTheMenu) {
  TFormWithMenu f;
  TStandInWindow w(f.form, &gui::test::BlockFont());
  w.Click(TMouseButton::mbRight, kX, kY);
  ASSERT_TRUE(w.MenuOpen());
  const gui::TPopupMenuView view(f.menu, gui::test::BlockFont());
  const gui::TSize size = view.Size();
  w.MenuClick(size.width / 2, size.height / 2);
  EXPECT_EQ(f.resets, 1);
  EXPECT_FALSE(w.MenuOpen());
  EXPECT_EQ(w.Alive, 0);
}

// The owner closes the form from inside the handling of an event (a click,
// a menu item): nothing more reaches the form, nothing is opened or held.
TEST(FormWindow, AFormItsOwnerClosedDuringADeliveryGetsNothingMore) {
  for (const bool fromMenu : {false, true}) {
    SCOPED_TRACE(fromMenu ? "closed by a menu item" : "closed by a click");
    TFormWithMenu f;
    TOwner owner;
    TStandInWindow w(f.form, &gui::test::BlockFont());
    w.SetDeliveryScope(&owner);
    if (fromMenu) {
      f.reset.OnClick = [&](gui::TMenuItem&) { owner.FClosed = true; };
      w.Click(TMouseButton::mbRight, kX, kY);
      ASSERT_TRUE(w.MenuOpen());
      const gui::TPopupMenuView view(f.menu, gui::test::BlockFont());
      w.MenuClick(view.Size().width / 2, view.Size().height / 2);
    } else {
      f.button.OnClick = [&](gui::TControl&) {
        ++f.clicks;
        owner.FClosed = true;
      };
      w.Press(TMouseButton::mbLeft, kX, kY);
      w.Press(TMouseButton::mbRight, kX, kY);  // both held: the left release is not the last
      w.Release(TMouseButton::mbLeft, kX, kY);
      ASSERT_EQ(f.clicks, 1);
      EXPECT_FALSE(w.Holding) << "the pointer stays held for a closed form";
      w.Release(TMouseButton::mbRight, kX, kY);  // would ask for the menu
    }
    EXPECT_TRUE(w.Detached());
    const std::size_t made = w.Made.size();
    w.Click(TMouseButton::mbRight, kX, kY);
    w.Click(TMouseButton::mbLeft, kX, kY);
    w.Pump();
    EXPECT_EQ(w.Made.size(), made) << "a popup was made for a closed form";
    EXPECT_EQ(w.Alive, 0);
    EXPECT_FALSE(w.Holding);
    EXPECT_EQ(f.clicks, fromMenu ? 0 : 1);
  }
}

TEST(FormWindow, AFormWithoutLabelFontsUsesThePlatformsFontOrShowsNoMenu) {
  TFormWithMenu withFont;
  TStandInWindow fallback(withFont.form, &gui::test::BlockFont());
  fallback.Click(TMouseButton::mbRight, kX, kY);
  EXPECT_TRUE(fallback.MenuOpen());

  TFormWithMenu without;
  TStandInWindow none(without.form, nullptr);
  none.Click(TMouseButton::mbRight, kX, kY);
  EXPECT_FALSE(none.MenuOpen());
  EXPECT_TRUE(none.Made.empty());
  none.Click(TMouseButton::mbLeft, kX, kY);  // the window goes on working
  EXPECT_EQ(without.clicks, 1);
}

TEST(FormWindow, ALostWindowEndsThePressAndClosesThePopups) {
  TFormWithMenu f;
  TStandInWindow w(f.form, &gui::test::BlockFont());
  w.Click(TMouseButton::mbRight, kX, kY);
  ASSERT_TRUE(w.MenuOpen());
  w.Press(TMouseButton::mbLeft, kX, kY);  // closes the menu only
  w.Press(TMouseButton::mbLeft, kX, kY);
  ASSERT_NE(f.form.CaptureControl(), nullptr);
  w.LoseWindow();
  EXPECT_TRUE(w.Gone());
  EXPECT_EQ(f.form.CaptureControl(), nullptr);
  w.Release(TMouseButton::mbLeft, kX, kY);
  w.Click(TMouseButton::mbRight, kX, kY);
  w.Pump();
  EXPECT_EQ(f.clicks, 0);
  EXPECT_EQ(w.Made.size(), 1u);
  EXPECT_EQ(w.Alive, 0);
}

}  // namespace
